#include "betaprior/beta_prior_engine.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engines/engine_error.h"
#include "engines/engine_main.h"
#include "engines/fixed_format_writer.h"
#include "engines/free_format_reader.h"

namespace engines::betaprior {

namespace {

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

SearchSettings ReadSearchSettings(FreeFormatReader& reader) {
  SearchSettings s;
  reader.Read(s.maxA, s.tol, s.maxIter, s.nPoints);
  const std::string_view file = reader.FileName();
  if (!(s.maxA > 1.0f && s.maxA <= kLargestMaxA)) {
    throw FileError(file, "maxA must lie above 1 and at most " + std::to_string(static_cast<long>(kLargestMaxA)) +
                              ", not " + Shown(s.maxA));
  }
  if (!(s.tol > 0.0 && s.tol <= kLargestTolerance)) {
    throw FileError(file,
                    "the tolerance must lie above 0 and at most " + Shown(kLargestTolerance) + ", not " + Shown(s.tol));
  }
  if (s.maxIter < kFewestIterations) {
    throw FileError(
        file, "maxIter must be at least " + std::to_string(kFewestIterations) + ", not " + std::to_string(s.maxIter));
  }
  if (s.nPoints < 1 || s.nPoints > kLargestNPoints) {
    throw FileError(file, "the number of points must lie between 1 and " + std::to_string(kLargestNPoints));
  }
  return s;
}

EngineInput ReadEngineInput(FreeFormatReader& reader, bool tableFlag) {
  EngineInput in;
  PriorStatement& s = in.statement;
  if (tableFlag) {
    int table = 0;
    reader.Read(s.conf, s.op, s.p1, s.mode, s.given, s.a, s.b, table);
    in.writeTable = table == 1;
  } else {
    reader.Read(s.conf, s.op, s.p1, s.mode, s.given, s.a, s.b);
    in.writeTable = true;
  }
  if (s.op != 0 && s.op != 1) {
    throw FileError(reader.FileName(),
                    "the relation op must be 0 (greater than) or 1 (less than), not " + std::to_string(s.op));
  }
  return in;
}

std::string BetaPriorOutput(const EngineInput& input, const SearchSettings& settings) {
  FixedFormatWriter out;
  const auto failure = [&out] {
    out.Integer(-1, 9).Blanks(5).Integer(-1, 9).EndRecord();
    return out.Text();
  };
  const std::optional<BetaShapes> shapes = FitBetaPrior(input.statement, settings);
  if (!shapes) return failure();
  std::optional<std::vector<DensityRow>> table;
  if (input.writeTable) {
    table = BetaDensityTable(shapes->a, shapes->b, settings.nPoints);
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
  WriteOutputFile(std::filesystem::path{files.output}, BetaPriorOutput(input, settings));
}

int BetaPriorMain(const EngineFiles& files) {
  return RunEngine(files.program, [&files] { RunBetaPriorEngine(files); });
}

}  // namespace engines::betaprior
