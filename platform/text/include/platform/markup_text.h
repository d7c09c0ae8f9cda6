// Texts made safe for the formats they are written into. Input is UTF-8;
// a byte that does not belong to a well-formed UTF-8 sequence becomes U+FFFD
// (the replacement character), so the output is always well-formed UTF-8 and
// every character above ASCII passes through unchanged.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// XML 1.0 character data, fit for element content and for attribute values in
// double or single quotes: & < > " ' as entity references, TAB, LF and CR as
// character references (so that attribute values keep them), the backslash as
// "&#92;"; the other control characters, which XML 1.0 cannot carry, become
// U+FFFD.
std::string XmlText(std::string_view utf8);

// A valid XML 1.0 name made from a text: characters that may not stand in a
// name (blanks, punctuation other than "-", ".", "_" and ":") become "_", and
// a name that would not start with a letter or "_" (a digit, "-", ".", or
// "xml" in any case) gets a "_" in front; an empty text gives "_".
std::string XmlName(std::string_view utf8);

// The inside of a JSON string (RFC 8259), without its quotes: the quote and
// the backslash escaped, control characters as \b \f \n \r \t or \u00XX,
// "<", ">" and "&" as \u003C, \u003E and \u0026 and U+2028 and U+2029 as
// \u2028 and \u2029 (so the text is also a safe JavaScript literal, even
// inside a page), everything else passed through as UTF-8.
std::string JsonStringText(std::string_view utf8);

// HTML text and attribute values (in double or single quotes): as XmlText.
inline std::string HtmlText(std::string_view utf8) { return XmlText(utf8); }

}  // namespace platform
