/*
 * Turns one prior statement into the text of the output file. RunBetaPriorEngine reads optional
 * search settings from the parameter file, or keeps the defaults when that file is absent. It then
 * reads and range-checks the input file, throwing an EngineError that names the file and line of
 * the offending value. BetaPriorOutput builds the whole output in memory: either the fitted shapes
 * with an optional density table, or a failure record. WriteOutputFile is reached only after every
 * read and check has passed, so a refused input never touches the output file.
 */
#include "betaprior/beta_prior_engine.h"

#include <filesystem>
#include <optional>
#include <string>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/fixed_format_writer.h"
#include "engines/free_format_reader.h"

namespace engines::betaprior {

namespace {

// "<file>: line <n>: <problem>" for the value at `index` of the last read.
EngineError ValueError(const FreeFormatReader& reader, std::size_t index, const std::string& problem) {
  return FileError(reader.FileName(), "line " + std::to_string(reader.ValueLine(index)) + ": " + problem);
}

// A limit as the user guide writes it: 10,000,000.
std::string Grouped(long long value) {
  // Inserts commas right to left. For 10000000 the text is 8 digits, so a comma goes in at 5
  // ("10000,000"), then at 2 ("10,000,000"), and the loop stops at -1.
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

void RequireProportion(const FreeFormatReader& reader, std::size_t index, const char* name, float value) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!(value >= 0.0f && value <= 1.0f)) {
    throw ValueError(reader, index, std::string(name) + " must lie in [0, 1], not " + NumberText(value));
  }
}

}  // namespace

// The indexes given to ValueError are the positions in this single Read: maxA 0, tol 1, maxIter 2,
// nPoints 3. The checks run in that order, so only the first bad value is reported.
SearchSettings ReadSearchSettings(FreeFormatReader& reader) {
  SearchSettings s;
  reader.Read(s.maxA, s.tol, s.maxIter, s.nPoints);
  // The negated form also refuses a NaN maxA. The limit is shown through Grouped, and the value
  // through NumberText, so 10000001 never prints as the limit.
  if (!(s.maxA > 1.0f && s.maxA <= kLargestMaxA)) {
    throw ValueError(reader, 0,
                     "maxA must lie above 1 and at most " + Grouped(static_cast<long long>(kLargestMaxA)) + ", not " +
                         NumberText(s.maxA));
  }
  if (!(s.tol > 0.0 && s.tol <= kLargestTolerance)) {
    throw ValueError(
        reader, 1,
        "the tolerance must lie above 0 and at most " + NumberText(kLargestTolerance) + ", not " + NumberText(s.tol));
  }
  if (s.maxIter < kFewestIterations) {
    throw ValueError(
        reader, 2,
        "maxIter must be at least " + std::to_string(kFewestIterations) + ", not " + std::to_string(s.maxIter));
  }
  if (s.nPoints < 1 || s.nPoints > kLargestNPoints) {
    throw ValueError(reader, 3,
                     "the number of points must lie between 1 and " + Grouped(kLargestNPoints) + ", not " +
                         std::to_string(s.nPoints));
  }
  return s;
}

// The indexes given to ValueError follow the Read order below; the table flag is the eighth value,
// index 7.
EngineInput ReadEngineInput(FreeFormatReader& reader, bool tableFlag) {
  EngineInput in;
  PriorStatement& s = in.statement;
  // Starts at 1, so a layout without the flag always writes the table.
  int table = 1;
  if (tableFlag) {
    reader.Read(s.conf, s.op, s.p1, s.mode, s.given, s.a, s.b, table);
  } else {
    reader.Read(s.conf, s.op, s.p1, s.mode, s.given, s.a, s.b);
  }
  // Set before the flag is checked, but a flag other than 0 or 1 throws below, so this result is
  // never used in that case.
  in.writeTable = table == 1;
  // conf, p1 and the mode are proportions (the window programs write 0 for
  // them when the shapes are given); a statement that no Beta distribution
  // fits within them is the failure record, not an error.
  RequireProportion(reader, 0, "conf, the stated probability,", s.conf);
  if (s.op != 0 && s.op != 1) {
    throw ValueError(reader, 1,
                     "the relation op must be 0 (greater than) or 1 (less than), not " + std::to_string(s.op));
  }
  RequireProportion(reader, 2, "p1", s.p1);
  RequireProportion(reader, 3, "the mode", s.mode);
  if (s.given != 0 && s.given != 1) {
    throw ValueError(reader, 4,
                     "given must be 0 (fit a and b) or 1 (take a and b as read), not " + std::to_string(s.given));
  }
  // The shapes are checked only when they are taken as read; with given 0 their values pass
  // unchecked here.
  if (s.given == 1) {
    if (!(s.a > 0.0f)) throw ValueError(reader, 5, "the shape a must be above 0, not " + NumberText(s.a));
    if (!(s.b > 0.0f)) throw ValueError(reader, 6, "the shape b must be above 0, not " + NumberText(s.b));
  }
  if (table != 0 && table != 1) {
    throw ValueError(reader, 7, "the table flag must be 0 or 1, not " + std::to_string(table));
  }
  return in;
}

// The failure record is -1 in 9 columns, 5 blanks, and -1 in 9 columns. The shape record is two
// 20.12 fields with 5 blanks between. Each table row is three fields (20.4, 20.12, 20.12) with 5
// blanks between.
std::string BetaPriorOutput(const EngineInput& input, const SearchSettings& settings) {
  FixedFormatWriter out;
  // Called only before anything has been written to `out`, so the text holds the failure record
  // alone.
  const auto failure = [&out] {
    out.Integer(-1, 9).Blanks(5).Integer(-1, 9).EndRecord();
    return out.Text();
  };
  const std::optional<BetaShapes> shapes = FitBetaPrior(input.statement, settings);
  if (!shapes) return failure();
  std::optional<std::vector<DensityRow>> table;
  if (input.writeTable) {
    table = BetaDensityTable(shapes->a, shapes->b, settings.nPoints);
    // A table that cannot be computed yields the failure record, not the shapes without a table.
    if (!table) return failure();
  }
  out.Fixed(shapes->a, 20, 12).Blanks(5).Fixed(shapes->b, 20, 12).EndRecord();
  if (table) {
    for (const DensityRow& r : *table) {
      out.Fixed(r.x, 20, 4).Blanks(5).Fixed(r.density, 20, 12).Blanks(5).Fixed(r.quantile, 20, 12).EndRecord();
    }
  }
  return out.Text();
}

void RunBetaPriorEngine(const EngineFiles& files) {
  SearchSettings settings;
  const std::filesystem::path parameters{files.parameters};
  if (std::filesystem::exists(parameters)) {
    FreeFormatReader reader = FreeFormatReader::Open(parameters);
    settings = ReadSearchSettings(reader);
  }
  FreeFormatReader reader = FreeFormatReader::Open(std::filesystem::path{files.input});
  const EngineInput input = ReadEngineInput(reader, files.tableFlag);
  // The output is built in full before the write, so an exception from reading leaves any existing
  // output file as it was.
  WriteOutputFile(std::filesystem::path{files.output}, BetaPriorOutput(input, settings));
}

int BetaPriorMain(const EngineFiles& files) {
  // RunEngine receives the program name and the work to run; an EngineError thrown inside becomes
  // a line on standard error and a non-zero exit status.
  return RunEngine(files.program, [&files] { RunBetaPriorEngine(files); });
}

}  // namespace engines::betaprior
