#include "engines/free_format_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engines/engine_error.h"

namespace engines {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool EndsItem(char c) { return IsBlank(c) || c == '\n' || c == ','; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]? digits
bool IsIntegerText(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
  }
  return true;
}

// [+-]? (digits [. digits*] | . digits) ([EeDd] [+-]? digits)?  rewritten into
// the form std::from_chars takes: no plus sign, E for the exponent letter.
bool NormaliseReal(std::string_view s, std::string& out) {
  out.clear();
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    out += s[i++];
    ++mantissaDigits;
  }
  if (i < s.size() && s[i] == '.') {
    out += s[i++];
    while (i < s.size() && IsDigit(s[i])) {
      out += s[i++];
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'E' && s[i] != 'e' && s[i] != 'D' && s[i] != 'd') return false;
  out += 'E';
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  int exponentDigits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    out += s[i++];
    ++exponentDigits;
  }
  return exponentDigits > 0 && i == s.size();
}

// Closes a descriptor at the end of its scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 text (after its byte-order mark) as UTF-8; an unpaired surrogate or
// a last odd byte becomes U+FFFD, which no value accepts.
std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(littleEndian ? first | second << 8 : first << 8 | second);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

// The text as the editor that wrote a byte-order mark meant it: UTF-8 without
// its mark; UTF-16 (little- or big-endian) turned into UTF-8.
std::string WithoutByteOrderMark(std::string text) {
  const std::string_view view(text);
  if (view.starts_with("\xEF\xBB\xBF")) return text.substr(3);
  if (view.starts_with("\xFF\xFE")) return Utf16ToUtf8(view.substr(2), true);
  if (view.starts_with("\xFE\xFF")) return Utf16ToUtf8(view.substr(2), false);
  return text;
}

}  // namespace

FreeFormatReader FreeFormatReader::Open(const std::filesystem::path& path, std::string displayName) {
  if (displayName.empty()) displayName = path.filename().string();
  // Without blocking: a named pipe with no writer must not hold the engine.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) throw FileError(displayName, SystemProblem("cannot be opened"));
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw FileError(displayName, SystemProblem("cannot be read"));
  if (!S_ISREG(status.st_mode)) throw FileError(displayName, NotRegularFile(status.st_mode));
  const std::string tooLarge =
      "is larger than the " + std::to_string(kLargestInputFile) + " bytes an input file may hold";
  if (status.st_size > static_cast<off_t>(kLargestInputFile)) throw FileError(displayName, tooLarge);
  // Read one byte past the limit, so that a file that grows meanwhile is still caught.
  std::string text;
  char buffer[8192];
  while (text.size() <= kLargestInputFile) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError(displayName, SystemProblem("cannot be read"));
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (text.size() > kLargestInputFile) throw FileError(displayName, tooLarge);
  return FreeFormatReader(std::move(displayName), std::move(text));
}

FreeFormatReader::FreeFormatReader(std::string displayName, std::string text)
    : name_(std::move(displayName)), text_(WithoutByteOrderMark(std::move(text))) {}

void FreeFormatReader::StartStatement() {
  // A comma before the first value of a statement stands for an empty value.
  pendingComma_ = true;
  itemLine_ = line_;
  readReal_ = false;
  valueLines_.clear();
}

void FreeFormatReader::EndStatement() {
  if (readReal_) RefuseDecimalCommas();
  // Skip what is left on the line of the statement's last value.
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  if (pos_ < text_.size()) {
    ++pos_;
    ++line_;
  }
}

// A comma between two digits separates two values ("0,5" is 0 and 5), so a
// line of reals written with decimal commas holds more values than its
// statement reads. A statement of reals whose last line has such a comma and
// values left unread is refused, naming the first such field, instead of
// reading fractions as further values.
void FreeFormatReader::RefuseDecimalCommas() {
  std::size_t end = pos_;
  bool valuesLeft = false;
  for (; end < text_.size() && text_[end] != '\n'; ++end) {
    if (!IsBlank(text_[end]) && text_[end] != ',') valuesLeft = true;
  }
  if (!valuesLeft) return;
  std::size_t start = pos_;
  while (start > 0 && text_[start - 1] != '\n') --start;
  for (std::size_t comma = start + 1; comma + 1 < end; ++comma) {
    if (text_[comma] != ',' || !IsDigit(text_[comma - 1]) || !IsDigit(text_[comma + 1])) continue;
    std::size_t first = comma, last = comma + 1;
    while (first > start && !EndsItem(text_[first - 1])) --first;
    while (last < end && !EndsItem(text_[last])) ++last;
    Fail(std::string_view(text_).substr(first, last - first),
         "has a decimal comma, which would read as two values; write the decimal separator as a period");
  }
}

std::string_view FreeFormatReader::NextItem() {
  while (true) {
    if (pos_ >= text_.size()) {
      throw FileError(name_, "the file ends at line " + std::to_string(line_) + " before all values are read");
    }
    const char c = text_[pos_];
    if (IsBlank(c)) {
      ++pos_;
    } else if (c == '\n') {
      ++pos_;
      ++line_;
    } else if (c == ',') {
      if (pendingComma_) {
        throw FileError(name_, "line " + std::to_string(line_) + ": empty value before a comma");
      }
      pendingComma_ = true;
      ++pos_;
    } else {
      break;
    }
  }
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !EndsItem(text_[pos_])) ++pos_;
  pendingComma_ = false;
  itemLine_ = line_;
  valueLines_.push_back(line_);
  return std::string_view(text_).substr(start, pos_ - start);
}

void FreeFormatReader::Fail(std::string_view item, std::string_view what) const {
  throw FileError(name_, "line " + std::to_string(itemLine_) + ": \"" + PrintableText(item, kQuotedCharacters) + "\" " +
                             std::string(what));
}

void FreeFormatReader::Take(int& value) {
  const std::string_view item = NextItem();
  if (!IsIntegerText(item)) Fail(item, "is not a whole number");
  const std::string_view digits = item.front() == '+' ? item.substr(1) : item;
  int parsed = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    Fail(item, "is out of the range of whole numbers");
  }
  value = parsed;
}

void FreeFormatReader::Take(std::optional<int>& value) {
  value.reset();
  // What is left on the line: blanks, perhaps one comma, then a value or nothing.
  std::size_t at = pos_;
  bool comma = false;
  while (at < text_.size() && (IsBlank(text_[at]) || (text_[at] == ',' && !comma))) comma |= text_[at++] == ',';
  if (at == text_.size() || text_[at] == '\n' || text_[at] == ',') return;
  int taken = 0;
  Take(taken);
  value = taken;
}

template <typename Real>
Real FreeFormatReader::TakeReal(const char* range) {
  const std::string_view item = NextItem();
  readReal_ = true;
  std::string normalised;
  if (!NormaliseReal(item, normalised)) Fail(item, "is not a number");
  Real parsed = 0;
  const auto [end, ec] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), parsed);
  if (ec != std::errc() || end != normalised.data() + normalised.size()) {
    Fail(item, std::string("is out of the range of ") + range);
  }
  return parsed;
}

void FreeFormatReader::Take(double& value) { value = TakeReal<double>("numbers"); }

void FreeFormatReader::Take(float& value) { value = TakeReal<float>("single-precision numbers"); }

}  // namespace engines
