#pragma once
// Free-format (list-directed) reading of the engines' input files.
//
// Each Read(...) call is one read statement of an input layout: it starts on a
// new line, takes its values in order (separated by blanks, tabs or one comma),
// continues on the following lines when a line holds fewer values, and skips
// whatever is left on the line where its last value stood. Integers are plain
// digits with an optional sign; reals may have a period as decimal separator
// and an exponent (E or D): ".95", "-.5", "5E-04", "1.5D+2". Lines end in LF
// or CR LF. Any value that does not parse, an empty value between commas and a
// file that ends early are EngineErrors naming the file (and the line). So is
// a statement of reals whose last line holds a comma between two digits and
// more values than it reads: a value written with a decimal comma ("0,05")
// would otherwise read as two. Parsing does not depend on the locale. A file
// that starts with a byte-order mark is read as its editor meant it: UTF-8
// without the mark, UTF-16 (either byte order) as its characters.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engines {

// The largest input file an engine reads: every valid input holds a few
// hundred bytes.
inline constexpr std::size_t kLargestInputFile = 1 << 20;

class FreeFormatReader {
 public:
  // Reads the whole file; a file that cannot be opened or read, that is not a
  // regular file (a named pipe, a device, a directory; a symbolic link counts
  // as what it points to) or that holds more than kLargestInputFile bytes is
  // an error naming it by `displayName` (by default its file name).
  static FreeFormatReader Open(const std::filesystem::path& path, std::string displayName = {});
  FreeFormatReader(std::string displayName, std::string text);

  // One read statement: int values are 32-bit integers, double values reals,
  // float values reals rounded to single precision on input. A
  // std::optional<int> is a whole number taken only when the line of the
  // value before it holds another value (else it is left empty).
  template <typename... Values>
  void Read(Values&... values) {
    StartStatement();
    (Take(values), ...);
    EndStatement();
  }

  const std::string& FileName() const { return name_; }
  // The line of the value at `index` (from 0) of the last read statement, for
  // messages about a value that was read well but means nothing.
  int ValueLine(std::size_t index) const { return index < valueLines_.size() ? valueLines_[index] : line_; }
  // Whether another read statement would find a line to start on.
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  void StartStatement();
  void EndStatement();
  void RefuseDecimalCommas();
  std::string_view NextItem();
  void Take(int& value);
  void Take(std::optional<int>& value);
  void Take(double& value);
  void Take(float& value);
  template <typename Real>
  Real TakeReal(const char* range);
  [[noreturn]] void Fail(std::string_view item, std::string_view what) const;

  std::string name_;
  std::string text_;
  std::size_t pos_ = 0;  // next character to look at
  int line_ = 1;         // line of text_[pos_]
  int itemLine_ = 1;     // line of the last item taken
  bool pendingComma_ = false;
  bool readReal_ = false;        // the statement has read a real
  std::vector<int> valueLines_;  // the line of each value of the statement
};

}  // namespace engines
