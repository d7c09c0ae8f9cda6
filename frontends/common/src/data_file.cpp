/*
 * Writes and reads the plain-text files of numbers that pass between a front-end and an engine.
 * DataLine builds one line by appending item texts, each number followed by a blank, and
 * DataFileText ends each line with "\r\n"; WriteDataFile then puts the whole text on disk in one
 * binary write. DataReader holds a file's whole text in memory and hands out items one at a time,
 * counting them so that each failure message names the file and the item. Failures surface as
 * DataFileError carrying a sentence meant for the user.
 */
#include "frontends/data_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "frontends/number_text.h"
#include "platform/number_text.h"

namespace frontends {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

}  // namespace

// Builds a place name for messages: the quoted file name, then its folder, made absolute against
// the current directory when the path is relative. Example: "out.dat" read from /home/u gives
// "\"out.dat\" in the folder \"/home/u\"".
std::string FileInFolder(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path folder = file.parent_path();
  if (file.is_relative()) {
    const std::filesystem::path current = std::filesystem::current_path(ec);
    // If the current directory cannot be found, the relative folder is kept as it is; when that
    // folder is empty, only the quoted name is returned.
    folder = ec ? folder : (current / folder).lexically_normal();
  }
  std::string name = Quoted(file.filename());
  if (folder.empty()) return name;
  // lexically_normal keeps a trailing separator after "a/."; the folder's own name is wanted.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return name + " in the folder " + Quoted(folder);
}

namespace {

// Reads errno at the moment of the call, so it must follow the failing stream operation.
std::string SystemReason() { return std::strerror(errno); }

}  // namespace

// NaN and infinities throw; any other value gets PictureText's text plus a blank that separates it
// from the next item.
std::string DataNumberText(double v) {
  if (!std::isfinite(v)) throw DataFileError("a value that is not a finite number cannot be written");
  return PictureText(v) + " ";
}

// A value that is not negative gets a leading blank where a minus sign would go: 5 gives " 5 " and
// -5 gives "-5 ".
std::string DataIntegerText(std::int64_t v) { return (v < 0 ? "" : " ") + std::to_string(v) + " "; }

DataLine& DataLine::Number(double v) {
  items_ += DataNumberText(v);
  return *this;
}

// An empty optional adds nothing at all, so the line ends up with one item fewer rather than a
// placeholder.
DataLine& DataLine::Number(std::optional<double> v) {
  if (v) Number(*v);
  return *this;
}

DataLine& DataLine::Integer(std::int64_t v) {
  items_ += DataIntegerText(v);
  return *this;
}

DataLine& DataLine::Text(std::string_view text) {
  items_ += text;
  return *this;
}

// The gap is placed between every two items, Empty ones included. Example: {1, Empty, 2} with gap
// "," gives " 1 ,, 2 ", which DataReader reads back as "1", an empty item, then "2".
DataLine DataRecord(std::initializer_list<DataItem> items, std::string_view gap) {
  DataLine line;
  bool first = true;
  for (const DataItem& item : items) {
    if (!first) line.Text(gap);
    first = false;
    switch (item.kind) {
      case DataItem::Kind::Integer: line.Integer(item.integer); break;
      case DataItem::Kind::Number: line.Number(item.number); break;
      case DataItem::Kind::Empty: break;
    }
  }
  return line;
}

// The line end is always "\r\n", whatever the platform, because the file is written in binary
// mode.
DataFileText& DataFileText::Line(const DataLine& line) {
  text_ += line.Items();
  text_ += "\r\n";
  return *this;
}

void WriteDataFile(const std::filesystem::path& path, std::string_view text) {
  // Binary mode writes "\r\n" unchanged, and trunc discards any earlier content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw DataFileError("could not create " + FileInFolder(path) + ": " + SystemReason());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // close flushes the stream, so checking after it catches a failure that only shows up on the
  // flush.
  out.close();
  if (!out) throw DataFileError("could not write " + FileInFolder(path) + ": " + SystemReason());
}

std::string ReadDataFileText(const std::filesystem::path& path) {
  std::error_code ec;
  // A folder is reported in its own words; the error_code keeps a failing check from throwing and
  // leaves the decision to the open below.
  if (std::filesystem::is_directory(path, ec)) throw DataFileError(Quoted(path) + " is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataFileError("could not open " + FileInFolder(path) + ": " + SystemReason());
  // The whole file is read at once; bad() tells a real read failure apart from simply reaching the
  // end.
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw DataFileError("could not read " + Quoted(path));
  return text;
}

// Parses with default-constructed platform::NumberSymbols and returns empty when the item is not a
// number.
std::optional<double> ParseDataNumber(std::string_view item) {
  return platform::ParseNumber(item, platform::NumberSymbols{});
}

// The file is read completely at construction and a failure throws, so a constructed reader always
// holds text.
DataReader::DataReader(const std::filesystem::path& path) : name_(path.string()), text_(ReadDataFileText(path)) {}

DataReader::DataReader(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}

// Line ends count as blanks, so items may be spread over lines in any way.
void DataReader::SkipToItem() {
  while (pos_ < text_.size() && (IsBlank(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
}

// Not const, because it moves past separators so that the next ReadItem starts right at an item.
bool DataReader::AtEnd() {
  SkipToItem();
  return pos_ >= text_.size();
}

void DataReader::Fail(const std::string& what) const { throw DataFileError("\"" + name_ + "\" " + what); }

// An item runs up to the next comma, blank or line end. Example: "1.5, 2\r\n3" yields "1.5", "2"
// and "3". A comma met right after a previous item's comma yields an empty item.
std::string DataReader::ReadItem() {
  SkipToItem();
  if (pos_ >= text_.size()) {
    Fail("ends after " + std::to_string(itemsRead_) + (itemsRead_ == 1 ? " item" : " items") +
         ", before all expected items");
  }
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !IsBlank(text_[pos_]) && !IsLineEnd(text_[pos_])) ++pos_;
  std::string item = text_.substr(start, pos_ - start);
  // Blanks after the item, then at most one comma, belong to this item's end.
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
  // Empty items are counted as well; after the increment the count is the item's 1-based position,
  // which the messages use.
  ++itemsRead_;
  return item;
}

double DataReader::ReadDouble() {
  const std::string item = ReadItem();
  const std::optional<double> v = ParseDataNumber(item);
  if (!v) Fail("holds \"" + item + "\" where a number was expected (item " + std::to_string(itemsRead_) + ")");
  return *v;
}

std::int32_t DataReader::ReadInt32() {
  // nearbyint rounds in the current rounding mode, by default to nearest with ties to even, so 2.5
  // gives 2. The range is checked on the double because casting an out-of-range value is
  // undefined.
  const double v = std::nearbyint(ReadDouble());
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail("holds a count out of range (item " + std::to_string(itemsRead_) + ")");
  return static_cast<std::int32_t>(v);
}

// An item that is not a number is still consumed and yields empty, so callers can step over text
// items.
std::optional<double> DataReader::ReadNumberOrText() { return ParseDataNumber(ReadItem()); }

}  // namespace frontends
