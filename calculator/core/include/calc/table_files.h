#pragma once
// The table files of the "Tables" tab: a sample-size table (one search per
// population size) or an analysis table (type I and II probabilities of a
// survey result over sample sizes). Plain text, each line ended by CR LF.
#include <filesystem>
#include <ostream>
#include <string>

#include "calc/calculation_state.h"
#include "platform/progress.h"

namespace calc {

enum class TableKind {
  SampleSize,  // "Sample size (varying population sizes)"
  Analysis,    // "Analysis results (varying sample sizes)"
};

enum class PrevalenceOption {
  Prevalence,     // the minimum expected prevalence (TabPrevEdit)
  DiseasedCount,  // the number of diseased animals (TabDisSpinEdit)
};

// The fields of the "Tables" tab as they stand at the click.
struct TableFields {
  std::string sensitivityText;  // TabSenEdit, percent as typed
  std::string specificityText;  // TabSpecEdit, percent as typed
  std::string prevalenceText;   // TabPrevEdit, percent as typed
  PrevalenceOption prevalenceOption = PrevalenceOption::Prevalence;
  // Number of diseased units from the fields at the click: with the diseased
  // option the spin edit; otherwise the prevalence-left rule on the population
  // of the analysis table (DiseasedCountFromPrevalence).
  int diseasedCount = 0;
  int populationSize = 100;  // TabPopSpinEdit, the population of the analysis table
  TableKind kind = TableKind::SampleSize;
  int reactors = 0;  // SSReactorsSpinEdit
  int from = 1, to = 1, by = 1;
};

// A validated table request.
struct TableRequest {
  TableFields fields;
  Options options;
  Rates rates;
};

// Validation of "Create Table", before the save dialog: throws InvalidInput for
// a text that is not a number, a prevalence, sensitivity or specificity outside
// (0, 100], From > To, To - From < By (at least two rows), From or By below 1; for
// the sample-size table type I and II targets outside (0, 1) and a negative
// diseased count; for the analysis table a population below 1, a diseased count
// outside 0..N and a negative number of reactors.
TableRequest ReadTableFields(const TableFields& fields, const Options& options);

// The number of diseased units of a sample-size table row: N p rounded to the
// nearest integer, an exact half (the fraction times 10000, rounded, is 5000)
// upwards and every other value half to even.
int TableDiseasedCount(int populationSize, double prevalence);

// The four header lines every table starts with.
void WriteTableHeader(std::ostream& out);
// The bodies; each row of the sample-size table is a whole search. `progress`
// (may be null) hears of each row (rows done of all, "Population 500"); once it
// is cancelled the writer throws platform::Cancelled before the next row or
// within its search. A line that cannot be written throws InvalidInput of
// kind Io with the system's reason.
void WriteSampleSizeTable(const TableRequest& request, std::ostream& out, platform::Progress* progress = nullptr);
void WriteAnalysisTable(const TableRequest& request, std::ostream& out, platform::Progress* progress = nullptr);
// Header and the body of the requested kind.
void WriteTable(const TableRequest& request, std::ostream& out, platform::Progress* progress = nullptr);

// The message of a table file that could not be created or written: the file
// and the system's reason.
std::string TableFileMessage(const std::filesystem::path& path, bool created, const std::string& reason);

// Creates (or replaces) the file and writes the table. Throws InvalidInput of
// kind Io (its what() is TableFileMessage) when the file cannot be created or
// written, and passes on the failures of the formulas and the cancellation;
// what was written so far stays in the file.
void WriteTableFile(const TableRequest& request, const std::filesystem::path& path,
                    platform::Progress* progress = nullptr);

}  // namespace calc
