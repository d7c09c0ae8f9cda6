// The characters of a UTF-8 text: one decoder for every text the suite reads
// or shows (the text conversions, the engines' messages).
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::utf8 {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i] (1 to 4) and its
// code point, or 0 when the bytes there form none.
inline std::size_t SequenceAt(std::string_view text, std::size_t i, char32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  std::size_t length = 0;
  char32_t lowest = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, code = b0 & 0x1F, lowest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, code = b0 & 0x0F, lowest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, code = b0 & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Calls each(code, bytes) for every character of the text, well-formed
// sequences as they are and every stray byte as U+FFFD.
template <class Each>
void ForEachCharacter(std::string_view text, Each&& each) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = SequenceAt(text, i, code);
    if (length == 0) {
      each(char32_t{0xFFFD}, kReplacement);
      ++i;
    } else {
      each(code, text.substr(i, length));
      i += length;
    }
  }
}

}  // namespace platform::utf8
