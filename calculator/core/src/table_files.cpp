#include "calc/table_files.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <system_error>

#include "calc/errors.h"
#include "calc/number_text.h"
#include "calc/sample_size_search.h"

namespace calc {
namespace {

constexpr const char* kLineEnd = "\r\n";

// The system's reason for the last failed call ("No space left on device").
std::string SystemReason(int error) {
  // An errno of 0 means the failing call left no code, so a fixed phrase is given instead.
  return error != 0 ? std::generic_category().message(error) : "the system gave no reason";
}

// A failed write: its what() is the system's reason.
void Line(std::ostream& out, const std::string& text) {
  // Cleared first so that an errno left by an earlier call is not reported as the reason for this
  // write.
  errno = 0;
  out << text << kLineEnd;
  if (!out) throw InvalidInput(InvalidInput::Kind::Io, SystemReason(errno));
}

// The rows of a range From, From + By, ... To.
long long RowCount(const TableFields& f) { return (static_cast<long long>(f.to) - f.from) / f.by + 1; }

// Table mode of the search: its line goes straight into the file.
class TableSink : public SearchSink {
 public:
  explicit TableSink(std::ostream& out) : out_(out) {}
  // In table mode the search writes each row, success or '*' failure, through this method,
  // straight into the file.
  void TableLine(const std::string& line) override { Line(out_, line); }

