// Texts to numbers and the small text routines of formulas and names.
#include "quorbit/text_routines.h"

#include <cstdint>
#include <string>

#include "platform/number_text.h"

namespace quorbit {

HostValue TextToHostValueNumber(std::string_view text) {
  // A number when the whole text parses, otherwise the text itself.
  if (const auto x = platform::ParseField(text)) return HostValue::Double(*x);
  return HostValue::Text(std::string(text));
}

bool TextToDouble(std::string_view text, double& value) {
  const auto x = platform::ParseField(text);
  if (!x) return false;
  value = *x;
  return true;
}

extended TextToExtended(std::string_view text, extended defaultValue) {
  const auto x = platform::ParseField(text);
  // defaultValue when the text does not parse.
  return x ? static_cast<extended>(*x) : defaultValue;
}

std::string NormaliseFormula(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Drops spaces and turns brackets and braces into parentheses: "{1, [2]}" becomes "(1,(2))".
    switch (ch) {
      case ' ': break;
      case '[':
      case '{': out += '('; break;
      case ']':
      case '}': out += ')'; break;
      default: out += ch;
    }
  }
  return out;
}

std::string LeftOf(std::string_view text, std::int32_t n) {
  // n is a 1-based position and the text before it is kept: LeftOf("abc",3) gives "ab".
  if (n <= 1) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(n - 1)));
}

std::string TextAfter(std::string_view pattern, std::string_view text) {
  // The first match counts; an empty pattern or no match gives an empty text.
  const std::size_t p = pattern.empty() ? std::string_view::npos : text.find(pattern);
  return p == std::string_view::npos ? std::string() : std::string(text.substr(p + pattern.size()));
}

std::string TextBefore(std::string_view pattern, std::string_view text) {
  const std::size_t p = pattern.empty() ? std::string_view::npos : text.find(pattern);
  return p == std::string_view::npos ? std::string() : std::string(text.substr(0, p));
}

std::int32_t LastPos(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return 0;
  std::int32_t last = 0;
  // Matches do not overlap, because the search resumes past each one: LastPos("aa","aaa") gives 1.
  // No match gives 0.
  for (std::size_t p = text.find(pattern); p != std::string_view::npos; p = text.find(pattern, p + pattern.size()))
    last = static_cast<std::int32_t>(p) + 1;
  return last;
}

}  // namespace quorbit
