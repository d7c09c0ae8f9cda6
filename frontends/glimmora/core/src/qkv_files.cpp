/*
 * Writes QKV2's one-line input and parses its output into the shapes and the 201-row table. A
 * statement and typed shapes share one layout, told apart by the given flag: 0 with a and b
 * written as 0, or 1 with conf, p1 and mode written as 0.
 */
#include "glimmora/qkv_files.h"

#include <vector>

namespace glimmora {

using frontends::DataFileError;
using frontends::DataFileText;
using frontends::DataLine;
using frontends::kGap2;
using frontends::kGap3;

namespace {

// conf, relation and p1 are followed by three blanks, the mode, the given flag
// and a by two.
std::string QkvLine(const frontends::DataItem& conf, int relation, const frontends::DataItem& p1,
                    const frontends::DataItem& mode, int given, const frontends::DataItem& a,
                    const frontends::DataItem& b) {
  DataLine line = frontends::DataRecord({conf, relation, p1}, kGap3);
  // The gap after p1 is added here, and the tail's items then follow it on the same line.
  line.Text(kGap3);
  const DataLine tail = frontends::DataRecord({mode, given, a, b}, kGap2);
  line.Text(tail.Items());
  return DataFileText().Line(line).Text();
}

}  // namespace

std::string QkvStatementInput(const Statement& s) { return QkvLine(s.conf, s.relation, s.p1, s.mode, 0, 0, 0); }

std::string QkvShapesInput(int relation, double a, double b) { return QkvLine(0, relation, 0, 0, 1, a, b); }

QkvOutput ReadQkvOutput(frontends::DataReader& in) {
  QkvOutput out;
  out.a = in.ReadDouble();
  out.b = in.ReadDouble();
  // The negated test also rejects NaN shapes. The table stays zero and fitted stays false.
  if (!(out.a > 0 && out.b > 0)) return out;

  std::vector<std::string> items;
  items.reserve(3 * kTableRows);
  while (!in.AtEnd() && items.size() <= 3 * kTableRows) items.push_back(in.ReadItem());
  if (items.size() != 3 * kTableRows || !in.AtEnd()) {
    const bool more = items.size() > 3 * kTableRows;
    throw DataFileError(in.Name() + " holds " + (more ? "more" : "fewer") + " than the 201 rows of the density table");
  }
  const auto number = [&](std::size_t k, const char* what) {
    const auto v = frontends::ParseDataNumber(items[k]);
    if (!v) {
      throw DataFileError(in.Name() + ": the " + what + " of table row " + std::to_string(k / 3 + 1) +
                          " is not a number (\"" + items[k] + "\")");
    }
    return *v;
  };
  for (int i = 0; i < kTableRows; ++i) {
    DensityRow& row = out.table[i];
    row.x = number(3 * i, "x");
    row.density = frontends::ParseDataNumber(items[3 * i + 1]).value_or(0.0);
    row.quantile = number(3 * i + 2, "quantile");
    // The first row seeds the maximum, so it is the true largest density even when none is
    // positive.
    if (i == 0 || row.density > out.maxDensity) out.maxDensity = row.density;
  }
  // fitted is set only after every row has parsed; a throw returns no partly filled output.
  out.fitted = true;
  return out;
}

}  // namespace glimmora
