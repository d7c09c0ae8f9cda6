/*
 * Implements the two grid tools and their helpers: lines are read with any of three line ends and
 * cut at single blanks, and numbers are recognised by a scanner of its own, so the point is the
 * decimal mark in every locale. filter_grid runs FilterGrid, then ReadGridLine and FilterGridLine
 * (SplitFields, IsNumberText, JoinFields) per line, and writes each line with CR LF into an atomic
 * file that is committed only after the whole input was read. delaminate runs Delaminate, then
 * ListGridFiles, ReadGridCells for each file and WriteCommaTable into memory, and then writes the
 * table in one piece. Both exported entry points catch every exception and report it in a message
 * box or an error text.
 */
#include "quorbit/grid_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/number_text.h"
#include "quorbit/services.h"

namespace quorbit {

namespace fs = std::filesystem;
using platform::ui::Buttons;
using platform::ui::Icon;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and control characters (codes 0-32) removed at both ends.
std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Only A-Z are folded, so comparisons are the same in every locale and other bytes compare as they
// are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  // Guards the subtraction below, which would wrap around for a longer suffix; an empty suffix
  // matches every text.
  if (suffix.size() > text.size()) return false;
  const std::string_view tail = text.substr(text.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(),
                    [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// Position of the extension's point in a path: the last "." after the last
// "/", or npos.
std::size_t ExtensionPoint(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // E.g. "/d/e.f/name": last dot at 4, last slash at 6, so npos; "/d/grid.asc" gives 7.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string_view::npos;
  return dot;
}

HostValue TextColumn(const std::vector<std::string>& texts) {
  // Rows are 1-based: row i + 1 of the single column holds texts[i].
  HostArray a = HostArray::HostValues(static_cast<std::int32_t>(texts.size()), 1);
  for (std::size_t i = 0; i < texts.size(); ++i) a.Set(static_cast<std::int32_t>(i + 1), 1, HostValue::Text(texts[i]));
  return HostValue::Array(std::move(a));
}

}  // namespace

// ---- number texts and fields ---------------------------------------------------

bool IsNumberText(std::string_view text, double* value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  // mantissa is where from_chars begins, just past the sign; digits counts the digits on both
  // sides of the point.
  const std::size_t mantissa = i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  bool point = false;
  if (i < n && text[i] == '.') {
    point = true;
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  // A text with neither digits nor a point, such as "-" or "e5", is no number; "." alone passes
  // and reads 0 because the conversion below is skipped when digits is 0.
  if (digits == 0 && !point) return false;
  bool negativeExponent = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    // The exponent's sign is kept so an out-of-range result can be told apart: "1e-999" becomes 0,
    // "1e999" infinity.
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    std::size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // Anything left over, such as a trailing blank or the second point of "1.2.3", fails the whole
  // text.
  if (i != n) return false;
  if (value) {
    const bool negative = text[start] == '-';
    double v = 0;
    if (digits > 0) {
      // from_chars reads no "+" and no sign at all here: the sign is ours.
      const char* first = text.data() + mantissa;
      // std::from_chars ignores the locale, so "0.5" reads 0.5 even where the comma is the decimal
      // mark.
      const auto [ptr, ec] = std::from_chars(first, text.data() + n, v);
      if (ec == std::errc::result_out_of_range) {
        v = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
      } else if (ec != std::errc() || ptr != text.data() + n) {
        v = 0;  // a mantissa without digits before its exponent (".e5")
      }
    }
    *value = negative ? -v : v;
  }
  return true;
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  // Each blank closes a field, so "a   b" gives "a", "", "", "b"; the next search starts just past
  // the last blank.
  for (std::size_t blank = line.find(' '); blank != std::string_view::npos; blank = line.find(' ', pos)) {
    fields.emplace_back(line.substr(pos, blank - pos));
    pos = blank + 1;
  }
  // Text after the last blank becomes a field only when it is not empty, so a trailing blank adds
  // nothing and "a  " gives "a" and one empty field.
  if (pos < line.size()) fields.emplace_back(line.substr(pos));
  return fields;
}

std::string JoinFields(const std::vector<std::string>& fields) {
  // Without this, one empty field would join to an empty line, which SplitFields reads back as no
  // field at all; " " splits to one empty field and is written as two quotes.
  if (fields.size() == 1 && fields[0].empty()) return "\"\"";
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += ' ';
    const std::string& f = fields[k];
    // Tabs and quotes can stand inside a field from SplitFields; such a field is quoted, so
    // say"hi" becomes "say""hi""".
    const bool quote = std::any_of(f.begin(), f.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u == ' ' || u == '"' || (u >= 1 && u <= 31);
    });
    if (!quote) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line;
}

// Default NumberSymbols instead of the user's locale, so the text has a point even under a German
// locale, as the tests expect.
std::string GridNumberText(double v) { return platform::StandardText(v, platform::NumberSymbols{}); }

bool ReadGridLine(std::istream& in, std::string& line) {
  line.clear();
  // Reading from the buffer directly lets a lone CR end a line as well as LF; the stream's own
  // flags change only through the eofbit set below.
  std::streambuf* sb = in.rdbuf();
  using Traits = std::char_traits<char>;
  // A stream without a buffer counts as ended.
  int c = sb ? sb->sbumpc() : Traits::eof();
  // The end is reported only when no character at all was read, so a last line without its end is
  // still returned and a final line end adds no empty line.
  if (c == Traits::eof()) {
    in.setstate(std::ios::eofbit);
    return false;
  }
  while (c != Traits::eof() && c != '\n' && c != '\r') {
    line.push_back(static_cast<char>(c));
    c = sb->sbumpc();
  }
  // Only an LF right after a CR is taken with it, so CR LF is one end, while LF CR leaves an empty
  // line between.
  if (c == '\r' && sb->sgetc() == '\n') sb->sbumpc();
  return true;
}

// ---- filter_grid ------------------------------------------------------------------

std::string FilteredGridName(std::string_view path) {
  const std::size_t dot = ExtensionPoint(path);
  // With no extension the whole path is kept: "/d/e.f/name" gives "/d/e.f/name.txt"; a ".txt" grid
  // gives its own name, which FilterGrid then refuses as existing.
  return std::string(path.substr(0, dot)) + ".txt";
}

std::string FilterGridLine(std::string_view line, double lo, double hi, std::string_view replacement) {
  std::vector<std::string> fields = SplitFields(line);
  // Four fields or fewer count as a header line; fields are counted after splitting at single
  // blanks, so "NODATA_value    5" with four blanks has five fields and its 5 is replaced.
  if (fields.size() > 4) {
    for (std::string& f : fields) {
      double v = 0;
      // Fields that are not numbers, such as "0,5" or "1x", stay; with lo above hi or a NaN bound
      // no value passes both comparisons.
      if (IsNumberText(f, &v) && lo <= v && v <= hi) f = replacement;
    }
  }
  return JoinFields(fields);
}

void FilterGrid(platform::ui::UiServices& ui, double lo, double hi, double replacement) {
  // A NaN or an infinity would be written into every matching cell of the
  // copy, where no grid reader takes it for a value: refused before a file is
  // even asked for.
  if (!std::isfinite(replacement)) {
    ui.MessageBox("The replacement value must be a finite number; no grid was filtered.", kFilterCaption, Icon::Error,
                  Buttons::Ok);
    return;
  }
  const auto chosen = ui.OpenFileName({"", std::string(kGridFilter), ""});
  // A cancelled dialog ends the tool without any message.
  if (!chosen) return;
  const std::string output = FilteredGridName(*chosen);
  auto fail = [&](const std::string& text) { ui.MessageBox(text, kFilterCaption, Icon::Error, Buttons::Ok); };

  std::error_code ec;
  const fs::file_status existing = fs::status(output, ec);
  // Only a file in the output's place is refused here; a folder there is left to the write, which
  // reports it as not writable.
  if (fs::exists(existing) && !fs::is_directory(existing)) {
    fail("The file " + output + " already exists. You must remove the file before running the filter.");
    return;
  }
  const std::string unreadable = "The file " + *chosen + " could not be read.";
  const std::string unwritable = "The file " + output + " could not be written.";
  // A folder chosen as the grid is reported as unreadable before any stream is opened on it.
  if (fs::is_directory(*chosen, ec)) return fail(unreadable);
  std::ifstream in(*chosen, std::ios::binary);
  if (!in) return fail(unreadable);
  // Created only when it does not exist yet, so nothing is ever overwritten,
  // and put in place whole: a failed run leaves no half-written copy.
  const std::string replacementText = GridNumberText(replacement);
  try {
    platform::AtomicFile out(output, platform::ExistingFile::Keep);
    std::string line;
    // The progress in thousandths of the file read.
    const std::uintmax_t size = fs::file_size(*chosen, ec);
    ProgressReport progress("Ravellon: Filtering grid", 1000);
    while (ReadGridLine(in, line)) {
      // E.g. 500 of 2000 bytes read gives step 500 / 2000 * 1000 = 250.
      if (!ec && size > 0) progress.Step(static_cast<std::int64_t>(static_cast<double>(in.tellg()) / size * 1000));
      std::string filtered = FilterGridLine(line, lo, hi, replacementText);
      // Every line is written with CR LF whatever its own end, and a last line without an end
      // gains one.
      filtered += "\r\n";
      out.Write(filtered);
    }
    // A read error returns before Commit, so the copy is never put in place.
    if (in.bad()) return fail(unreadable);
    out.Commit();
  } catch (const platform::FileWriteError&) {
    return fail(unwritable);
  }
  ui.MessageBox("Filtered grid saved as: " + output, kFilterCaption, Icon::Information, Buttons::Ok);
}

// ---- delaminate -------------------------------------------------------------------

GridPath SplitGridPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // E.g. "/d/e.f/name.tar.asc": slash at 6, so the name starts at 7 and the folder is "/d/e.f/".
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = ExtensionPoint(path);
  GridPath p;
  p.folder = std::string(path.substr(0, nameStart));
  p.name =
      std::string(path.substr(nameStart, dot == std::string_view::npos ? std::string_view::npos : dot - nameStart));
  if (dot != std::string_view::npos) p.extension = std::string(path.substr(dot));
  return p;
}

bool IsDataRow(std::string_view line) {
  std::size_t i = 0;
  // One optional sign, then one optional point, then a digit: "-.5" passes, "." and "+x" do not;
  // anything may follow the first digit, so "5abc" is a data row.
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  if (i < line.size() && line[i] == '.') ++i;
  return i < line.size() && IsDigit(line[i]);
}

std::vector<std::string> ReadGridCells(std::istream& in) {
  std::vector<std::string> cells;
  std::string line;
  while (ReadGridLine(in, line)) {
    // Trimming lets indented rows such as "  10 -9999 12" begin with their number.
    const std::string_view row = Trim(line);
    if (!IsDataRow(row)) continue;
    // Cells are the values themselves: however many blanks stand between
    // them, cell k of one file is cell k of another.
    std::size_t pos = 0;
    while (pos < row.size()) {
      std::size_t blank = row.find(' ', pos);
      if (blank == std::string_view::npos) blank = row.size();
      // Each piece is trimmed again so a tab at its end goes; "3  4 5" yields 3, 4, 5 because the
      // empty piece between the two blanks is left out.
      const std::string_view cell = Trim(row.substr(pos, blank - pos));
      if (!cell.empty()) cells.emplace_back(cell);
      pos = blank + 1;
    }
  }
  return cells;
}

std::vector<std::string> ListGridFiles(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  // An empty folder means the current one; a folder that cannot be opened sets ec and nothing is
  // listed.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder),
                            fs::directory_options::skip_permission_denied, ec);
  // increment(ec) stops the listing at the first error and keeps what was found so far.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Hidden names are skipped before the extension test; an empty extension lets every other name
    // through.
    if (name.empty() || name[0] == '.' || !EndsWithIgnoringCase(name, extension)) continue;
    std::error_code statusError;
    // fs::status follows symbolic links, so a link to a writable regular file is listed under the
    // link's name.
    const fs::file_status st = fs::status(it->path(), statusError);
    if (statusError || !fs::is_regular_file(st)) continue;
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return LowerAscii(c); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [&](char x, char y) { return lower(x) < lower(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [&](char x, char y) { return lower(x) < lower(y); });
    // Names equal apart from case are ordered by their bytes, so "A.asc" comes before "a.asc";
    // otherwise ASCII case is ignored, so "b.asc" comes before "C.asc".
    return less || (!greater && a < b);
  });
  return names;
}

