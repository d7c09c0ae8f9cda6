/*
 * Stores the grid as one row-major vector of cols_ * rows_ strings, and Offset checks each index
 * before it is used. Resize moves the kept texts into a new vector. TabText and TabLines write the
 * two tab-separated forms. LoadTabLines parses the file form into a separate grid and only then
 * replaces this one.
 */
#include "platform/text_grid.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

void TextGrid::Resize(int colCount, int rowCount) {
  if (colCount < 0 || rowCount < 0) throw std::invalid_argument("Grid size must not be negative");
  if (colCount == cols_ && rowCount == rows_) return;
  // The new vector is allocated before anything moves, so a failed allocation leaves the grid as
  // it was.
  std::vector<std::string> cells(static_cast<std::size_t>(colCount) * static_cast<std::size_t>(rowCount));
  // Offset still uses the old cols_ here, so the counts must be assigned only after the copy.
  // Example: going from 3x2 to 2x3 keeps columns 0 and 1 of rows 0 and 1 and leaves row 2 empty.
  for (int r = 0; r < rowCount && r < rows_; ++r)
    for (int c = 0; c < colCount && c < cols_; ++c)
      cells[static_cast<std::size_t>(r) * colCount + c] = std::move(cells_[Offset(c, r)]);
  cells_.swap(cells);
  cols_ = colCount;
  rows_ = rowCount;
}

std::size_t TextGrid::Offset(int col, int row) const {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) throw std::out_of_range("Grid index out of range");
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col);
}

const std::string& TextGrid::Cell(int col, int row) const { return cells_[Offset(col, row)]; }

void TextGrid::SetCell(int col, int row, std::string text) { cells_[Offset(col, row)] = std::move(text); }

std::string TextGrid::TabText() const {
  // This reserves room for each cell's text and its TAB, plus CR LF per row. A 2x1 grid holding
  // "a" and "b" gives "a\tb\t\r\n", which is 6 bytes.
  std::size_t size = 2 * static_cast<std::size_t>(rows_) + cells_.size();
  for (const std::string& cell : cells_) size += cell.size();
  std::string text;
  text.reserve(size);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      text += cells_[static_cast<std::size_t>(r) * cols_ + c];
      text += '\t';
    }
    text += "\r\n";
  }
  return text;
}

std::string TextGrid::TabLines() const {
  std::string text;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      // Unlike TabText, this writes no TAB after the last cell, so the same grid gives "a\tb\r\n";
      // a grid with no columns writes one empty line per row.
      if (c > 0) text += '\t';
      text += cells_[static_cast<std::size_t>(r) * cols_ + c];
    }
    text += "\r\n";
  }
  return text;
}

void TextGrid::LoadTabLines(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  // A final LF ends the loop, so "a\n" is one row, not two. Empty text leaves a 0x0 grid, while an
  // empty line becomes one row with one empty cell.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    // Only a CR directly before the LF is dropped; a CR anywhere else stays in the cell text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string>& cells = rows.emplace_back();
    std::size_t from = 0;
    while (true) {
      const std::size_t tab = line.find('\t', from);
      cells.emplace_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
  }
  std::size_t cols = 0;
  for (const auto& cells : rows) cols = std::max(cols, cells.size());
  if (rows.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      cols > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("Grid text too large");
  // Filling a separate grid and moving it in last leaves *this unchanged if anything throws.
  // Shorter rows are padded with empty cells, so "a\tb\nc" gives a 2x2 grid whose cell (1,1) is
  // empty.
  TextGrid loaded(static_cast<int>(cols), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      loaded.SetCell(static_cast<int>(c), static_cast<int>(r), std::move(rows[r][c]));
  *this = std::move(loaded);
}

}  // namespace platform
