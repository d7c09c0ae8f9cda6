// A grid of cell texts, addressed as (column, row) with both from 0, as the
// library's tab-separated grids use it. Windows show one through a table
// widget adapter; everything that fills or reads a grid works on this type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextGrid {
 public:
  TextGrid() = default;
  TextGrid(int colCount, int rowCount) { Resize(colCount, rowCount); }

  [[nodiscard]] int ColCount() const { return cols_; }
  [[nodiscard]] int RowCount() const { return rows_; }
  // New counts keep the texts of the cells that stay inside; new cells are
  // empty. A negative count throws std::invalid_argument.
  void SetColCount(int n) { Resize(n, rows_); }
  void SetRowCount(int n) { Resize(cols_, n); }
  void Resize(int colCount, int rowCount);

  // A cell outside the grid throws std::out_of_range.
  [[nodiscard]] const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);

  // Every cell as one text, as the grid copies itself to the clipboard: the
  // rows in order, each cell's text followed by a TAB (the last one too),
  // each row ended by CR LF.
  [[nodiscard]] std::string TabText() const;

  // The grid's file form: one line per row ended by CR LF, one TAB between
  // the cells of a row.
  [[nodiscard]] std::string TabLines() const;
  // Reads the file form: a row for each line (LF or CR LF; a last line
  // without an end counts), as many columns as the longest line has cells.
  void LoadTabLines(std::string_view text);

 private:
  [[nodiscard]] std::size_t Offset(int col, int row) const;

  int cols_ = 0;
  int rows_ = 0;
  std::vector<std::string> cells_;  // row by row
};

}  // namespace platform
