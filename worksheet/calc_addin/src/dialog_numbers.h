// Numbers typed into Quorbit's dialogs in Calc (the Quorbit menu's questions,
// the Mantel-test window's iterations), read as the office's locale setting
// writes them: its decimal separator, and its thousands separator only
// between the integer digits, each followed by three digits ("1.234,5" in
// German, "1,234.5" in English). A text that the locale does not read whole
// is refused, with a message that names the field and shows numbers in the
// user's format: "0.5" is no number in German (its "." is the thousands
// separator, not followed by three digits), nor "0,5" in English.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorbit::calc_addin {

// The separators of a locale and its name for messages ("de-DE").
struct DialogNumberFormat {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";  // empty: the locale groups no digits
  std::string localeName = "en-US";
};

// The number the text holds, or else why it was refused.
struct DialogNumber {
  std::optional<double> value;
  std::string refusal;  // empty when there is a value
};

// Blanks around the number are allowed, as are a sign and an exponent
// ("1,5E-8" in German); infinities, NaN and magnitudes beyond the double
// range are refused.
DialogNumber ReadDialogNumber(std::string_view field, std::string_view text, const DialogNumberFormat& format);

}  // namespace quorbit::calc_addin
