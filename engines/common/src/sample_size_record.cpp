/*
 * Writes sample-size results as fixed-width text, one record per row: six blanks, a five-digit
 * size, ten blanks, a six-digit cut point, ten blanks and the probability in eight columns with
 * five decimals.
 */
#include "engines/sample_size_record.h"

namespace engines {

void AppendSampleSizeRecord(FixedFormatWriter& writer, const SampleSizeRow& row) {
  writer.Blanks(6)
      .Integer(row.sampleSize, 5)
      .Blanks(10)
      .Integer(row.cutPoint, 6)
      .Blanks(10)
      .Fixed(row.probability, 8, 5)
      .EndRecord();
}

std::string FormatSampleSizeRecords(std::span<const SampleSizeRow> rows) {
  FixedFormatWriter writer;
  for (const SampleSizeRow& row : rows) AppendSampleSizeRecord(writer, row);
  return writer.Text();
}

}  // namespace engines
