// Number texts of the front-ends.
//
// Three conversions share one general number format: up to 15 significant
// digits, no trailing zeros, plain form for magnitudes from 1E-03 up to below
// 1E+15 and exponent form outside it (mantissa, "E", the exponent's sign and at
// least two exponent digits: 5E-04, 1.5E+15).
//  - StandardText: what text boxes show; the user's decimal separator, a
//    leading zero below 1 ("0.95", "0,95" in German), no group separators.
//  - DecimalsText: a number rounded to a number of decimals, as text boxes
//    show it, always in plain form.
//  - PictureText: legends and labels drawn on pictures; always a period, no
//    leading zero, one blank before a number that is not negative (" .95", "-.5").
//  - The data-file items (data_file.h) use the same digits as PictureText.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QLocale>

#include "platform/number_text.h"
#include "platform/qt_user_formats.h"

namespace frontends {

// The general number format and the standard conversions live in the
// platform layer, shared with the worksheet library.
using platform::GeneralMagnitudeText;
using platform::ParseField;
using platform::StandardText;

// The conversion for pictures: a period, a blank for the sign of a number that
// is not negative, no leading zero.
std::string PictureText(double v);

// A pattern such as "0.0" (minIntegerDigits 1, decimals 1) or "000"
// (minIntegerDigits 3, decimals 0), with the locale's decimal separator.
std::string PatternText(double v, int minIntegerDigits, int decimals, const QLocale& locale = QLocale());

// v times 10^k, rounded to the nearest integer with halves to even, divided by
// 10^k again (k = 0 rounds to an integer).
double RoundDecimals(double v, int k);

// v rounded to `decimals` places (RoundDecimals) as text boxes show it: the
// user's decimal separator, a leading zero, no trailing zeros and never an
// exponent ("0.0008", not "8E-04"; "0.868"; "15.0342").
std::string DecimalsText(double v, int decimals);
std::string DecimalsText(double v, int decimals, const QLocale& locale);

}  // namespace frontends
