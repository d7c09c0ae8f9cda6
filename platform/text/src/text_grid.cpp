#include "platform/text_grid.h"

#include <stdexcept>

namespace platform {

void TextGrid::Resize(int colCount, int rowCount) {
  if (colCount < 0 || rowCount < 0) throw std::invalid_argument("Grid size must not be negative");
  if (colCount == cols_ && rowCount == rows_) return;
  std::vector<std::string> cells(static_cast<std::size_t>(colCount) * static_cast<std::size_t>(rowCount));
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

}  // namespace platform
