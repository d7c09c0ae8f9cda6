#include "platform/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/user_formats.h"

namespace platform {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kLowestPlainExponent = -3;  // 0.001 is plain, 0.0005 is 5E-04
constexpr int kFirstExponentForm = 15;    // 1E+15 and above in exponent form

struct Digits {
  char digits[kSignificantDigits];  // significant digits, no trailing zeros, at least one
  int count = 0;
  int exponent = 0;  // decimal exponent of the first digit
};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n, a 15-digit integer, with their trailing zeros dropped.
void SetDigits(Digits& d, std::uint64_t n) {
  char* p = d.digits + kSignificantDigits;
  for (int pair = 0; pair < kSignificantDigits / 2; ++pair) {
    const auto r = static_cast<std::size_t>(n % 100);
    n /= 100;
    *--p = kDigitPairs[2 * r + 1];
    *--p = kDigitPairs[2 * r];
  }
  *--p = static_cast<char>('0' + n);
  d.count = kSignificantDigits;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// 10^k for k = 0..27, each exact in extended precision (5^27 < 2^64).
constexpr long double kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kLargestPower = 27;

// a (> 0) scaled by 10^k with one rounding in extended precision.
long double ScaledByPowerOfTen(double a, int k) { return k >= 0 ? a * kPowersOfTen[k] : a / kPowersOfTen[-k]; }

// The quick road for magnitudes from about 1E-12 to 1E+40: a scaled by 10^k
// into [1E14, 1E15) with one rounding in extended precision, whose relative
// error (2^-64) leaves it within 1E-4 of the exact product. The nearest
// integer is then the correctly rounded 15-digit mantissa unless the product
// lies near a half, where the exact road decides. False when this road does
// not apply.
bool QuickSignificantDigits(double a, Digits& d) {
  // a lies in [2^e, 2^(e+1)), so floor(log10(a)) is floor(e log10(2)) or one
  // more; 78913 / 2^18 is log10(2) to the accuracy this needs.
  const int e = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
  int exponent = (e * 78913) >> 18;
  int k = kSignificantDigits - 1 - exponent;
  if (k - 1 < -kLargestPower || k > kLargestPower) return false;
  long double y = ScaledByPowerOfTen(a, k);
  if (y >= 1e15L) {
    ++exponent;
    y = ScaledByPowerOfTen(a, --k);
  }
  const long long nearest = std::llrint(y);
  if (std::fabs(y - static_cast<long double>(nearest)) > 0.499L) return false;
  auto n = static_cast<std::uint64_t>(nearest);
  if (n == 1000000000000000ULL) {
    n = 100000000000000ULL;
    ++exponent;
  }
  if (n < 100000000000000ULL || n > 999999999999999ULL) return false;
  SetDigits(d, n);
  d.exponent = exponent;
  return true;
}

// |v| (finite, nonzero) rounded to 15 significant digits.
Digits SignificantDigits(double v) {
  Digits d;
  if (QuickSignificantDigits(std::fabs(v), d)) return d;
  // to_chars, unlike printf, ignores the C locale's decimal separator.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, kSignificantDigits - 1);
  *res.ptr = '\0';
  // buf: d.dddddddddddddde[+-]xx
  d.digits[d.count++] = buf[0];
  const char* p = buf + 2;
  while (*p && *p != 'e') d.digits[d.count++] = *p++;
  d.exponent = std::atoi(p + 1);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

char* Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// The general number text of v, its exponent's sign written as one of the
// given symbols, appended to `out` in one piece.
void AppendGeneral(std::string& out, double v, std::string_view decimalPoint, bool leadingZero,
                   std::string_view plusSign, std::string_view minusSign) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += "Inf";
    return;
  }
  if (v == 0) {
    out += '0';
    return;
  }
  const Digits d = SignificantDigits(v);
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  // Digits, up to 17 zeros, the separator, "E", the sign and 3 digits.
  const std::size_t room =
      kSignificantDigits + 17 + decimalPoint.size() + std::max(plusSign.size(), minusSign.size()) + 4;
  char small[128];
  std::unique_ptr<char[]> large;
  char* const first = room <= sizeof small ? small : (large = std::make_unique<char[]>(room)).get();
  char* p = first;
  const int n = d.count;
  if (d.exponent >= kLowestPlainExponent && d.exponent < kFirstExponentForm) {
    if (d.exponent >= 0) {
      const int intDigits = d.exponent + 1;
      if (n <= intDigits) {
        p = Put(p, digits);
        p = std::fill_n(p, intDigits - n, '0');
      } else {
        p = Put(p, digits.substr(0, static_cast<std::size_t>(intDigits)));
        p = Put(p, decimalPoint);
        p = Put(p, digits.substr(static_cast<std::size_t>(intDigits)));
      }
    } else {
      if (leadingZero) *p++ = '0';
      p = Put(p, decimalPoint);
      p = std::fill_n(p, -d.exponent - 1, '0');
      p = Put(p, digits);
    }
  } else {
    *p++ = digits[0];
    if (n > 1) {
      p = Put(p, decimalPoint);
      p = Put(p, digits.substr(1));
    }
    *p++ = 'E';
    p = Put(p, d.exponent < 0 ? minusSign : plusSign);
    const int magnitude = std::abs(d.exponent);
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = kDigitPairs[2 * (magnitude % 100)];
    *p++ = kDigitPairs[2 * (magnitude % 100) + 1];
  }
  out.append(first, static_cast<std::size_t>(p - first));
}

}  // namespace

