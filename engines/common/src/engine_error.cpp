#include "engines/engine_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/utf8_characters.h"

namespace engines {
namespace {

// Characters that show nothing, or only a blank, on a terminal: the C0 and C1
// controls and DEL, the no-break and typographic spaces, the zero-width and
// joining characters, the byte-order mark, the line and paragraph separators,
// the bidirectional controls, the invisible operators and fillers, the
// variation selectors, the interlinear annotation marks and the tags.
bool IsInvisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 ||
         c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || c == 0xFFFE ||
         c == 0xFFFF || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// "\xEF\xBB\xBF": each byte as a backslash, x and two upper-case hex digits.
void AppendEscaped(std::string& shown, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    shown += "\\x";
    shown += kHex[b >> 4];
    shown += kHex[b & 0xF];
  }
}

}  // namespace

EngineError FileError(std::string_view fileName, std::string_view problem) {
  std::string text(fileName);
  text += ": ";
  text += problem;
  return EngineError(text);
}

namespace {

template <typename Real>
std::string ShortestText(Real value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace

std::string NumberText(double value) { return ShortestText(value); }
std::string NumberText(float value) { return ShortestText(value); }

std::string NotRegularFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISDIR(mode)) return "is a directory, not a regular file";
  return "is not a regular file";
}

std::string SystemProblem(std::string_view what) { return std::string(what) + " (" + std::strerror(errno) + ")"; }

std::string PrintableText(std::string_view text, std::size_t most) {
  std::string shown;
  std::size_t characters = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (characters == most) return shown + "...";
    char32_t code = 0;
    std::size_t length = platform::utf8::SequenceAt(text, at, code);
    if (length == 0) {
      AppendEscaped(shown, text.substr(at, 1));
      length = 1;
    } else if (code == '\t' || code == '\n' || code == '\r' || code == '\v' || code == '\f') {
      shown += ' ';
    } else if (IsInvisible(code)) {
      AppendEscaped(shown, text.substr(at, length));
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
    ++characters;
  }
  return shown;
}

}  // namespace engines
