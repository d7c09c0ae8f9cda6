/*
 * Turns worksheet tables into text (TAB-separated cells, XML, the lines of a JSON data file and an
 * HTML timeline page) and writes that text to files. Cell text goes through FileCellText, so
 * numbers and dates read the same in every locale; JsonValueText and TableToXml build on it. Every
 * file write passes through PermittedFileWrite and then SaveText, which writes the whole text
 * atomically and rethrows a failure as LibraryError. dExportRange and dRangeToFiles run under
 * RunHandled and show failures in a message box, while dJson and dTimeline catch save failures and
 * put the reason in their result cell. The loops over rows report progress under the kWriting
 * caption.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/markup_text.h"
#include "platform/number_text.h"
#include "platform/text_grid.h"
#include "platform/ui/ui_services.h"
#include "platform/user_formats.h"
#include "quorbit/file_write_permission.h"
#include "quorbit/host_conversions.h"
#include "quorbit/services.h"
#include "quorbit/writers_exports.h"

namespace quorbit {

namespace {

// The line ending of every text built here, the last line included.
constexpr std::string_view kCrLf = "\r\n";
constexpr const char* kWriting = "Ravellon: Writing";

// The failure handler of dExportRange and dRangeToFiles. It only prefixes the message and offers a
// single OK button.
void ShowLibraryError(const std::string& message) {
  Ui().MessageBox("Error in Quorbit.DLL: " + message, "Quorbit", platform::ui::Icon::Error, platform::ui::Buttons::Ok);
}

// Every line break (CR LF, CR or LF) as CR LF.
std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  // Each lone CR or LF grows by one byte, so a little slack is reserved.
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // A CR followed by LF consumes the LF too, so "a\r\nb" stays one break and does not become
      // two, while "a\nb" and "a\rb" both become "a\r\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kCrLf;
    } else if (c == '\n') {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsTwoDimensional(const HostValue& v) { return v.IsArray() && v.AsArray().Dimensions() == 2; }

}  // namespace

std::string XmlEscape(std::string_view text) { return platform::XmlText(text); }

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() == 1 ? "0" + s : s;
}

std::string FormatIsoDateTime(double serial) {
  // NaN, infinities and serials beyond 3e6 days are rejected before any date arithmetic.
  if (!std::isfinite(serial) || std::fabs(serial) > 3e6) throw HostError("Date is out of range");
  // The day is the whole part; the time is the fraction's size, also before
  // 30 December 1899 (-1.25 is 29 December, 06:00).
  double day = std::trunc(serial);
  // The fraction's magnitude gives the time, so -1.25 has day -1 and 0.25 of a day, which is
  // 21600000 ms or 06:00:00.
  long long ms = std::llround(std::fabs(serial - day) * 86400000.0);
  // For example, 1.9999999999 rounds to 86400000 ms and is clamped to 86399000, which prints as
  // 23:59:59.
  if (ms >= 86400000) ms = 86400000 - 1000;  // rounding never carries into the next day
  const platform::CivilDate date = platform::DateOfSerialDay(static_cast<long long>(day));
  // Any milliseconds left over are dropped, not rounded, so 0.75 prints as 18:00:00.
  const long long seconds = ms / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%d-%s-%sT%s:%s:%sZ", date.year, TwoDigits(date.month).c_str(),
                TwoDigits(date.day).c_str(), TwoDigits(static_cast<int>(seconds / 3600)).c_str(),
                TwoDigits(static_cast<int>(seconds / 60 % 60)).c_str(),
                TwoDigits(static_cast<int>(seconds % 60)).c_str());
  return text;
}

// For example, "a,," with ',' gives "a", and a text made only of c gives "".
std::string TrimTrailingChar(std::string_view text, char c) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == c) --n;
  return std::string(text.substr(0, n));
}

// A cell's text in a file, the same in every locale: numbers in the general
// format with a decimal point, dates as ISO dates, everything else as its
// text.
std::string FileCellText(const HostValue& cell) {
  switch (cell.Type()) {
    case kVarSingle:
    case kVarDouble:
    case kVarCurrency: {
      const double v = NumericValue(cell);
      // The minus sign is written here when the sign bit is set, and only for a nonzero value, so
      // -0.0 prints without one.
      return (std::signbit(v) && v != 0 ? "-" : "") + platform::GeneralMagnitudeText(v, ".", true);
    }
    case kVarDate: return FormatIsoDateTime(cell.AsDate());
    // A nested variant is formatted by the rules of the value it holds.
    case kVarVariant: return FileCellText(cell.AsNested());
    default: return HostValueToText(cell);
  }
}

// The result is always quoted, so an empty cell gives "\"\"", the text JsonLines tests for to skip
// a cell.
std::string JsonValueText(const HostValue& cell) { return "\"" + platform::JsonStringText(FileCellText(cell)) + "\""; }

std::string TableToXml(const HostValue& table, std::string_view root, std::string_view row) {
  // The root and row names are made valid XML names, just as the headings are.
  const std::string rootName = platform::XmlName(root);
  const std::string rowName = platform::XmlName(row);
  std::string s = "<" + rootName + ">" + std::string(kCrLf);
  if (!IsTwoDimensional(table)) return s;
  const HostArray& a = table.AsArray();
  // The upper bounds serve as counts, because the loops run from 1.
  const std::int32_t rows = a.Bound(1).upper;
  const std::int32_t cols = a.Bound(2).upper;
  // Headings as attribute names: made valid, and kept apart when two come
  // out the same (the later one gets "_" and its column number).
  std::vector<std::string> names(static_cast<std::size_t>(cols) + 1);
  for (std::int32_t j = 1; j <= cols; ++j) {
    std::string name = platform::XmlName(HostValueToText(a.Get(1, j)));
    // With the headings "a", "b" and "a", the attribute names come out as "a", "b" and "a_3".
    if (std::find(names.begin(), names.end(), name) != names.end()) name += "_" + std::to_string(j);
    names[j] = std::move(name);
  }
  ProgressReport progress(kWriting, rows);
  // Row 1 holds the headings, so data rows start at 2, and that is also where the progress steps
  // start.
  for (std::int32_t i = 2; i <= rows; ++i) {
    progress.Step(i);
    s += "<" + rowName;
    // Every cell becomes an attribute, including an empty one, which gives name="".
    for (std::int32_t j = 1; j <= cols; ++j) s += " " + names[j] + "=\"" + XmlEscape(FileCellText(a.Get(i, j))) + "\"";
    s += "></" + rowName + ">" + std::string(kCrLf);
  }
  s += "</" + rootName + ">";
  return s;
}

std::vector<std::string> JsonLines(const HostValue& table, std::int32_t rows, std::int32_t cols) {
  const HostArray& a = table.AsArray();
  // Index 0 is unused, so keys[c] lines up with the 1-based column.
  std::vector<std::string> keys(static_cast<std::size_t>(cols) + 1);
  for (std::int32_t j = 1; j <= cols; ++j) {
    std::string heading = HostValueToText(a.Get(1, j));
    // Spaces become underscores, so "start date" becomes the key "start_date".
    for (char& ch : heading)
      if (ch == ' ') ch = '_';
    keys[j] = "\"" + platform::JsonStringText(heading) + "\"";
  }
  std::vector<std::string> lines{"{ items: ["};
  // Strips trailing commas from the last line pushed, so the last property of an item is not
  // followed by a comma.
  auto trimLast = [&lines] { lines.back() = TrimTrailingChar(lines.back(), ','); };
  ProgressReport progress(kWriting, rows);
  for (std::int32_t r = 2; r <= rows; ++r) {
    progress.Step(r);
    // The id counts the data rows, so the first data row has id 1.
    lines.push_back("{ id: " + std::to_string(r - 1) + ",");
    for (std::int32_t c = 1; c <= cols; ++c) {
      const std::string value = JsonValueText(a.Get(r, c));
      // Cells whose text is empty are left out. When the last column is empty, the comma on the
      // previous property is removed, so with cells "a", "b" and "" the line "k2: b," becomes "k2:
      // b". If every cell is empty, "{ id: 1," becomes "{ id: 1".
      if (value != "\"\"") {
        lines.push_back(keys[c] + ": " + value + (c < cols ? "," : ""));
      } else if (c == cols) {
        trimLast();
      }
    }
    // Every item except the last ends with "},". The last one ends with "}" so the array has no
    // trailing comma.
    if (r < rows) {
      lines.push_back("},");
    } else {
      trimLast();
      lines.push_back("}");
    }
  }
  lines.push_back("]}");
  return lines;
}

std::vector<std::string> TimelineLines(std::string_view title, std::string_view start, std::string_view end,
                                       std::string_view colourKey) {
  const std::string base(kViewerBase);
  auto script = [&base](const char* path) {
    return "<script src=\"" + base + path + "\" type=\"text/javascript\"></script>";
  };
  std::vector<std::string> lines{
      "<!-- saved from url=(0013)about:internet -->",
      "<html><head><title>" + platform::HtmlText(title) + "</title>",
      "<link href=\"data.js\" type=\"application/json\" rel=\"exhibit/data\" />",
      script("/exhibit/api-2.0/exhibit-api.js"),
      script("/exhibit/extensions-2.0/time/time-extension.js"),
      "</head><body><h1>" + platform::HtmlText(title) + "</h1>",
      "<div ex:role=\"view\" ex:viewClass=\"Timeline\" ex:start=\"." + platform::HtmlText(start) + "\"",
  };
  // The end and colour-key attributes are written only when they are given. The start is always
  // written, each value is prefixed with ".", and all of them are HTML-escaped.
  if (!end.empty()) lines.push_back("ex:end=\"." + platform::HtmlText(end) + "\"");
  if (!colourKey.empty()) lines.push_back("ex:colorKey=\"." + platform::HtmlText(colourKey) + "\"");
  lines.push_back("> </div> </body> </html>");
  return lines;
}

// Every line gets CR LF, the last one included.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kCrLf;
  }
  return text;
}

// The whole text or nothing: the old file stays when the write fails, and
// the failure's message names the file and the reason.
void SaveText(const std::string& fileName, std::string_view text) {
  try {
    platform::WriteFileAtomically(fileName, text);
  } catch (const platform::FileWriteError& e) {
    // The failure is rethrown as LibraryError, so the RunHandled handlers and the catch blocks in
    // dJson and dTimeline see the file's name and the reason in its text.
    throw LibraryError(e.what());
  }
}

QUORBIT_EXPORT std::int32_t dExportRange(const HostValue& range, const char* fileName) {
  RunHandled(
      [&] {
        const HostValue value = BlockValue(range);
        // Rows and columns come from the range's own collections, not from the array's bounds.
        const std::int32_t rows = CollectionCount(range, member::kRows);
        const std::int32_t cols = CollectionCount(range, member::kColumns);
        platform::TextGrid grid;
        // A cell without a text (an error value) would leave the rest of the
        // grid empty: nothing is written then.
        CallProgress progress(kWriting);
        // A nonzero result means a cell could not be given a text, and the throw skips the file
        // write entirely.
        if (HostValueToGrid(value, rows, cols, false, grid) != 0)
          throw LibraryError("The range could not be converted to text");
        // The progress window closes before the file is written.
        progress.Close();
        const std::string name = ArgText(fileName);
        SaveText(PermittedFileWrite("dExportRange", name, false).string(), grid.TabText());
      },
      ShowLibraryError);
  // The result is 0 whether the write succeeded or failed, so failures are seen only in the
  // message box.
  return 0;
}

QUORBIT_EXPORT std::int32_t dRangeToFiles(const HostValue& range) {
  std::int32_t result = 0;
  RunHandled(
      [&] {
        const HostValue value = BlockValue(range);
        // A range without exactly two columns returns 0 and shows no message.
        if (CollectionCount(range, member::kColumns) != 2) return;
        const std::int32_t rows = CollectionCount(range, member::kRows);
        if (!IsTwoDimensional(value)) return;
        const HostArray& a = value.AsArray();
        ProgressReport progress(kWriting, rows);
        for (std::int32_t i = 1; i <= rows; ++i) {
          // The progress is 0-based here, so the first row reports position 0.
          progress.Step(i - 1);
          const std::string name = HostValueToText(a.Get(i, 2));
          // With an error code, exists() does not throw; a file it cannot check counts as absent
          // and is written without asking.
          std::error_code ec;
          // The question comes only when the file exists, and any answer but Yes skips that row
          // only.
          if (std::filesystem::exists(name, ec) &&
              Ui().MessageBox("File " + name + " exists! \n\r\n\rOverwrite it with a new version?", "Quorbit",
                              platform::ui::Icon::Warning, platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
            continue;
          // Line breaks are made CR LF and one more CR LF ends the file.
          SaveText(PermittedFileWrite("dRangeToFiles", name, false).string(),
                   NormaliseLineBreaks(HostValueToText(a.Get(i, 1))) + std::string(kCrLf));
          // The result stays -1 once any row has been written.
          result = -1;
        }
      },
      [&](const std::string& message) {
        // A failure resets the result to 0, even after earlier rows were written.
        result = 0;
        ShowLibraryError(message);
      });
  return result;
}

QUORBIT_EXPORT void dXML(HostValue& result, const HostValue& table, const HostValue& root, const HostValue& row) {
  Unhandled([&] {
    HostValue array;
    std::int32_t rows = 0, cols = 0;
    // When the table cannot be converted, the result is left as the caller passed it.
    if (!RangeToHostValueArray(table, array, rows, cols)) return;
    result = SingleCell(HostValue::Text(TableToXml(array, HostValueToText(root), HostValueToText(row))));
  });
}

QUORBIT_EXPORT void dJson(HostValue& result, const HostValue& table, const char* fileName) {
  Unhandled([&] {
    // The result is set to an empty cell first, so each early return below leaves it empty.
    result = SingleCell(HostValue::Empty());
    HostValue array;
    std::int32_t rows = 0, cols = 0;
    if (!RangeToHostValueArray(table, array, rows, cols) || !IsTwoDimensional(array)) return;
    // The array's bounds replace the counts that the conversion reported.
    rows = array.AsArray().Bound(1).upper;
    cols = array.AsArray().Bound(2).upper;
    // A table with only its heading row produces nothing.
    if (rows < 2) return;
    const std::string text = JoinLines(JsonLines(array, rows, cols));
    const std::string name = ArgText(fileName);
    // With no file name, the JSON text itself is returned in the cell and nothing is written.
    if (name.empty()) {
      result = SingleCell(HostValue::Text(text));
      return;
    }
    try {
      // A refusal from PermittedFileWrite, as well as a failed write, ends in the catch below and
      // becomes the text of the result.
      SaveText(PermittedFileWrite("dJson", name, true).string(), text);
      result = SingleCell(HostValue::Text("Saved JSON to file " + name));
    } catch (...) {
      result = SingleCell(HostValue::Text("Error saving JSON: " + ExceptionText(std::current_exception())));
    }
  });
}

QUORBIT_EXPORT void dTimeline(HostValue& result, const char* fileName, const char* title, const char* start,
                              const char* end, const char* colourKey) {
  const std::string name = ArgText(fileName);
  const std::string text = JoinLines(TimelineLines(ArgText(title), ArgText(start), ArgText(end), ArgText(colourKey)));
  try {
    // The page is written to the given name even when that name is empty; any failure becomes the
    // text of the result.
    SaveText(PermittedFileWrite("dTimeline", name, false).string(), text);
    result = SingleCell(HostValue::Text("Saved Timeline to :" + name));
  } catch (...) {
    result = SingleCell(HostValue::Text("Error saving Timeline: " + ExceptionText(std::current_exception())));
  }
}

}  // namespace quorbit
