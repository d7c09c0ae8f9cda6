#pragma once
// The sample-size record shared by the sample-size engines: 45 characters and
// CR LF, format (1X, 5X, I5, 10X, I6, 10X, F8.5): the sample size in columns
// 7-11, the cut-point number of reactors in 22-27 (-1 when none) and the
// probability of the decision in 38-45.
#include <span>
#include <string>

#include "engines/fixed_format_writer.h"

namespace engines {

struct SampleSizeRow {
  int sampleSize = 0;
  int cutPoint = -1;
  double probability = 0.0;
};

void AppendSampleSizeRecord(FixedFormatWriter& writer, const SampleSizeRow& row);

// The whole file text of the rows, one record each.
std::string FormatSampleSizeRecords(std::span<const SampleSizeRow> rows);

}  // namespace engines
