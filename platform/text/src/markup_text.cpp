/*
 * Makes UTF-8 text fit for XML and JSON output. Each function walks the characters once with
 * ForEachCharacter and appends either the original bytes or an escape. XmlText escapes character
 * data and attribute values, XmlName turns any text into a valid element name, and JsonStringText
 * writes the inside of a JSON string literal.
 */
#include "platform/markup_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/utf8_characters.h"

namespace platform {

namespace {

using utf8::ForEachCharacter;
using utf8::kReplacement;
using utf8::SequenceAt;

// These are the NameStartChar ranges of XML 1.0 without the colon, which XmlName replaces because
// it separates a namespace prefix.
bool IsNameStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCharacter(char32_t c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         (c >= 0x203F && c <= 0x2040);
}

}  // namespace

std::string XmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCharacter(utf8, [&out](char32_t c, std::string_view bytes) {
    switch (c) {
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '&': out += "&amp;"; return;
      case '"': out += "&quot;"; return;
      case '\'': out += "&apos;"; return;
      case '\\': out += "&#92;"; return;
      // Tab, LF and CR written as character references survive attribute-value normalization,
      // which would otherwise turn them into spaces.
      case '\t': out += "&#9;"; return;
      case '\n': out += "&#10;"; return;
      case '\r': out += "&#13;"; return;
      default: break;
    }
    // XML 1.0 has no place for the other C0 controls, nor for U+FFFE and U+FFFF.
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
      out += kReplacement;
    else
      out += bytes;
  });
  return out;
}

std::string XmlName(std::string_view utf8) {
  std::string out;
  ForEachCharacter(utf8, [&out](char32_t c, std::string_view bytes) {
    // Each unusable character becomes one underscore, however many bytes it has: "a b:c" gives
    // "a_b_c".
    if (c == ':' || !IsNameCharacter(c))
      out += '_';
    else
      out += bytes;
  });
  // XML reserves names that start with "xml" in any case; OR-ing 0x20 lower-cases the ASCII
  // letters.
  const bool reserved = out.size() >= 3 && (out[0] | 0x20) == 'x' && (out[1] | 0x20) == 'm' && (out[2] | 0x20) == 'l';
  char32_t first = 0;
  // A leading underscore repairs an empty name, a bad first character or a reserved start: ""
  // gives "_", "1x" gives "_1x", and "XmlTag" gives "_XmlTag".
  if (out.empty() || SequenceAt(out, 0, first) == 0 || !IsNameStart(first) || reserved) out = "_" + out;
  return out;
}

std::string JsonStringText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCharacter(utf8, [&out](char32_t c, std::string_view bytes) {
    switch (c) {
      case '"': out += "\\\""; return;
      case '\\': out += "\\\\"; return;
      case '\b': out += "\\b"; return;
      case '\f': out += "\\f"; return;
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      case '\t': out += "\\t"; return;
      // With '<', '>' and '&' escaped, the string can never contain a tag that closes a
      // surrounding HTML script element.
      case '<': out += "\\u003C"; return;
      case '>': out += "\\u003E"; return;
      case '&': out += "\\u0026"; return;
      case 0x2028: out += "\\u2028"; return;
      case 0x2029: out += "\\u2029"; return;
      default: break;
    }
    if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += bytes;
    }
  });
  return out;
}

}  // namespace platform
