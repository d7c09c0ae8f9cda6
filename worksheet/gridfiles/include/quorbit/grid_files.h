// Grid-file tools. Grid ASCII files are texts of a few header lines that
// begin with a keyword ("ncols 4", "NODATA_value -9999") followed by one line
// of blank-separated values per grid row.
//
//  - filter_grid asks for a grid file and copies it to the same name with the
//    extension ".txt", every number of its data rows that lies in [Lo, Hi]
//    replaced by a given value; it reports in message boxes.
//  - delaminate asks for a grid file and writes the cells of every grid file
//    of that folder with the same extension side by side into "comma.txt"
//    there: one column per file, one line per cell, cells that are no-data in
//    every file left out. It reports in its result.
//
// Files are outside input: malformed text is never an error (fields that are
// not numbers are never replaced, lines that are not data rows are skipped);
// a file that cannot be read or written is reported, never raised.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_services.h"
#include "quorbit/export.h"
#include "quorbit/host_value.h"

namespace quorbit {

// ---- number texts and fields ---------------------------------------------------

// True when the whole text reads as a number: leading blanks, an optional
// sign, digits with an optional "." and fraction digits (the point in every
// locale), an optional exponent ("E" or "e", an optional sign, digits).
// "." alone reads as 0; a sign alone, a trailing blank or the empty text
// fails. The value (infinite beyond the double range) goes to *value.
bool IsNumberText(std::string_view text, double* value = nullptr);

// The line cut at every single blank: a run of n blanks gives n - 1 empty
// fields, a blank at the start an empty first field, a blank at the end no
// field, and an empty line no field.
std::vector<std::string> SplitFields(std::string_view line);

// The fields joined with one blank; a field holding a blank, a control
// character (codes 1-31) or a double quote is written inside double quotes
// with its quotes doubled; a single empty field is written as "".
std::string JoinFields(const std::vector<std::string>& fields);

// A number as grid files write it: general format (up to 15 significant
// digits), always with a point.
std::string GridNumberText(double v);

// Reads one line ended by LF, CR LF or CR (the last line may lack its end).
// False at the end of the input.
bool ReadGridLine(std::istream& in, std::string& line);

// ---- filter_grid ------------------------------------------------------------------

inline constexpr std::string_view kGridFilter = "GridASCII files|*.asc;*.txt";
inline constexpr std::string_view kFilterCaption = "Grid ASCII filter";

// The path without its extension (from the last "." after the last "/"),
// followed by ".txt".
std::string FilteredGridName(std::string_view path);

// A line with more than four fields is a data row: each field that is a
// number within [lo, hi] becomes the replacement text. Other lines keep their
// fields. The fields are joined again by JoinFields.
std::string FilterGridLine(std::string_view line, double lo, double hi, std::string_view replacement);

// The whole tool: dialog, copy and messages.
void FilterGrid(platform::ui::UiServices& ui, double lo, double hi, double replacement);

// ---- delaminate -------------------------------------------------------------------

// A path's folder (with its trailing "/", empty when it has none), name
// without extension, and extension with its point (empty when none).
struct GridPath {
  std::string folder;
  std::string name;
  std::string extension;
};
GridPath SplitGridPath(std::string_view path);

// A trimmed line (no blanks or control characters at its ends) is a data row
// when it begins with a number: a digit, or a sign and/or a point followed by
// a digit ("-9999 1 2" and ".5 1" are rows, "ncols 4" and "-" are not).
bool IsDataRow(std::string_view trimmedLine);

// The cells of one grid file in row order: the blank-separated values of its
// data rows, trimmed, empty fields left out.
std::vector<std::string> ReadGridCells(std::istream& in);

// The names of the plain files of `folder` whose names end in `extension`
// (ASCII case ignored; every file when it is empty), in name order. Folders,
// hidden files (names beginning with "."), read-only files (no owner write
// permission) and anything else that is not a regular file are not listed.
std::vector<std::string> ListGridFiles(const std::string& folder, const std::string& extension);

// "comma.txt": the names, each followed by "," but the last; then for each
// cell k of the first file one line of the files' cells k separated by ","
// (a file without cell k, or whose cell k is the no-data text, gives an
// empty field), left out when every field is empty. Lines end in CR LF.
void WriteCommaTable(std::ostream& out, const std::vector<std::string>& names,
                     const std::vector<std::vector<std::string>>& cells, std::string_view noDataText);

// The whole tool: the column [1..n+1, 1..1] of texts (folder + "comma.txt",
// then folder + each file's name + ".txt"), "No files" when the dialog was
// cancelled or nothing was listed, or an "Error: ..." text in one cell.
HostValue Delaminate(platform::ui::UiServices& ui, double noData);

// ---- exports --------------------------------------------------------------------

QUORBIT_EXPORT void filter_grid(double lo, double hi, double replacement);
QUORBIT_EXPORT void delaminate(HostValue& result, double noData);

}  // namespace quorbit
