// An in-memory workbook that stands in for the host spreadsheet: worksheets of
// cells holding values and optional formula texts, and range objects over
// blocks of cells that answer the library's late-bound calls.
//
// Members of a range: Value (get: a scalar for one cell, else an array
// [1..rows, 1..columns] of host values; put: a scalar fills every cell, an
// array fills the block from its first element, cells beyond it get the error
// value #N/A), Rows and Columns (collections with Count), Count (cells).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "quorbit/host_object.h"

namespace quorbit {

// The host's #N/A error value.
inline constexpr std::int32_t kHostErrorNA = 2042;

struct WorksheetCell {
  HostValue Value;
  std::string Formula;  // empty: the cell holds a constant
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

  // A range object over rows r1..r2 and columns c1..c2 (HostError when the
  // block is empty or starts before (1, 1)), as a host value.
  HostValue Range(std::int32_t r1, std::int32_t c1, std::int32_t r2, std::int32_t c2);
  // Fills the block from (row, col) with the rows of `values`.
  void Fill(std::int32_t row, std::int32_t col, std::initializer_list<std::initializer_list<HostValue>> values);

 private:
  explicit Worksheet(std::string name) : name_(std::move(name)) {}
  std::string name_;
  std::map<std::pair<std::int32_t, std::int32_t>, WorksheetCell> cells_;
};

}  // namespace quorbit
