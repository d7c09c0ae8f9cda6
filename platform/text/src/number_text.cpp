#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QString>

namespace platform {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kLowestPlainExponent = -3;  // 0.001 is plain, 0.0005 is 5E-04
constexpr int kFirstExponentForm = 15;    // 1E+15 and above in exponent form

struct Digits {
  std::string digits;  // significant digits, no trailing zeros, at least one
  int exponent = 0;    // decimal exponent of the first digit
};

// |v| rounded to 15 significant digits.
Digits SignificantDigits(double v) {
  // to_chars, unlike printf, ignores the C locale's decimal separator.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, kSignificantDigits - 1);
  *res.ptr = '\0';
  // buf: d.dddddddddddddde[+-]xx
  Digits d;
  d.digits += buf[0];
  const char* p = buf + 2;
  while (*p && *p != 'e') d.digits += *p++;
  d.exponent = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string ToStd(const QString& s) { return s.toStdString(); }

}  // namespace

std::string GeneralMagnitudeText(double v, std::string_view decimalPoint, bool leadingZero) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return "Inf";
  if (v == 0) return "0";
  const Digits d = SignificantDigits(v);
  const int n = static_cast<int>(d.digits.size());
  std::string out;
  if (d.exponent >= kLowestPlainExponent && d.exponent < kFirstExponentForm) {
    if (d.exponent >= 0) {
      const int intDigits = d.exponent + 1;
      if (n <= intDigits) {
        out = d.digits + std::string(intDigits - n, '0');
      } else {
        out = d.digits.substr(0, intDigits);
        out += decimalPoint;
        out += d.digits.substr(intDigits);
      }
    } else {
      if (leadingZero) out += '0';
      out += decimalPoint;
      out += std::string(-d.exponent - 1, '0');
      out += d.digits;
    }
    return out;
  }
  out += d.digits[0];
  if (n > 1) {
    out += decimalPoint;
    out += d.digits.substr(1);
  }
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  out += exp;
  return out;
}

std::string StandardText(double v, const QLocale& locale) {
  const std::string decimal = ToStd(locale.decimalPoint());
  std::string text = GeneralMagnitudeText(v, decimal, true);
  // The exponent's sign in the locale's own symbol, so that the text parses
  // back with ParseField (the letter stays "E").
  if (const auto e = text.find('E'); e != std::string::npos) {
    const std::string sign = text[e + 1] == '-' ? ToStd(locale.negativeSign()) : ToStd(locale.positiveSign());
    text = text.substr(0, e + 1) + sign + text.substr(e + 2);
  }
  if (v < 0) text = ToStd(locale.negativeSign()) + text;
  return text;
}

std::optional<double> ParseField(std::string_view text, const QLocale& locale) {
  const QString field = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
  if (field.isEmpty()) return std::nullopt;
  QLocale strict = locale;
  strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = strict.toDouble(field, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace platform
