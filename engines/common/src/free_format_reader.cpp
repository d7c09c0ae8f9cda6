#include "engines/free_format_reader.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engines/engine_error.h"

namespace engines {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool EndsItem(char c) { return IsBlank(c) || c == '\n' || c == ','; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The item as it may be shown in a one-line message.
std::string Shown(std::string_view item) {
  constexpr std::size_t kMaxShown = 24;
  std::string shown;
  for (char c : item.substr(0, kMaxShown)) {
    const auto u = static_cast<unsigned char>(c);
    shown += (u >= 0x20 && u < 0x7f) ? c : '?';
  }
  if (item.size() > kMaxShown) shown += "...";
  return shown;
}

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
  int mantissa_digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    out += s[i++];
    ++mantissa_digits;
  }
  if (i < s.size() && s[i] == '.') {
    out += s[i++];
    while (i < s.size() && IsDigit(s[i])) {
      out += s[i++];
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'E' && s[i] != 'e' && s[i] != 'D' && s[i] != 'd') return false;
  out += 'E';
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  int exponent_digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    out += s[i++];
    ++exponent_digits;
  }
  return exponent_digits > 0 && i == s.size();
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

FreeFormatReader FreeFormatReader::Open(const std::filesystem::path& path, std::string display_name) {
  if (display_name.empty()) display_name = path.filename().string();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    throw FileError(display_name, std::string("cannot be opened (") + std::strerror(errno) + ")");
  }
  std::string text;
  char buffer[8192];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  if (std::ferror(file.get())) {
    throw FileError(display_name, std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  return FreeFormatReader(std::move(display_name), std::move(text));
}

FreeFormatReader::FreeFormatReader(std::string display_name, std::string text)
    : name_(std::move(display_name)), text_(std::move(text)) {}

void FreeFormatReader::StartStatement() {
  // A comma before the first value of a statement stands for an empty value.
  pending_comma_ = true;
  item_line_ = line_;
}

void FreeFormatReader::EndStatement() {
  // Skip what is left on the line of the statement's last value.
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  if (pos_ < text_.size()) {
    ++pos_;
    ++line_;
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
      if (pending_comma_) {
        throw FileError(name_, "line " + std::to_string(line_) + ": empty value before a comma");
      }
      pending_comma_ = true;
      ++pos_;
    } else {
      break;
    }
  }
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !EndsItem(text_[pos_])) ++pos_;
  pending_comma_ = false;
  item_line_ = line_;
  return std::string_view(text_).substr(start, pos_ - start);
}

void FreeFormatReader::Fail(std::string_view item, std::string_view what) const {
  throw FileError(name_, "line " + std::to_string(item_line_) + ": \"" + Shown(item) + "\" " + std::string(what));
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

template <typename Real>
Real FreeFormatReader::TakeReal(const char* range) {
  const std::string_view item = NextItem();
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
