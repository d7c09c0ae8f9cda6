/*
 * Checks how numbers become text and back. StandardText keeps 15 significant digits with the
 * locale's separator, no grouping and an E-form exponent. PictureText always uses a period, a sign
 * slot and no leading zero. PatternText pads to a fixed number of digits. RoundDecimals rounds
 * halves to even, and DecimalsText prints such rounded values without an exponent. ParseField
 * accepts only plain numbers in the user's own locale.
 */
#include "frontends/number_text.h"

#include <gtest/gtest.h>

namespace frontends {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
// Swedish is used only in the round-trip test.
const QLocale kSwedish(QLocale::Swedish, QLocale::Sweden);

TEST(StandardText, LocaleSeparatorLeadingZeroNoGrouping) {
  struct Case {
    double v;
    const char* english;
    const char* german;
  };
  // Digits: /usr/bin/python3 -c "print('%.15g' % v)".
  const Case cases[] = {
      {0.95, "0.95", "0,95"},
      {0.5, "0.5", "0,5"},
      {-0.5, "-0.5", "-0,5"},
      {30000, "30000", "30000"},
      {1234567.5, "1234567.5", "1234567,5"},
      {0.0123456789012345, "0.0123456789012345", "0,0123456789012345"},
      {12.3457, "12.3457", "12,3457"},
      {0.0005, "5E-04", "5E-04"},
      {1e15, "1E+15", "1E+15"},
      {0, "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StandardText(c.v, kEnglish), c.english);
    EXPECT_EQ(StandardText(c.v, kGerman), c.german);
  }
}

TEST(StandardText, ReadsBackAsTheSameNumber) {
  for (const QLocale& loc : {kEnglish, kGerman, kSwedish}) {
    for (double v : {0.95, -0.5, 1.0 / 3.0, -2.5e-7, 6.02e23, 53.5809, 2000.0}) {
      const auto back = ParseField(StandardText(v, loc), loc);
      ASSERT_TRUE(back.has_value()) << StandardText(v, loc);
      // Fifteen significant digits keep the relative error below 1e-14, so the parsed value must
      // fall within |v|·1e-14 of the original.
      EXPECT_NEAR(*back, v, std::abs(v) * 1e-14) << StandardText(v, loc);  // 15 digits kept
    }
  }
}

TEST(PictureText, PeriodSignSlotNoLeadingZero) {
  const std::pair<double, const char*> cases[] = {
      {0.95, " .95"}, {-0.5, "-.5"}, {53.581, " 53.581"}, {2.626, " 2.626"},
      {1, " 1"},      {0, " 0"},     {2000, " 2000"},     {0.0005, " 5E-04"},
  };
  // setDefault changes the default locale for the whole process, so it is set back after the
  // checks.
  QLocale::setDefault(kGerman);  // pictures ignore the user's separator
  // A positive value gets a space where a minus sign would go, so 0.95 gives " .95" and -0.5 gives
  // "-.5".
  for (const auto& [v, text] : cases) EXPECT_EQ(PictureText(v), text);
  QLocale::setDefault(kEnglish);
}

TEST(PatternText, TickLabelPatterns) {
  EXPECT_EQ(PatternText(0.1, 1, 1, kEnglish), "0.1");
  EXPECT_EQ(PatternText(1.0, 1, 1, kEnglish), "1.0");
  EXPECT_EQ(PatternText(0.7, 1, 1, kGerman), "0,7");
  // The second argument is the minimum count of integer digits, padded with zeros: 8 gives "008",
  // while 2008 keeps all four digits.
  EXPECT_EQ(PatternText(8, 3, 0, kEnglish), "008");
  EXPECT_EQ(PatternText(80, 3, 0, kEnglish), "080");
  EXPECT_EQ(PatternText(2008, 3, 0, kEnglish), "2008");
  EXPECT_EQ(PatternText(0.0, 3, 0, kEnglish), "000");
}

TEST(RoundDecimals, HalvesToEven) {
  // Ties only where v * 10^k is exact in binary; the other values are far from ties.
  struct Case {
    double v;
    int k;
    double expected;
  };
  // Ties go to the even digit: 0.125 rounds to 0.12, 0.375 to 0.38, 2.5 to 2 and -2.5 to -2.
  const Case cases[] = {
      {53.5809, 3, 53.581},
      {2.6262, 3, 2.626},
      {12.34567, 4, 12.3457},
      {0.5, 0, 0},
      {1.5, 0, 2},
      {2.5, 0, 2},
      {-2.5, 0, -2},
      {0.125, 2, 0.12},
      {0.375, 2, 0.38},
      {0.1234567891, 9, 0.123456789},
      {7, 4, 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundDecimals(c.v, c.k), c.expected) << c.v << " " << c.k;
}

// Values rounded to a number of decimals never show in exponent form.
TEST(DecimalsText, PlainFormWithoutTrailingZeros) {
  const struct {
    double v;
    int decimals;
    const char* english;
    const char* german;
  } cases[] = {
      {0.000813, 4, "0.0008", "0,0008"},  // StandardText: 8E-04
      {0.00004, 4, "0", "0"},             // and -0.00004 is not "-0"
      {-0.00004, 4, "0", "0"},
      {0.868, 4, "0.868", "0,868"},
      {15.034212345678, 4, "15.0342", "15,0342"},
      {0.00012345678912, 9, "0.000123457", "0,000123457"},
      {-0.00625, 4, "-0.0062", "-0,0062"},  // half to even
      {100000.5, 4, "100000.5", "100000,5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalsText(c.v, c.decimals, kEnglish), c.english) << c.v;
    EXPECT_EQ(DecimalsText(c.v, c.decimals, kGerman), c.german) << c.v;
  }
}

TEST(ParseField, NumbersInTheUsersFormatOnly) {
  struct Case {
    const char* text;
    const QLocale* locale;
    std::optional<double> expected;
  };
  // Surrounding spaces, a leading point and an exponent are accepted. Grouping, the other locale's
  // separator, inf, nan, values that overflow, blank input and trailing text all give nullopt.
  const Case cases[] = {
      {"0.95", &kEnglish, 0.95},
      {"  12 ", &kEnglish, 12},
      {"-3", &kEnglish, -3},
      {".5", &kEnglish, 0.5},
      {"1e3", &kEnglish, 1000},
      {"0,95", &kGerman, 0.95},
      {"1500", &kGerman, 1500},
      {"1,500", &kEnglish, std::nullopt},  // grouped
      {"1.500", &kGerman, std::nullopt},   // grouped
      {"0.95", &kGerman, std::nullopt},    // English separator in German
      {"inf", &kEnglish, std::nullopt},
      {"nan", &kEnglish, std::nullopt},
      {"1e999", &kEnglish, std::nullopt},
      {"", &kEnglish, std::nullopt},
      {"   ", &kEnglish, std::nullopt},
      {"abc", &kEnglish, std::nullopt},
      {"1.2.3", &kEnglish, std::nullopt},
      {"12abc", &kEnglish, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseField(c.text, *c.locale), c.expected) << c.text;
}

}  // namespace
}  // namespace frontends
