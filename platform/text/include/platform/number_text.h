// The platform's standard conversions between numbers and texts.
//
// General number format: up to 15 significant digits, no trailing zeros,
// plain form for magnitudes from 1E-03 up to below 1E+15 and exponent form
// outside it (mantissa, "E", the exponent's sign and at least two exponent
// digits: 5E-04, 1.5E+15).
//  - StandardText: the user's decimal separator, a leading zero below 1
//    ("0.95", "0,95" in German), no group separators.
//  - ParseField: the reverse, in the user's number format.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QLocale>

namespace platform {

// Digits of |v| in the general number format with `decimalPoint` as separator;
// `leadingZero` puts "0" before the separator for magnitudes below 1.
// Non-finite values give "NaN" or "Inf".
std::string GeneralMagnitudeText(double v, std::string_view decimalPoint, bool leadingZero);

// GeneralMagnitudeText appended to `out`.
void AppendGeneralMagnitude(std::string& out, double v, std::string_view decimalPoint, bool leadingZero);

// The standard number-to-text conversion, in `locale`.
std::string StandardText(double v, const QLocale& locale = QLocale());

// StandardText for many numbers: the locale's symbols are looked up once.
class StandardNumberWriter {
 public:
  explicit StandardNumberWriter(const QLocale& locale = QLocale());
  // StandardText(v) appended to `out`.
  void Append(std::string& out, double v) const;
  [[nodiscard]] std::string Text(double v) const;

 private:
  std::string decimalPoint_;
  std::string negativeSign_;
  std::string positiveSign_;
};

// A text as a number in `locale`: surrounding blanks allowed, no group
// separators, finite values only ("inf", "nan", "1,500" in English and "1.500"
// in German are rejected). Nothing when the text is not such a number.
std::optional<double> ParseField(std::string_view text, const QLocale& locale = QLocale());

}  // namespace platform
