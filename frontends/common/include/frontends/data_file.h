// Engine data files: writing the engines' input files and reading their output.
//
// Input files: each line is a list of items written one after the other and
// ends with CR LF. A numeric item is one blank for the sign of a number that is
// not negative (or its minus sign), the number in the general format of
// number_text.h with a period whatever the user's locale and no digit before
// the period below 1, and one trailing blank: 0.95 -> " .95 ", -1 -> "-1 ",
// 0.0005 -> " 5E-04 ". Text items (the separators "   " and "  ") are written
// unchanged; an item without a value writes nothing.
//
// Output files: items in order from the start; blanks and line ends before an
// item are skipped; an item ends at a comma, a blank or a line end; numbers use
// a period and may carry an exponent (ParseDataNumber). Every failure (missing
// file, too few items, an item that is not a number) throws DataFileError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace frontends {

// A data file that cannot be written or read as expected; what() names the
// file and the problem.
class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file and the folder it is in, for messages: "\"hinput.txt\" in the
// folder \"/home/ann/survey\"" (a bare name lies in the current folder).
std::string FileInFolder(const std::filesystem::path& file);

// The separators between items.
inline constexpr std::string_view kGap3 = "   ";
inline constexpr std::string_view kGap2 = "  ";

// One numeric item as written: " .5 ", " 1 ", "-.5 ", " 30000 ".
std::string DataNumberText(double v);
std::string DataIntegerText(std::int64_t v);

// One line of an input file, built item by item.
class DataLine {
 public:
  DataLine& Number(double v);                 // throws DataFileError when not finite
  DataLine& Number(std::optional<double> v);  // nothing when it holds no value
  DataLine& Integer(std::int64_t v);
  DataLine& Text(std::string_view text);               // a separator, written unchanged
  const std::string& Items() const { return items_; }  // without the line end

 private:
  std::string items_;
};

// Items in order with `gap` between them (not before the first or after the
// last), as one line: DataRecord({0, 30000, 1000}) gives " 0     30000     1000 ".
struct DataItem {
  DataItem(int v) : kind(Kind::Integer), integer(v) {}
  DataItem(std::int64_t v) : kind(Kind::Integer), integer(v) {}
  DataItem(double v) : kind(Kind::Number), number(v) {}
  DataItem(std::optional<double> v) : kind(v ? Kind::Number : Kind::Empty), number(v.value_or(0)) {}
  enum class Kind { Integer, Number, Empty } kind;
  std::int64_t integer = 0;
  double number = 0;
};
DataLine DataRecord(std::initializer_list<DataItem> items, std::string_view gap = kGap3);

// The whole text of an input file.
class DataFileText {
 public:
  DataFileText& Line(const DataLine& line);  // appends its items and CR LF
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Creates or truncates `path` and writes `text` as it is; throws DataFileError.
void WriteDataFile(const std::filesystem::path& path, std::string_view text);

// The file's bytes exactly as stored (CR LF included); throws DataFileError.
std::string ReadDataFileText(const std::filesystem::path& path);

// Reads the items of an output file in order.
class DataReader {
 public:
  // Reads the whole file; throws DataFileError when it cannot be opened.
  explicit DataReader(const std::filesystem::path& path);
  // Reads from text already in memory; `name` appears in messages.
  DataReader(std::string name, std::string text);

  // True when no item is left (only blanks and line ends remain).
  bool AtEnd();
  // The next item's text; throws when the file has no more items.
  std::string ReadItem();
  // The next item as a number; throws when missing or not a number.
  double ReadDouble();
  // The next item as a number rounded to an integer (halves to even); throws
  // when missing, not a number or outside the 32-bit range.
  std::int32_t ReadInt32();
  // The next item as a number when it is one, nothing when it is text; throws
  // only when the file has no more items.
  std::optional<double> ReadNumberOrText();

  const std::string& Name() const { return name_; }
  int ItemsRead() const { return itemsRead_; }

 private:
  void SkipToItem();
  [[noreturn]] void Fail(const std::string& what) const;

  std::string name_;
  std::string text_;
  std::size_t pos_ = 0;
  int itemsRead_ = 0;
};

// A numeric item: the platform's number rule with the C locale's symbols
// (platform::ParseNumber: a period, a sign, also the minus sign U+2212, an
// exponent); nothing for any other text, "inf", "nan" and a magnitude beyond
// the double range among them.
std::optional<double> ParseDataNumber(std::string_view item);

}  // namespace frontends
