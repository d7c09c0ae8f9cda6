// Numbers typed into the dialogs, read as the office's locale writes them.
#include "dialog_numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorbit::calc_addin {
namespace {

const DialogNumberFormat kGerman{",", ".", "de-DE"};
const DialogNumberFormat kEnglish{".", ",", "en-US"};
const DialogNumberFormat kFrench{",", "\xC2\xA0", "fr-FR"};  // no-break space between groups

TEST(DialogNumbers, ReadAsTheLocaleWritesThem) {
  struct Case {
    const DialogNumberFormat* format;
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {&kGerman, "0,5", 0.5},
      {&kGerman, " 0,5 ", 0.5},
      {&kGerman, "1.500", 1500},
      {&kGerman, "1.234.567,25", 1234567.25},
      {&kGerman, "-1,5E-8", -1.5e-8},
      {&kGerman, "1E-8", 1e-8},
      {&kGerman, "+500", 500},
      {&kGerman, "0.5", std::nullopt},  // "." groups digits in German: not followed by three
      {&kGerman, "1.23", std::nullopt},
      {&kGerman, "1.2345", std::nullopt},
      {&kGerman, "0,500.000", std::nullopt},  // no groups after the decimal separator
      {&kGerman, ".500", std::nullopt},
      {&kGerman, "1..500", std::nullopt},
      {&kGerman, "1,5E.300", std::nullopt},
      {&kEnglish, "0.5", 0.5},
      {&kEnglish, "1,500", 1500},
      {&kEnglish, "1,234,567.25", 1234567.25},
      {&kEnglish, "2.5e-3", 2.5e-3},
      {&kEnglish, "0,5", std::nullopt},
      {&kEnglish, "1,5e-3", std::nullopt},
      {&kEnglish, "1,500.5,000", std::nullopt},
      {&kEnglish, "", std::nullopt},
      {&kEnglish, "tol", std::nullopt},
      {&kEnglish, "1e999", std::nullopt},
      {&kEnglish, "inf", std::nullopt},
      {&kEnglish, "nan", std::nullopt},
      {&kFrench,
       "1\xC2\xA0"
       "500,5",
       1500.5},
      {&kFrench, "1 500,5", std::nullopt},  // an ordinary space is not the locale's separator
      {&kFrench, "0.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format->localeName + " \"" + c.text + "\"");
    const DialogNumber n = ReadDialogNumber("tol", c.text, *c.format);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.refusal.empty(), c.value.has_value());
    if (!c.value) {
      EXPECT_EQ(n.refusal.rfind("tol: \"", 0), 0u) << n.refusal;
    }
  }
}

// The refusal names the field and the text, and shows numbers in the user's
// own format.
TEST(DialogNumbers, RefusalShowsTheUsersFormat) {
  EXPECT_EQ(ReadDialogNumber("tol", "0.5", kGerman).refusal,
            "tol: \"0.5\" is not a number in the office's locale setting (de-DE). Write numbers as 0,5 or 1.500 or "
            "1E-8 (decimal separator \",\", thousands separator \".\").");
  EXPECT_EQ(ReadDialogNumber("Iterations to perform", "9,99", kEnglish).refusal,
            "Iterations to perform: \"9,99\" is not a number in the office's locale setting (en-US). Write numbers "
            "as 0.5 or 1,500 or 1E-8 (decimal separator \".\", thousands separator \",\").");
  // A locale without digit groups, or one whose two separators are one sign.
  for (const DialogNumberFormat& f : {DialogNumberFormat{",", "", "xx"}, DialogNumberFormat{",", ",", "xx"}}) {
    EXPECT_EQ(ReadDialogNumber("maxIter", "1,0,0", f).refusal,
              "maxIter: \"1,0,0\" is not a number in the office's locale setting (xx). Write numbers as 0,5 or 1E-8 "
              "(decimal separator \",\").");
  }
  // A long text is quoted in part, cut between characters.
  const std::string longText = std::string(59, '9') + "\xC3\xA4" + std::string(40, '9');
  EXPECT_EQ(ReadDialogNumber("tol", longText, kEnglish).refusal.substr(0, 6 + 59 + 4),
            "tol: \"" + std::string(59, '9') + "...\"");
}

}  // namespace
}  // namespace quorbit::calc_addin
