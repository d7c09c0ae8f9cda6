// Shared conversions and routines of the worksheet layer: host values to the
// numerical library's matrices, vectors and string lists and back, the result
// builders, the size limit of array results, small text and number helpers,
// the grid conversions, the temporary matrix file, and the three exports that
// only convert (RavError, dHideErrors, dStripSheetNames).
//
// Error convention: the converters (RangeTo...) never throw; they return
// false. MatrixToVariant and VectorToVariantColumn give the number 0 when
// building fails; VariantToGrid and GridToVariant return 999997. Everything
// else throws (HostError for a value that cannot be read or converted) and
// leaves the decision to the calling export's handler.
//
// A NaN or an infinity, in a cell or as a value, is not a number for the
// converters, VariantToExtended and IsNumericValue: a converter given one
// reports false, so that the export gives its error value.
//
// Arrays from the host are read from index 1 up to their upper bounds (their
// lower bounds are taken to be 1); CellCount, FillVariantArray, VariantMinMax
// and WriteMatrixTempFile walk both bounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numlib/matrices.h"
#include "platform/text_grid.h"
#include "quorbit/export.h"
#include "quorbit/host_object.h"
#include "quorbit/host_value.h"

namespace quorbit {

using extended = long double;
using numlib::TMatrix;
using numlib::TVector;
// A list of texts used from index 1 (index 0 stays empty).
using TStringVector = std::vector<std::string>;

// ---- the platform's conversions of one host value ------------------------------

// To an extended real without a type test: empty 0, finite numbers as they
// are, currency in units, a date as its serial, a Boolean 0 or -1, a text that
// is a number in the user's format as that number. Anything else (NaN and
// infinities too) throws HostError.
extended VariantToExtended(const HostValue& v);
// To a text: empty and null "", numbers in the general format with the user's
// decimal separator, dates in the user's short format, Booleans "True" and
// "False", texts as they are. Error values, objects and arrays throw HostError.
std::string VariantToText(const HostValue& v);

// ---- converters: host value to the numerical library ---------------------------

// A numeric scalar, a range, or an array of one dimension (a column) or two,
// into m[1..rows][1..cols]. A cell that is not a number (codes 2-5) stays 0
// and makes the result false; reading goes on. A range of one cell fails.
bool RangeToMatrix(const HostValue& value, TMatrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;
// The same into m[0..rows-1][0..cols-1]; arrays must have two dimensions; a
// numeric scalar fills m[0][0] and leaves rows and cols as the caller set them.
bool RangeToMatrix0(const HostValue& value, TMatrix& m, std::int32_t& rows, std::int32_t& cols) noexcept;
// A numeric scalar is copied (counts untouched); a range gives its Value (a
// single cell wrapped into [1..1, 1..1]); an array is copied cell by cell
// into a new array [1..rows, 1..cols] of host values.
bool RangeToVariantArray(const HostValue& value, HostValue& out, std::int32_t& rows, std::int32_t& cols) noexcept;
// A scalar (codes 2-8), a range or an array into v[1..n]: the first row when
// rows <= cols, else the first column; a one-dimensional array whole. Cells
// are converted by VariantToExtended; one that cannot be makes it false.
bool RangeToVector(const HostValue& value, TVector& v, std::int32_t& rows, std::int32_t& cols) noexcept;
// The same into v[0..n-1]; only codes 2-5 count as a scalar.
bool RangeToVector0(const HostValue& value, TVector& v, std::int32_t& rows, std::int32_t& cols) noexcept;
// The texts of a range's first column into s[1..rows]; any other value gives
// its own text as s[1].
bool RangeToStrings(const HostValue& value, TStringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept;
// A list of texts with the shapes and counts of RangeToVector into s[1..n]
// (cells converted by VariantToText).
bool RangeToTexts(const HostValue& value, TStringVector& s, std::int32_t& rows, std::int32_t& cols) noexcept;

// ---- result builders -------------------------------------------------------------

// [1..r, 1..c] of doubles from m[1..r][1..c]; the number 0 when that fails.
HostValue MatrixToVariant(const TMatrix& m, std::int32_t r, std::int32_t c) noexcept;
// [1..n, 1..1] of doubles from v[1..n]; the number 0 when that fails.
HostValue VectorToVariantColumn(const TVector& v, std::int32_t n) noexcept;
// Cell (i, j) of an existing array := v[(i-1) c + j], row by row.
void VectorToVariantGrid(const TVector& v, HostValue& array, std::int32_t r, std::int32_t c);
// v[(i-1) c + j] := cell (i, j); the caller allocates v.
void VariantGridToVector(const HostValue& array, TVector& v, std::int32_t r, std::int32_t c);
// [1..1, 1..1] of host values holding `value`: every one-cell result of the
// exports (a message, a code, a single number or text) is built here.
HostValue SingleCell(HostValue value);
// [1..1, 1..1] of doubles holding `value`.
HostValue SingleDoubleCell(double value);
// [1..1, 1..1] of host values holding the code (a double).
inline HostValue ErrorResult(double code) { return SingleCell(HostValue::Double(code)); }
// Every cell of the array, lower to upper bounds, := the 32-bit integer code.
void FillVariantArray(HostValue& array, std::int32_t code);
// The r x c block from (firstRow, firstCol) := the empty text.
void BlankFill(HostValue& array, std::int32_t r, std::int32_t c, std::int32_t firstRow, std::int32_t firstCol);
// [1..3n+4, 1..n] of host values, every cell the empty text.
HostValue BlankVariantArray(std::int32_t n);
// Cells of a two-dimensional array, from both bounds of both dimensions.
std::int64_t CellCount(const HostValue& array);
// An installed host's own limit; else 5461 when the host's major version is 9 or
// lower, else 2147483647.
std::int32_t MaxResultCells();

// The bound of one call's work: a count an export is given that would size
// a result, or a loop, of more than HostArray::kMaxCells (2^24) cells or
// steps makes the export give TooLargeResult (a scalar export 999996) at
// once, before anything is allocated or drawn. True when rows x cols, counts
// below 1 taken as 1, stays within the bound.
bool WithinWorkLimit(std::int64_t rows, std::int64_t cols = 1);
// Lowers the bound of WithinWorkLimit to `cells` (1..2^24) for the rest of
// the process. Only the exports' fuzz target calls it: under the sanitizers a
// call at 2^24 draws takes seconds, and a lower bound keeps every path at and
// past the limit taken while each call stays short. No export calls it.
void LowerWorkLimit(std::int64_t cells) noexcept;
// The number 999996.
inline HostValue TooLargeResult() { return HostValue::Integer(DLL_MEM_ERROR); }

// ---- small shared routines ---------------------------------------------------------

std::int32_t UpperBoundOf(const HostValue& array, int dim);  // HostError when not an array or no such dim
std::int32_t LowerBoundOf(const HostValue& array, int dim);
inline bool IndexInRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  return low <= value && value <= high;
}
inline extended ClampValue(extended value, extended low, extended high) { return std::max(low, std::min(high, value)); }
inline std::string ChooseText(bool condition, std::string a, std::string b) {
  return condition ? std::move(a) : std::move(b);
}
inline std::int32_t ChooseInt(bool condition, std::int32_t a, std::int32_t b) { return condition ? a : b; }
inline HostValue ChooseVariant(bool condition, const HostValue& a, const HostValue& b) { return condition ? a : b; }
// The smaller of two; b when they are equal.
inline extended MinOf(extended a, extended b) { return a < b ? a : b; }
// a / b, or 0 when b is exactly 0.
inline extended SafeDivide(extended a, extended b) { return b == 0 ? 0 : a / b; }
inline bool SameShape(std::int32_t rows1, std::int32_t cols1, std::int32_t rows2, std::int32_t cols2) {
  return rows1 == rows2 && cols1 == cols2;
}
// Sum of m[firstRow..lastRow][column], accumulated in double precision.
double ColumnSum(const TMatrix& m, std::int32_t column, std::int32_t firstRow, std::int32_t lastRow);
// Sorts every element, index 0 included, ascending.
void SortWholeVector(TVector& v);
// True for codes 2-7 holding a finite number.
bool IsNumericValue(const HostValue& v);
// Smallest and largest numeric cell of a two-dimensional array, starting from
// 1E100 and -1E100; any other value leaves both untouched.
void VariantMinMax(const HostValue& array, double& minimum, double& maximum);

// ---- texts ---------------------------------------------------------------------------

// The text as a double host value when it is a number in the user's format,
// else the text itself.
HostValue TextToVariantNumber(std::string_view text);
bool TextToDouble(std::string_view text, double& value);
extended TextToExtended(std::string_view text, extended defaultValue);
// Every blank removed, "[" and "{" turned into "(", "]" and "}" into ")".
std::string NormaliseFormula(std::string_view text);
// The first n - 1 characters.
std::string LeftOf(std::string_view text, std::int32_t n);
// The text after (before) the first occurrence of the pattern; empty when
// the pattern does not occur.
std::string TextAfter(std::string_view pattern, std::string_view text);
std::string TextBefore(std::string_view pattern, std::string_view text);
// 1-based position of the last non-overlapping occurrence; 0 when none.
std::int32_t LastPos(std::string_view pattern, std::string_view text);

// ---- grids and files --------------------------------------------------------------

// A host array into a grid of texts (row 0 holds the array's first row as
// labels); 0, or 999997 when filling fails.
std::int32_t VariantToGrid(const HostValue& value, std::int32_t rows, std::int32_t cols, bool lowerTriangleOnly,
                           platform::TextGrid& grid) noexcept;
// The grid without its label row and column into [1..rows-1, 1..cols-1] of
// host values (numbers where the trimmed text is one); 0, or 999997.
std::int32_t GridToVariant(const platform::TextGrid& grid, HostValue& value) noexcept;
// Writes the array row by row, every cell's text followed by TAB and every
// row by CR LF, into `name` in the temporary folder, or, when the name is
// empty, into a new file with a unique name "Rav*.tmp" there; `path` gets the
// file's path. A name holding a path separator or ".." is refused. Throws on
// any failure.
void WriteMatrixTempFile(const HostValue& array, std::string_view name, std::string& path);

// ---- the clipboard -----------------------------------------------------------------

// Replaces the clipboard's content (LibraryClipboard, services.h) with the
// two-dimensional array as text: its rows 1 to the upper bound of dimension
// 1, columns 1 to the upper bound of dimension 2, as VariantToGrid would fill
// a grid with them (numbers in the general format with the user's decimal
// separator, texts as they are, empty cells as nothing), written in one pass;
// each cell followed by a TAB, each row ended by CR LF. Every failure (not an
// array, a cell without a text below the first row, a clipboard that cannot
// be opened) throws and is left to the calling export's handler.
void CopyMatrixToClipboard(const HostValue& array);

// ---- exports ---------------------------------------------------------------------

// The message of a library error code, as a text host value.
QUORBIT_EXPORT void RavError(HostValue& result, std::int32_t code);
// The data's cells with empty, null, error values, Booleans and nested values
// blanked (the empty text).
QUORBIT_EXPORT void dHideErrors(HostValue& result, const HostValue& data);
// The text without its sheet qualifiers, in an array [0..0, 0..0].
QUORBIT_EXPORT void dStripSheetNames(HostValue& result, const char* text);

}  // namespace quorbit