 private:
  std::ostream& out_;
};

}  // namespace

TableRequest ReadTableFields(const TableFields& f, const Options& options) {
  TableRequest r;
  r.rates = ReadRateFields(f.sensitivityText, f.specificityText, f.prevalenceText);
  // The range needs at least two rows; a step below 1 would never end.
  if (f.from < 1) throw InvalidInput(Field::From);
  if (f.from > f.to) throw InvalidInput(Field::To);
  // to - from must be at least by; from 10, to 15, by 10 gives one row and is rejected. The
  // difference is taken in long long so that large int bounds cannot overflow.
  if (f.by < 1 || static_cast<long long>(f.to) - f.from < f.by) throw InvalidInput(Field::By);
  if (f.kind == TableKind::SampleSize) {
    (void)ReadTargets(options);
    if (f.prevalenceOption == PrevalenceOption::DiseasedCount && f.diseasedCount < 0)
      throw InvalidInput(Field::Diseased);
  } else {
    if (f.populationSize < 1) throw InvalidInput(Field::Population);
    if (f.diseasedCount < 0 || f.diseasedCount > f.populationSize) throw InvalidInput(Field::Diseased);
    if (f.reactors < 0) throw InvalidInput(Field::Reactors);
  }
  r.fields = f;
  r.options = options;
  return r;
}

int TableDiseasedCount(int populationSize, double prevalence) {
  const extended x = static_cast<extended>(populationSize) * prevalence;
  const extended whole = std::trunc(x);
  // Halves round up: 250 × 0.05 = 12.5 gives 13. The fraction is compared in ten-thousandths, so a
  // product slightly off .5 in binary still counts as a half. Other values go to the nearest whole
  // number, so 1.3 gives 1.
  if (std::nearbyint((x - whole) * 10000.0L) == 5000.0L) return static_cast<int>(whole) + 1;
  return static_cast<int>(std::nearbyint(x));
}

void WriteTableHeader(std::ostream& out) {
  Line(out, "Quintara Version 2");
  Line(out, "Sample sizes, cut-points and survey analysis for freedom from disease");
  Line(out, "Written by the surveillance statistics suite for animal-health epidemiology");
  Line(out, "");
}

void WriteSampleSizeTable(const TableRequest& r, std::ostream& out, platform::Progress* progress) {
  const TableFields& f = r.fields;
  const Options& o = r.options;
  const Targets targets = ReadTargets(o);
  Line(out, "Sample Size Table");
  Line(out, "");
  Line(out, "Sensitivity    : " + f.sensitivityText + "%");
  Line(out, "Specificity    : " + f.specificityText + "%");
  Line(out, "Target type I  : " + o.typeIText);
  Line(out, "Target type II : " + o.typeIIText);
  const bool byPrevalence = f.prevalenceOption == PrevalenceOption::Prevalence;
  if (byPrevalence) {
    Line(out, "Prevalence     : " + f.prevalenceText + "%");
    Line(out, "Calculation based on approximately constant prevalence");
  } else {
    Line(out, "Diseased       : " + IntText(f.diseasedCount) + " animals");
    Line(out, "Calculation based on constant number of diseased animals");
  }
  Line(out, "");
  Line(out, "Population  Diseased  Sample Size  Reactors  Type I  Type II");

  // One SearchInput serves every row; only population, prevalence and diseased count change per
  // row.
  SearchInput in;
  in.model.sensitivity = r.rates.sensitivity;
  in.model.specificity = r.rates.specificity;
  in.model.formula = o.formula;
  in.model.infinitePopulationThreshold = o.infinitePopulationThreshold;
  in.alphaStar = targets.alphaStar;
  in.betaStar = targets.betaStar;
  in.maxSampleSize = o.maxSampleSize;
  TableSink sink(out);
  // For example, from 10 to 50 by 20 gives (50 - 10) / 20 + 1 = 3 rows: 10, 30 and 50. The counter
  // is long long so n += by cannot overflow near the top of the int range.
  const long long rows = RowCount(f);
  long long row = 0;
  for (long long n = f.from; n <= f.to; n += f.by) {
    platform::ThrowIfCancelled(progress);
    if (progress) progress->Report(row++, rows, "Population " + IntText(n));
    in.model.populationSize = static_cast<int>(n);
    if (byPrevalence) {
      in.model.prevalence = r.rates.prevalence;
      in.model.diseasedCount = TableDiseasedCount(static_cast<int>(n), r.rates.prevalence);
    } else {
      // With a constant diseased count, a population smaller than it gets a message line instead
      // of a row, and no search runs.
      if (n < f.diseasedCount) {
        Line(out, "Number of diseased animals is larger than the population");
        continue;
      }
      // A constant number of diseased units: the prevalence of this row is D / N.
      in.model.diseasedCount = f.diseasedCount;
      in.model.prevalence = static_cast<double>(static_cast<extended>(f.diseasedCount) / n);
    }
    SearchSampleSize(in, true, sink, progress);
  }
}

void WriteAnalysisTable(const TableRequest& r, std::ostream& out, platform::Progress* progress) {
  const TableFields& f = r.fields;
  const int x = f.reactors;
  Line(out, "Analysis Table");
  Line(out, "");
  Line(out, "Population size: " + IntText(f.populationSize));
  Line(out, "Reactors       : " + IntText(x));
  Line(out, "Sensitivity    : " + f.sensitivityText);
  Line(out, "Specificity    : " + f.specificityText);
  Line(out, "Prevalence     : " + f.prevalenceText);
  Line(out, "");
  Line(out, "Sample Size   Type I  Type II");

  ProbabilityModel model;
  model.populationSize = f.populationSize;
  model.diseasedCount = f.diseasedCount;
  model.prevalence = r.rates.prevalence;
  model.sensitivity = r.rates.sensitivity;
  model.specificity = r.rates.specificity;
  model.formula = r.options.formula;
  model.infinitePopulationThreshold = r.options.infinitePopulationThreshold;
  const long long rows = RowCount(f);
  long long row = 0;
  for (long long step = f.from; step <= f.to; step += f.by) {
    const int n = static_cast<int>(step);
    platform::ThrowIfCancelled(progress);
    if (progress) progress->Report(row++, rows, "Sample size " + IntText(n));
    // Sizes below the reactor count or above the population get a message line instead of a row,
    // and the later rows still run.
    if (n < x) {
      Line(out, "Number of reactors is larger than the sample size");
      continue;
    }
    if (n > f.populationSize) {
      Line(out, "Sample size is larger than the population");
      continue;
    }
    double typeI = DiseasedSumUpTo(model, x, n, progress);
    if (typeI < 0.0) typeI = 0.0;
    if (typeI > 1.0) typeI = 1.0;
    // Unlike AnalyseResults, this passes x + 1, so free covers x or fewer reactors and the type II
    // column is the disease-free chance of more than x.
    const double free = FreeSumBelow(x + 1, n, model.sensitivity, model.specificity);
    Line(out, IntText(n, 11) + FixedText(typeI, 9, 4) + FixedText(static_cast<double>(1.0L - free), 9, 4));
  }
}

void WriteTable(const TableRequest& r, std::ostream& out, platform::Progress* progress) {
  WriteTableHeader(out);
  if (r.fields.kind == TableKind::SampleSize) {
    WriteSampleSizeTable(r, out, progress);
  } else {
    WriteAnalysisTable(r, out, progress);
  }
}

std::string TableFileMessage(const std::filesystem::path& path, bool created, const std::string& reason) {
  std::string text = std::string(created ? "Cannot create" : "Cannot write") + " the table file \"" + path.string() +
                     "\": " + reason + ".";
  if (!created) text += " It holds what was written before.";
  return text;
}

void WriteTableFile(const TableRequest& r, const std::filesystem::path& path, platform::Progress* progress) {
  errno = 0;
  // Binary mode writes the CRLF line ends unchanged, and trunc empties an existing file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw InvalidInput(InvalidInput::Kind::Io, TableFileMessage(path, true, SystemReason(errno)));
  try {
    WriteTable(r, out, progress);
    errno = 0;
    // Closed explicitly so that a failure while flushing the buffered rows is caught and reported
    // here.
    out.close();
    if (!out) throw InvalidInput(InvalidInput::Kind::Io, SystemReason(errno));
  } catch (const InvalidInput& e) {
    // Only I/O failures are rewrapped with the file name; other InvalidInput errors pass through
    // unchanged.
    if (e.ErrorKind() != InvalidInput::Kind::Io) throw;
    throw InvalidInput(InvalidInput::Kind::Io, TableFileMessage(path, false, e.what()));
  }
}

}  // namespace calc
