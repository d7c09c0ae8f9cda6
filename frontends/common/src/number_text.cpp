#include "frontends/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QString>

namespace frontends {

namespace {

std::string ToStd(const QString& s) { return s.toStdString(); }

}  // namespace

std::string PictureText(double v) { return (v < 0 ? "-" : " ") + GeneralMagnitudeText(v, ".", false); }

std::string PatternText(double v, int minIntegerDigits, int decimals, const QLocale& locale) {
  decimals = std::clamp(decimals, 0, 20);
  minIntegerDigits = std::clamp(minIntegerDigits, 0, 20);
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals);
  std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
  const auto dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  if (static_cast<int>(intPart.size()) < minIntegerDigits) intPart.insert(0, minIntegerDigits - intPart.size(), '0');
  if (intPart == "0" && minIntegerDigits == 0) intPart.clear();
  std::string out = intPart;
  if (dot != std::string::npos) out += ToStd(locale.decimalPoint()) + s.substr(dot + 1);
  const bool allZero = s.find_first_not_of("0.") == std::string::npos;
  if (v < 0 && !allZero) out = ToStd(locale.negativeSign()) + out;
  return out;
}

double RoundDecimals(double v, int k) {
  const double scale = std::pow(10.0, k);
  return std::nearbyint(v * scale) / scale;
}

}  // namespace frontends
