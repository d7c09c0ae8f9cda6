// An in-memory workbook that stands in for the host spreadsheet: worksheets of
// cells holding values and optional formula texts, and range objects over
// blocks of cells that answer the library's late-bound calls.
//
// Members of a range: Value (get: a scalar for one cell, else an array
// [1..rows, 1..columns] of host values; put: a scalar fills every cell, an
// array fills the block from its first element, cells beyond it get the error
// value #N/A; a formula put over goes), Rows and Columns (collections with
// Count), Count (cells), Cells (the block itself), Item(row, column) (the cell
// at that offset from the block's top-left, from 1), HasFormula (true when
// every cell holds a formula, false when none does, Null when mixed), Formula
// of the top-left cell (get: the formula, or "" for a constant; put: a text
// beginning with "=" becomes the cell's formula, which is calculated at once,
// any other text its constant value), Parent (the worksheet object) and
// WholeReference (below).
//
// The worksheet object's Parent is its workbook, the workbook's Parent the
// application, and the application's Calculate recalculates every formula
// cell of the sheet. The stand-in cannot evaluate formulas: a test installs
// a calculation per formula cell (SetCalculation), which receives the sheet
// and the cell's formula text and returns the cell's new value; a calculation that throws
// leaves the error value #VALUE! in its cell. Formula cells without a
// calculation keep their value.
#pragma once

#include <functional>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "quorbit/host_object.h"

namespace quorbit {

// The host's #N/A and #VALUE! error values.
inline constexpr std::int32_t kHostErrorNA = 2042;
inline constexpr std::int32_t kHostErrorValue = 2015;

class Worksheet;
// A formula cell's calculation: its new value, from the sheet's cells and the
// cell's formula text.
using CellCalculation = std::function<HostValue(const Worksheet& sheet, const std::string& formula)>;

struct WorksheetCell {
  HostValue value;
  std::string formula;  // empty: the cell holds a constant
};

class Worksheet : public std::enable_shared_from_this<Worksheet> {
 public:
  static std::shared_ptr<Worksheet> Create(std::string name = "Sheet1");

  [[nodiscard]] const std::string& Name() const { return name_; }
  // Cells are addressed from (1, 1); a cell never written is empty.
  [[nodiscard]] HostValue Value(std::int32_t row, std::int32_t col) const;
  void SetValue(std::int32_t row, std::int32_t col, HostValue v);
  [[nodiscard]] std::string Formula(std::int32_t row, std::int32_t col) const;
  void SetFormula(std::int32_t row, std::int32_t col, std::string formula);

  void SetCalculation(std::int32_t row, std::int32_t col, CellCalculation calculation);
  // The application's full recalculation: every formula cell that has a
  // calculation, row by row.
  void Calculate();
  // Automatic calculation (off by default): every Value or Formula put
  // through a range object is followed by Calculate.
  void SetAutomaticCalculation(bool on) { automatic_ = on; }
  [[nodiscard]] bool AutomaticCalculation() const { return automatic_; }
  // How many times Calculate ran.
  [[nodiscard]] int CalculateCount() const { return calculateCount_; }
  // What the host does when a formula is entered: the formula kept, the cell
  // calculated.
  void EnterFormula(std::int32_t row, std::int32_t col, std::string formula);

  // A range object over rows r1..r2 and columns c1..c2 (HostError when the
  // block is empty or starts before (1, 1)), as a host value.
  HostValue Range(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);
  // A reference to whole columns c1..c2 (whole rows r1..r2) as a host gives
  // it for a formula: the block from the first row (column) to the last that
  // holds a value, whose WholeReference is 1 (2); a block's own is 0.
  HostValue WholeColumns(std::int32_t c1, std::int32_t c2);
  HostValue WholeRows(std::int32_t r1, std::int32_t r2);
  // Fills the block from (row, col) with the rows of `values`.
  void Fill(std::int32_t row, std::int32_t col, std::initializer_list<std::initializer_list<HostValue>> values);

 private:
  explicit Worksheet(std::string name) : name_(std::move(name)) {}
  std::string name_;
  std::map<std::pair<std::int32_t, std::int32_t>, WorksheetCell> cells_;
  std::map<std::pair<std::int32_t, std::int32_t>, CellCalculation> calculations_;
  int calculateCount_ = 0;
  bool automatic_ = false;
};

}  // namespace quorbit
