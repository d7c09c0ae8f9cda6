// The platform's standard conversions between numbers and texts.
//
// General number format: up to 15 significant digits, no trailing zeros,
// plain form for magnitudes from 1E-03 up to below 1E+15 and exponent form
// outside it (mantissa, "E", the exponent's sign and at least two exponent
// digits: 5E-04, 1.5E+15).
//  - StandardText: the user's decimal separator, a leading zero below 1
//    ("0.95", "0,95" in German), no group separators.
//  - ParseField: the reverse, in the user's number format.
// "The user's" is the formats installed for the process (user_formats.h); the
// desktop builds read them from Qt (qt_user_formats.h, with overloads taking a
// QLocale).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Digits of |v| in the general number format with `decimalPoint` as separator;
// `leadingZero` puts "0" before the separator for magnitudes below 1.
// Non-finite values give "NaN" or "Inf".
std::string GeneralMagnitudeText(double v, std::string_view decimalPoint, bool leadingZero);

// GeneralMagnitudeText appended to `out`.
void AppendGeneralMagnitude(std::string& out, double v, std::string_view decimalPoint, bool leadingZero);

// The symbols of a number text; the defaults are the C locale's.
struct NumberSymbols {
  std::string decimalPoint = ".";
  std::string negativeSign = "-";
  std::string positiveSign = "+";
};

// The standard number-to-text conversion, in the user's formats.
std::string StandardText(double v);
// The same with the given symbols (NumberSymbols{}: the C locale's).
std::string StandardText(double v, const NumberSymbols& symbols);

// StandardText for many numbers: the symbols are looked up once.
class StandardNumberWriter {
 public:
  // In the user's formats.
  StandardNumberWriter();
  explicit StandardNumberWriter(NumberSymbols symbols);
  // StandardText(v) appended to `out`.
  void Append(std::string& out, double v) const;
  [[nodiscard]] std::string Text(double v) const;

 private:
  std::string decimalPoint_;
  std::string negativeSign_;
  std::string positiveSign_;
};

// A text as a number in the user's formats: surrounding blanks allowed, no
// group separators, finite values only ("inf", "nan", "1,500" in English and
// "1.500" in German are rejected). Nothing when the text is not such a number.
std::optional<double> ParseField(std::string_view text);

// ParseField's rule with the given symbols: blanks, a sign (the symbol, ASCII
// "-"/"+" or the minus sign U+2212), digits with at most one decimal separator (at least one
// digit), an exponent ("e" or "E", a sign, digits). Nothing for anything
// else, and for a magnitude beyond the double range. A `thousandsSeparator`
// is also taken between the integer digits when three digits follow it, and
// only then ("1.234,5" and "1234,5" in German; not "0.5" nor "1.23").
std::optional<double> ParseNumber(std::string_view text, const NumberSymbols& symbols,
                                  std::string_view thousandsSeparator = {});

}  // namespace platform
