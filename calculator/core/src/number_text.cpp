/*
 * Formats numbers as right-aligned text with snprintf and reads them back through the platform
 * parser with default number symbols; FieldNumber throws InvalidInput when text is unreadable.
 */
#include "calc/number_text.h"

#include <cstdio>

#include "calc/errors.h"
#include "platform/number_text.h"

namespace calc {

std::string FixedText(double value, int width, int decimals) {
  char buf[512];
  // Very large values can need more than 512 characters; snprintf then reports the full length,
  // the text is formatted again into a buffer of that size plus the terminator, and the terminator
  // is trimmed.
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
  return platform::ParseNumber(text, platform::NumberSymbols{});
}

double FieldNumber(std::string_view text) {
  const std::optional<double> v = ParseNumber(text);
  if (!v) throw InvalidInput();
  return *v;
}

}  // namespace calc
