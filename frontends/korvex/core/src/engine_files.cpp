/*
 * Builds the text of each engine's input file and reads its output: the herd-posterior run's
 * input, the sample-size search input, and the one-line prior-fitting input. The search input
 * depends on which of five engines the method and the approximate flag choose. The readers take
 * numbers from a DataReader in file order. The search reader keeps at most kMaxRecords records,
 * and ListingText cuts a long listing down to its last 1300 lines.
 */
#include "korvex/engine_files.h"

#include <array>

namespace korvex {

using frontends::DataFileError;
using frontends::DataFileText;
using frontends::DataLine;
using frontends::DataReader;
using frontends::DataRecord;

// Four shared lines come first: the method flag (0 hypergeometric, 1 otherwise), then the Beta
// shapes of prevalence, sensitivity and specificity, in that order. A fifth, method-specific line
// follows. The two methods order its fields differently: herd size leads the hypergeometric line
// and a trailing 0.0 ends it, while the binomial line puts Monte Carlo size and burn-in between
// reactors and prev0.
std::string BhInputText(const HerdPosteriorInput& in) {
  DataFileText file;
  file.Line(DataRecord({0, in.hypergeometric ? 0 : 1}))
      .Line(DataRecord({in.prev.a, in.prev.b}))
      .Line(DataRecord({in.se.a, in.se.b}))
      .Line(DataRecord({in.sp.a, in.sp.b}));
  if (in.hypergeometric)
    file.Line(DataRecord({in.herdSize, in.sampleSize, in.reactors, in.prev0, in.credibleLevel, 0.0}));
  else
    file.Line(DataRecord({in.sampleSize, in.reactors, in.monteCarloSize, in.burnIn, in.prev0, in.credibleLevel}));
  return file.Text();
}

const EngineFiles& FilesOf(SearchEngine engine) {
  static constexpr std::array<EngineFiles, 5> kFiles{{
      {"tovrel4", "hinput.txt", "houtput.txt", "houtputf.txt"},
      {"tovrel4a", "hinputa.txt", "houtputa.txt", ""},
      {"mastik1", "binput.txt", "boutput.txt", "boutputf.txt"},
      {"mastik1a", "binputa.txt", "boutputa.txt", ""},
      {"wendo1", "ninput.txt", "noutput.txt", ""},
  }};
  // The table is indexed by the enum's value, so each row must sit at the position of its
  // SearchEngine value. The approximate engines have an empty fourth name.
  return kFiles[static_cast<std::size_t>(engine)];
}

// Methods 0 and 1 choose the exact or approximate engine by `approximate`. Any other method,
// including -1 for none, goes to Wendo1, and the flag then plays no part.
SearchEngine ChooseSearchEngine(int method, bool approximate) {
  if (method == 0) return approximate ? SearchEngine::Tovrel4a : SearchEngine::Tovrel4;
  if (method == 1) return approximate ? SearchEngine::Mastik1a : SearchEngine::Mastik1;
  return SearchEngine::Wendo1;
}

bool IsApproximate(SearchEngine engine) { return engine == SearchEngine::Tovrel4a || engine == SearchEngine::Mastik1a; }

bool IsHypergeometric(SearchEngine engine) {
  return engine == SearchEngine::Tovrel4 || engine == SearchEngine::Tovrel4a;
}

// The first line differs by engine: each approximate variant appends a 1 to its exact sibling's
// line, and Wendo1 takes only the criterion and the Monte Carlo size. The next six lines are
// common to all engines. Only the hypergeometric engines get the extra line8 record.
std::string SampleSizeInputText(SearchEngine engine, const SampleSizeInput& in) {
  DataFileText file;
  switch (engine) {
    case SearchEngine::Tovrel4: file.Line(DataRecord({in.criterion, in.dataMonteCarloSize, in.herdSize})); break;
    case SearchEngine::Tovrel4a: file.Line(DataRecord({in.criterion, in.dataMonteCarloSize, in.herdSize, 1})); break;
    case SearchEngine::Mastik1:
      file.Line(DataRecord({in.criterion, in.dataMonteCarloSize, in.monteCarloSize, in.burnIn}));
      break;
    case SearchEngine::Mastik1a:
      file.Line(DataRecord({in.criterion, in.dataMonteCarloSize, in.monteCarloSize, in.burnIn, 1}));
      break;
    case SearchEngine::Wendo1: file.Line(DataRecord({in.criterion, in.monteCarloSize})); break;
  }
  file.Line(DataRecord({in.truePrevalenceA, in.truePrevalenceB, in.trueDensity}))
      .Line(DataRecord({in.prev.a, in.prev.b}))
      .Line(DataRecord({in.se.a, in.se.b}))
      .Line(DataRecord({in.sp.a, in.sp.b}))
      .Line(DataRecord({in.prev0, in.p1, in.p2}))
      .Line(DataRecord({in.from, in.to, in.step}));
  if (IsHypergeometric(engine)) file.Line(DataRecord({in.line8}));
  return file.Text();
}

// Lays out one line for ZWG2: confidence, relation code, percentile and mode, then an integer 0,
// the previous a and b, and a closing 0. The fields are separated by the library's two- and
// three-space gaps.
std::string ZwgInputText(double conf, int op, double p1, double mode, double previousA, double previousB) {
  using frontends::kGap2;
  using frontends::kGap3;
  DataLine line;
  line.Number(conf).Text(kGap3).Integer(op).Text(kGap3).Number(p1).Text(kGap3).Number(mode);
  line.Text(kGap2).Integer(0).Text(kGap2).Number(previousA).Text(kGap2).Number(previousB);
  line.Text(kGap3).Integer(0);
  return DataFileText().Line(line).Text();
}

// Returns the four numbers in file order; Calculate reorders them for display.
std::array<double, 4> ReadBhOutput(DataReader& in) {
  std::array<double, 4> v{};
  for (double& value : v) value = in.ReadDouble();
  return v;
}

namespace {

// Each record is three doubles, in the order n, x, probability. x stays a double because after a
// normal-approximation search it lies on a transformed scale.
SampleSizeRecord ReadRecord(DataReader& in) {
  SampleSizeRecord r;
  r.n = in.ReadDouble();
  r.x = in.ReadDouble();
  r.prob = in.ReadDouble();
  return r;
}

}  // namespace

// Reading stops at kMaxRecords or at end of file, whichever comes first. An output with no record
// throws DataFileError naming the file, so callers never get an empty list.
std::vector<SampleSizeRecord> ReadSearchRecords(DataReader& in) {
  std::vector<SampleSizeRecord> records;
  while (records.size() < kMaxRecords && !in.AtEnd()) records.push_back(ReadRecord(in));
  if (records.empty()) throw DataFileError(in.Name() + " holds no record");
  return records;
}

SampleSizeRecord ReadFirstRecord(DataReader& in) { return ReadRecord(in); }

FixedRecord ReadFixedRecord(DataReader& in) {
  FixedRecord r;
  in.ReadDouble();  // the sample size, not shown
  // Here x is read as a 32-bit integer, unlike in the search records.
  r.x = in.ReadInt32();
  r.prob = in.ReadDouble();
  return r;
}

BetaPrior ReadShapes(DataReader& in) {
  BetaPrior shapes;
  shapes.a = in.ReadDouble();
  shapes.b = in.ReadDouble();
  return shapes;
}

std::string ListingText(std::string_view fileText, std::size_t count) {
  constexpr std::size_t kShown = 1300;
  if (count <= kShown) return std::string(fileText);
  // Skip the first count - 1300 records (lines ending in LF).
  std::size_t pos = 0;
  for (std::size_t skip = count - kShown; skip > 0 && pos < fileText.size(); --skip) {
    const std::size_t end = fileText.find('\n', pos);
    pos = end == std::string_view::npos ? fileText.size() : end + 1;
  }
  // Show the next 1300 records.
  std::size_t stop = pos;
  for (std::size_t k = 0; k < kShown && stop < fileText.size(); ++k) {
    const std::size_t end = fileText.find('\n', stop);
    stop = end == std::string_view::npos ? fileText.size() : end + 1;
  }
  return std::string(fileText.substr(pos, stop - pos));
}

}  // namespace korvex
