#include "calc/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "calc/errors.h"

namespace calc {

std::string FixedText(double value, int width, int decimals) {
  char buf[512];
  int len = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, value);
  if (len < 0) return std::string();
  if (static_cast<size_t>(len) < sizeof buf) return std::string(buf, static_cast<size_t>(len));
  std::string out(static_cast<size_t>(len) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%*.*f", width, decimals, value);
  out.resize(static_cast<size_t>(len));
  return out;
}

std::string IntText(long long value, int width) {
  char buf[64];
  int len = std::snprintf(buf, sizeof buf, "%*lld", width, value);
  return std::string(buf, static_cast<size_t>(len));
}

std::optional<double> ParseNumber(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // from_chars takes no leading '+'; accept it like a typed sign.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  }
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double FieldNumber(std::string_view text) {
  const std::optional<double> v = ParseNumber(text);
  if (!v) throw InvalidInput();
  return *v;
}

}  // namespace calc
