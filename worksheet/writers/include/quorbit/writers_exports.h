// File writers and text builders: a range as TAB-separated text, one text
// file per row of a two-column range, an XML text from a table, the data file
// of the Exhibit timeline viewer (JSON) and the HTML page that shows it.
//
// Files are written where the caller names them (the FileName arguments and,
// for dRangeToFiles, the second column); nothing else in the data changes the
// path. Text files end every line with CR LF. A call from a cell writes a
// file only with the user's allowance (file_write_permission.h); dJson then
// gives "Error saving JSON: " and the reason instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// The address that serves the timeline viewer's scripts.
inline constexpr std::string_view kViewerBase = "https://api.simile-widgets.org";

// "<" ">" "&" and the double quote as entities; the backslash and characters
// 160-255 as "&#" + code + ";"; the rest copied.
std::string XmlEscape(std::string_view text);
// The number in decimal, with a "0" in front when it has one digit.
std::string TwoDigits(int n);
// A date serial as year-month-dayThour:minute:secondZ (the year not padded,
// the local time unchanged).
std::string FormatIsoDateTime(double serial);
// The text without its trailing run of c.
std::string TrimTrailingChar(std::string_view text, char c);
// The quoted, escaped text of one cell (dates in the ISO form).
std::string JsonValueText(const HostValue& cell);
// The XML text of a table array whose first row holds the headings.
std::string TableToXml(const HostValue& table, std::string_view root, std::string_view row);
// The lines of the timeline viewer's data file from a table with a heading row.
std::vector<std::string> JsonLines(const HostValue& table, std::int32_t rows, std::int32_t cols);
// The lines of the timeline page.
std::vector<std::string> TimelineLines(std::string_view title, std::string_view start, std::string_view end,
                                       std::string_view colourKey);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);
// Creates or truncates the file and writes the text; throws
// std::runtime_error with the system's reason on failure.
void SaveText(const std::string& fileName, std::string_view text);

// The range's cells as text, a TAB after every cell and CR LF after every
// row, into FileName; failures in a message box. Always 0.
QUORBIT_EXPORT std::int32_t dExportRange(const HostValue& range, const char* fileName);
// For each row of a two-column range: the first cell's text into the file
// named by the second (an existing file only after the user says Yes). -1
// when a file was written, else 0.
QUORBIT_EXPORT std::int32_t dRangeToFiles(const HostValue& range);
QUORBIT_EXPORT void dXML(HostValue& result, const HostValue& table, const HostValue& root, const HostValue& row);
QUORBIT_EXPORT void dJson(HostValue& result, const HostValue& table, const char* fileName);
QUORBIT_EXPORT void dTimeline(HostValue& result, const char* fileName, const char* title, const char* start,
                              const char* end, const char* colourKey);

}  // namespace quorbit
