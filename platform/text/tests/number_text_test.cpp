#include "platform/number_text.h"
#include "platform/qt_user_formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Values whose 15-digit rounding is decided at a half or next to one, and
// values at the ends of the quick road's range. Expected digits:
// /usr/bin/python3 -c "print('%.14e' % v)" (exact rounding, halves to even).
TEST(GeneralMagnitudeText, HalvesAndRangeEnds) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {123456789012345.5, "123456789012346"},  // an exact half: to even
      {123456789012344.5, "123456789012344"},
      {99999999999999.95, "100000000000000"},  // carries into a new digit
      {9.999999999999996e22, "1E+23"},
      {9.999999999999996e-13, "1E-12"},
      {0.0025, "0.0025"},
      {0.30000000000000004, "0.3"},
      {6.666666666666666e39, "6.66666666666667E+39"},
      {1e-300, "1E-300"},
      {1.7976931348623157e308, "1.79769313486232E+308"},
      {4.9406564584124654e-324, "4.94065645841247E-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralMagnitudeText(c.v, ".", true), c.text) << c.v;
}

// Against the C library's exact conversion: the texts name the same 15-digit
// decimal exactly when they read back as the same double (two 15-digit
// decimals never share a double).
TEST(GeneralMagnitudeText, FifteenDigitsRoundedAsTheCLibraryRoundsThem) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-40, 60);
  std::uniform_int_distribution<long long> fifteen(100000000000000LL, 999999999999999LL);
  char reference[64];
  for (int n = 0; n < 100000; ++n) {
    double v = mantissa(random) * std::pow(10.0, exponent(random));
    // Every other value lies next to a half of the 15th digit.
    if (n % 2 == 1) {
      std::snprintf(reference, sizeof reference, "%lld5e%d", fifteen(random), exponent(random));
      v = std::strtod(reference, nullptr);
    }
    std::snprintf(reference, sizeof reference, "%.14e", v);
    const std::string text = GeneralMagnitudeText(v, ".", true);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(reference, nullptr)) << text << " " << reference;
  }
}

TEST(StandardNumberWriter, WritesWhatStandardTextWrites) {
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                                QLocale(QLocale::Swedish, QLocale::Sweden)}) {
    const StandardNumberWriter writer(SymbolsOf(locale));
    std::string all;
    std::string expected;
    for (double v : {0.0, -0.0, 1.5, -1234.125, 1e-5, -2.5e-7, 6.02e23, -1e15, 1.0 / 3, double(NAN), -HUGE_VAL}) {
      writer.Append(all, v);
      expected += StandardText(v, locale);
      EXPECT_EQ(writer.Text(v), StandardText(v, locale));
    }
    EXPECT_EQ(all, expected);
  }
  EXPECT_EQ(StandardText(-2.5e-7, QLocale(QLocale::Swedish, QLocale::Sweden)),
            "\u2212"
            "2,5E\u2212"
            "07");
}

}  // namespace
}  // namespace platform
