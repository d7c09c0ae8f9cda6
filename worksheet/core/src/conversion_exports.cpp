// The exports that only convert: RavError, dHideErrors, dStripSheetNames.
#include "quorbit/conversion_exports.h"

#include "quorbit/host_conversions.h"

#include <string>
#include <string_view>

namespace quorbit {

QUORBIT_EXPORT void RavError(HostValue& result, std::int32_t code) { result = HostValue::Text(ErrorCodeMessage(code)); }

QUORBIT_EXPORT void dHideErrors(HostValue& result, const HostValue& data) {
  ExportHandler(result, HandlerValue(), [&] {
    result = ErrorResult(kDllMemError);
    HostValue cells;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    if (!RangeToHostValueArray(data, cells, rows, cols)) return;
    HostArray out = HostArray::HostValues(rows, cols);
    const HostValue blank = HostValue::Text("");
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= cols; ++j) {
        HostValue cell = cells.AsArray().Get(i, j);
        const std::uint16_t t = cell.Type();
        out.Set(i, j, t >= kVarSmallint && t <= kVarObject ? cell : blank);
      }
    }
    result = HostValue::Array(std::move(out));
  });
}

namespace {

// A character of an unquoted sheet or workbook name: letters (any byte of a
// UTF-8 sequence), digits, "_", "." and the brackets around a workbook name.
bool IsNameCharacter(char c) {
  return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '[' || c == ']';
}

// The end of the quoted run that opens at text[open] (a ' or a "), past its
// closing quote; a doubled quote stands for one inside. An unclosed run ends
// with the text.
std::size_t QuotedRunEnd(std::string_view text, std::size_t open) {
  const char quote = text[open];
  std::size_t i = open + 1;
  while (i < text.size()) {
    if (text[i] != quote) {
      ++i;
    } else if (i + 1 < text.size() && text[i + 1] == quote) {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return text.size();
}

// The formula text with every sheet qualifier removed: the name before a "!"
// (unquoted, or quoted as 'My sheet') goes with the "!", and everything
// around it stays, the "(", "," or operator in front of it included. Texts in
// double quotes are formula strings and are kept as they are; a "!" with no
// name before it is not a qualifier and stays.
std::string WithoutSheetQualifiers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t nameStart = std::string::npos;  // where the unquoted name being read began in out
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = QuotedRunEnd(text, i);
      const bool qualifier = c == '\'' && end < text.size() && text[end] == '!';
      if (!qualifier) out.append(text.substr(i, end - i));
      i = qualifier ? end + 1 : end;
      nameStart = std::string::npos;
    } else if (c == '!' && nameStart != std::string::npos) {
      out.resize(nameStart);
      nameStart = std::string::npos;
      ++i;
    } else {
      if (!IsNameCharacter(c)) {
        nameStart = std::string::npos;
      } else if (nameStart == std::string::npos) {
        nameStart = out.size();
      }
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

QUORBIT_EXPORT void dStripSheetNames(HostValue& result, const char* text) {
  ExportHandler(result, HandlerValue(), [&] {
    HostArray a(kVarVariant, {{0, 0}, {0, 0}});
    a.Set(0, 0, HostValue::Text(WithoutSheetQualifiers(ArgText(text))));
    result = HostValue::Array(std::move(a));
  });
}

}  // namespace quorbit
