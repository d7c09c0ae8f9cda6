/*
 * Formats doubles as display text in three ways: a sign-slot form, a locale pattern with
 * zero-padded integer digits, and a trimmed fixed-decimal form. Both DecimalsText overloads share
 * one formatter. It rounds first, prints with std::to_chars in fixed notation, strips trailing
 * zeros and then puts in the decimal point and minus sign of either the user's formats or a given
 * QLocale.
 */
#include "frontends/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "platform/user_formats.h"

namespace frontends {

namespace {

std::string ToStd(const QString& s) { return s.toStdString(); }

}  // namespace

// A negative value gets a leading minus and any other a blank, so signed and unsigned texts keep
// the same sign slot.
std::string PictureText(double v) { return (v < 0 ? "-" : " ") + GeneralMagnitudeText(v, ".", false); }

std::string PatternText(double v, int minIntegerDigits, int decimals, const QLocale& locale) {
  // The clamps bound the printed length so the 400-byte buffer is enough: 1e308 with 20 decimals
  // needs 309 digits, a point and 20 decimals, 330 characters.
  decimals = std::clamp(decimals, 0, 20);
  minIntegerDigits = std::clamp(minIntegerDigits, 0, 20);
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
  // If to_chars fails, the text is empty rather than holding unfinished bytes.
  std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
  const auto dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  if (static_cast<int>(intPart.size()) < minIntegerDigits) intPart.insert(0, minIntegerDigits - intPart.size(), '0');
  // With no minimum digits, a zero integer part is dropped: 0.5 with (0, 1) gives ".5", while a
  // minimum of 1 keeps "0.5".
  if (intPart == "0" && minIntegerDigits == 0) intPart.clear();
  std::string out = intPart;
  if (dot != std::string::npos) out += ToStd(locale.decimalPoint()) + s.substr(dot + 1);
  // A value that prints as zeros only, such as -0.004 with 2 decimals giving "0.00", gets no minus
  // sign.
  const bool allZero = s.find_first_not_of("0.") == std::string::npos;
  if (v < 0 && !allZero) out = ToStd(locale.negativeSign()) + out;
  return out;
}

// Scales, rounds to an integer in the current rounding mode (ties to even by default), then scales
// back: 1.25 with k = 1 gives 12.5, then 12, then 1.2.
double RoundDecimals(double v, int k) {
  const double scale = std::pow(10.0, k);
  return std::nearbyint(v * scale) / scale;
}

namespace {

std::string DecimalsWith(double v, int decimals, const platform::NumberSymbols& symbols) {
  decimals = std::clamp(decimals, 0, 17);
  const double rounded = RoundDecimals(v, decimals);
  // An infinite or NaN result, including one from overflow of v * scale, goes to StandardText
  // instead of fixed printing.
  if (!std::isfinite(rounded)) return StandardText(rounded);
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded), std::chars_format::fixed, decimals);
  std::string digits(buf, res.ec == std::errc() ? res.ptr : buf);
  if (digits.find('.') != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (const auto dot = digits.find('.'); dot != std::string::npos) digits.replace(dot, 1, symbols.decimalPoint);
  const bool zero = digits.find_first_not_of("0") == std::string::npos;
  return (rounded < 0 && !zero ? symbols.negativeSign : "") + digits;
}

}  // namespace

std::string DecimalsText(double v, int decimals) {
  return DecimalsWith(v, decimals, platform::UserFormatsInUse().Numbers());
}

std::string DecimalsText(double v, int decimals, const QLocale& locale) {
  return DecimalsWith(v, decimals, platform::SymbolsOf(locale));
}

}  // namespace frontends
