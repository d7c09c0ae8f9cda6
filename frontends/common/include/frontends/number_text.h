// Number texts of the front-ends.
//
// Three conversions share one general number format: up to 15 significant
// digits, no trailing zeros, plain form for magnitudes from 1E-03 up to below
// 1E+15 and exponent form outside it (mantissa, "E", the exponent's sign and at
// least two exponent digits: 5E-04, 1.5E+15).
//  - StandardText: what text boxes show; the user's decimal separator, a
//    leading zero below 1 ("0.95", "0,95" in German), no group separators.
//  - PictureText: legends and labels drawn on pictures; always a period, no
//    leading zero, one blank before a number that is not negative (" .95", "-.5").
//  - The data-file items (data_file.h) use the same digits as PictureText.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QLocale>

namespace frontends {

// Digits of |v| in the general number format with `decimalPoint` as separator;
// `leadingZero` puts "0" before the separator for magnitudes below 1.
// Non-finite values give "NaN" or "Inf" (no caller writes or shows them).
std::string GeneralMagnitudeText(double v, std::string_view decimalPoint, bool leadingZero);

// The standard number-to-text conversion of text boxes, in `locale`.
std::string StandardText(double v, const QLocale& locale = QLocale());

// The conversion for pictures: a period, a blank for the sign of a number that
// is not negative, no leading zero.
std::string PictureText(double v);

// A pattern such as "0.0" (minIntegerDigits 1, decimals 1) or "000"
// (minIntegerDigits 3, decimals 0), with the locale's decimal separator.
std::string PatternText(double v, int minIntegerDigits, int decimals,
                        const QLocale& locale = QLocale());

// v times 10^k, rounded to the nearest integer with halves to even, divided by
// 10^k again (k = 0 rounds to an integer).
double RoundDecimals(double v, int k);

// A field's text as a number in `locale`: surrounding blanks allowed, no group
// separators, finite values only ("inf", "nan", "1,500" in English and "1.500"
// in German are rejected). Nothing when the text is not such a number.
std::optional<double> ParseField(std::string_view text, const QLocale& locale = QLocale());

}  // namespace frontends