void AppendGeneralMagnitude(std::string& out, double v, std::string_view decimalPoint, bool leadingZero) {
  AppendGeneral(out, v, decimalPoint, leadingZero, "+", "-");
}

std::string GeneralMagnitudeText(double v, std::string_view decimalPoint, bool leadingZero) {
  std::string out;
  AppendGeneralMagnitude(out, v, decimalPoint, leadingZero);
  return out;
}

StandardNumberWriter::StandardNumberWriter() : StandardNumberWriter(UserFormatsInUse().Numbers()) {}

StandardNumberWriter::StandardNumberWriter(NumberSymbols symbols)
    : decimalPoint_(std::move(symbols.decimalPoint)),
      negativeSign_(std::move(symbols.negativeSign)),
      positiveSign_(std::move(symbols.positiveSign)) {}

// The exponent's sign in the locale's own symbol, so that the text parses
// back with ParseField (the letter stays "E").
void StandardNumberWriter::Append(std::string& out, double v) const {
  if (v < 0) out += negativeSign_;
  AppendGeneral(out, v, decimalPoint_, true, positiveSign_, negativeSign_);
}

std::string StandardNumberWriter::Text(double v) const {
  std::string text;
  Append(text, v);
  return text;
}

std::string StandardText(double v) { return StandardNumberWriter().Text(v); }

std::string StandardText(double v, const NumberSymbols& symbols) { return StandardNumberWriter(symbols).Text(v); }

std::optional<double> ParseField(std::string_view text) { return UserFormatsInUse().ReadNumber(text); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks: ASCII white space, the no-break space and the narrow no-break space
// (both in UTF-8).
std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kNoBreak = "\xC2\xA0", kNarrowNoBreak = "\xE2\x80\xAF";
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::string_view blank :
         {std::string_view(" "), std::string_view("\t"), std::string_view("\n"), std::string_view("\r"),
          std::string_view("\v"), std::string_view("\f"), kNoBreak, kNarrowNoBreak}) {
      if (text.starts_with(blank)) text.remove_prefix(blank.size()), trimmed = true;
      if (text.ends_with(blank)) text.remove_suffix(blank.size()), trimmed = true;
    }
  }
  return text;
}

// Takes `symbol` (when not empty), `ascii` or `typographic` from the front
// of `text`.
bool TakeSign(std::string_view& text, std::string_view symbol, char ascii, std::string_view typographic = {}) {
  for (const std::string_view sign : {symbol, std::string_view(&ascii, 1), typographic}) {
    if (!sign.empty() && text.starts_with(sign)) {
      text.remove_prefix(sign.size());
      return true;
    }
  }
  return false;
}

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

// Appends the leading digits of `text` to `out`; their count.
std::size_t TakeDigits(std::string_view& text, std::string& out) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  out.append(text.substr(0, n));
  text.remove_prefix(n);
  return n;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text, const NumberSymbols& symbols,
                                  std::string_view thousandsSeparator) {
  text = TrimBlanks(text);
  // The number rewritten in the C form from_chars reads.
  std::string c;
  if (TakeSign(text, symbols.negativeSign, '-', kMinusSign))
    c += '-';
  else
    TakeSign(text, symbols.positiveSign, '+');
  std::size_t digits = TakeDigits(text, c);
  while (digits > 0 && !thousandsSeparator.empty() && text.starts_with(thousandsSeparator)) {
    text.remove_prefix(thousandsSeparator.size());
    if (TakeDigits(text, c) != 3) return std::nullopt;
  }
  if (!symbols.decimalPoint.empty() && text.starts_with(symbols.decimalPoint)) {
    text.remove_prefix(symbols.decimalPoint.size());
    c += '.';
    digits += TakeDigits(text, c);
  }
  if (digits == 0) return std::nullopt;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    text.remove_prefix(1);
    c += 'e';
    if (TakeSign(text, symbols.negativeSign, '-', kMinusSign))
      c += '-';
    else
      TakeSign(text, symbols.positiveSign, '+');
    if (TakeDigits(text, c) == 0) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  double v = 0;
  const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), v);
  if (error != std::errc() || end != c.data() + c.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace platform
