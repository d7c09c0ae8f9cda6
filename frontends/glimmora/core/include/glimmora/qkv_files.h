#pragma once
// Glimmora's engine files: the one-line "QKVinput.txt" it writes for QKV2 and
// the reader of "QKVoput.txt" (the shapes, then 201 rows of x, the Beta
// density at x and the Beta quantile at probability x).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontends/data_file.h"

namespace glimmora {

inline constexpr std::string_view kQkv2 = "QKV2";
inline constexpr std::string_view kQkvInput = "QKVinput.txt";
inline constexpr std::string_view kQkvOutput = "QKVoput.txt";

// Relation of the statement (list position of "greater than" / "less than").
enum Relation { kNoRelation = -1, kGreaterThan = 0, kLessThan = 1 };

// A statement: c percent sure (conf = c / 100) that x is greater / less than
// p1, with its mode at `mode`.
struct Statement {
  double conf = 0;
  int relation = kGreaterThan;
  double p1 = 0;
  double mode = 0;
};

// The input line of a run from a statement (a and b not given) ...
std::string QkvStatementInput(const Statement& s);
// ... and of a run from typed shapes (the statement items written as 0).
std::string QkvShapesInput(int relation, double a, double b);

inline constexpr int kTableRows = 201;  // x = 0, 0.005, ..., 1

struct DensityRow {
  double x = 0;
  double density = 0;
  double quantile = 0;
};
using DensityTable = std::array<DensityRow, kTableRows>;

struct QkvOutput {
  double a = 0;
  double b = 0;
  bool fitted = false;    // a > 0 and b > 0: the table was read
  DensityTable table{};   // zero unless fitted
  double maxDensity = 0;  // largest density of the table
};

// Reads "QKVoput.txt". When a or b is not positive (the engine's -1, -1 of a
// failed fit) nothing more is read. Otherwise the file must hold exactly 201
// rows after the shapes; a density that is not a number counts as 0. Throws
// frontends::DataFileError for a missing or non-numeric shape, x or quantile,
// and for a table of another length.
QkvOutput ReadQkvOutput(frontends::DataReader& in);

}  // namespace glimmora