void WriteCommaTable(std::ostream& out, const std::vector<std::string>& names,
                     const std::vector<std::vector<std::string>>& cells, std::string_view noDataText) {
  for (std::size_t b = 0; b < names.size(); ++b) {
    // Each heading is the file name without extension, so "a.asc" heads its column as "a".
    out << SplitGridPath(names[b]).name;
    if (b + 1 < names.size()) out << ',';
  }
  out << "\r\n";
  // With no files only the heading line is written.
  if (cells.empty()) return;
  std::string line;
  // The first file's cell count sets the number of lines; cells of longer files beyond it are not
  // written.
  for (std::size_t k = 0; k < cells[0].size(); ++k) {
    line.clear();
    bool kept = false;
    for (std::size_t b = 0; b < cells.size(); ++b) {
      // A no-data or missing cell keeps its (empty) column.
      if (k < cells[b].size() && cells[b][k] != noDataText) {
        line += cells[b][k];
        kept = true;
      }
      // A comma is written after every column but the last, so a line for four files always has
      // three commas, e.g. ",10,20,".
      if (b + 1 < cells.size()) line += ',';
    }
    // A line is dropped only when every file's cell k is missing or no-data.
    if (kept) out << line << "\r\n";
  }
}

HostValue Delaminate(platform::ui::UiServices& ui, double noData) {
  // Cells are compared as texts, so the no-data value is written the way grid files write numbers,
  // with a point.
  const std::string noDataText = GridNumberText(noData);
  const HostValue noFiles = TextColumn({"No files"});
  const auto chosen = ui.OpenFileName({"", std::string(kGridFilter), ""});
  if (!chosen) return noFiles;
  const GridPath chosenPath = SplitGridPath(*chosen);
  const std::string& folder = chosenPath.folder;
  // The table goes into the chosen file's folder; an empty folder gives a relative "comma.txt".
  const std::string tablePath = folder + "comma.txt";

  // The table written last time is no grid: it is never read as one.
  std::vector<std::string> names = ListGridFiles(folder, chosenPath.extension);
  std::erase(names, std::string("comma.txt"));
  if (names.empty()) return noFiles;

  std::vector<std::vector<std::string>> cells;
  cells.reserve(names.size());
  ProgressReport progress("Ravellon: Delaminating grids",
                          static_cast<int>(std::min<std::size_t>(names.size(), INT32_MAX)));
  for (const std::string& name : names) {
    // The step is the number of files already read, 0 for the first.
    progress.Step(static_cast<std::int64_t>(cells.size()));
    std::ifstream in(folder + name, std::ios::binary);
    // The first file that cannot be opened or read ends the tool before any table is written.
    if (!in) return TextColumn({"Error: Can't read " + folder + name});
    cells.push_back(ReadGridCells(in));
    if (in.bad()) return TextColumn({"Error: Can't read " + folder + name});
  }

  // The whole table or nothing: a failed write keeps the old table.
  std::ostringstream table;
  WriteCommaTable(table, names, cells, noDataText);
  try {
    platform::WriteFileAtomically(tablePath, table.view());
  } catch (const platform::FileWriteError& e) {
    return TextColumn({"Error: Can't write " + tablePath + ": " + e.Reason()});
  }

  std::vector<std::string> result{tablePath};
  // One text per listed file: the folder, the name without extension, and ".txt".
  for (const std::string& name : names) result.push_back(folder + SplitGridPath(name).name + ".txt");
  return TextColumn(result);
}

// ---- exports --------------------------------------------------------------------

QUORBIT_EXPORT void filter_grid(double lo, double hi, double replacement) {
  const FloatingPointScope scope;  // comparisons with a NaN bound leave no flag with the caller
  try {
    FilterGrid(Ui(), lo, hi, replacement);
  } catch (...) {
    try {
      Ui().MessageBox("The grid could not be filtered: " + ExceptionText(std::current_exception()), kFilterCaption,
                      Icon::Error, Buttons::Ok);
    } catch (...) {}
  }
}

QUORBIT_EXPORT void delaminate(HostValue& result, double noData) {
  const FloatingPointScope scope;
  try {
    result = Delaminate(Ui(), noData);
  } catch (...) {
    // Any exception becomes a one-cell error column in result.
    result = TextColumn({"Error: " + ExceptionText(std::current_exception())});
  }
}

}  // namespace quorbit
