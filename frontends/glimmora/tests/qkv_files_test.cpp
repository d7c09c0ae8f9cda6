// "QKVinput.txt" in both modes, byte for byte, and the reader of "QKVoput.txt".

#include <gtest/gtest.h>

#include "glimmora/qkv_files.h"
#include "glimmora_test_support.h"

namespace glimmora {
namespace {

using frontends::DataFileError;
using frontends::DataReader;
using testing::Fixed12;
using testing::QkvOutputText;
using testing::ShapesRecord;
using testing::TableRow;

TEST(QkvInput, StatementAndTypedShapesLines) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      // Defaults: 95 % sure that x is greater than 0.7, mode 0.9.
      {QkvStatementInput({0.95, kGreaterThan, 0.7, 0.9}), " .95     0     .7     .9    0    0    0 \r\n"},
      {QkvStatementInput({0.5, kLessThan, 0.0005, 1}), " .5     1     5E-04     1    0    0    0 \r\n"},
      // Typed 2, 3: the statement items written as integers 0.
      {QkvShapesInput(kGreaterThan, 2, 3), " 0     0     0     0    1    2    3 \r\n"},
      {QkvShapesInput(kLessThan, 100000.5, 0.25), " 0     1     0     0    1    100000.5    .25 \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(QkvOutput, ReadsShapesAndTheWholeTable) {
  // The reader takes a name for its messages and the whole file text.
  DataReader in("QKVoput.txt", QkvOutputText(15.034212345678, 2.559387654321));
  const QkvOutput out = ReadQkvOutput(in);
  EXPECT_TRUE(out.fitted);
  EXPECT_DOUBLE_EQ(out.a, 15.034212345678);
  EXPECT_DOUBLE_EQ(out.b, 2.559387654321);
  EXPECT_DOUBLE_EQ(out.table[0].x, 0);
  EXPECT_DOUBLE_EQ(out.table[100].x, 0.5);
  EXPECT_DOUBLE_EQ(out.table[200].x, 1);
  // Row 5 holds (5/200)² = 0.000625, and row 195 holds density 1 + 0.975.
  EXPECT_DOUBLE_EQ(out.table[5].quantile, 0.000625);
  EXPECT_DOUBLE_EQ(out.table[195].density, 1.975);
  EXPECT_DOUBLE_EQ(out.maxDensity, 2);
}

// Both a shapes record of -1 and one with a = 0 count as no fit. The text after the record,
// garbage in the second case, is not read, so it raises no error, and the table stays zero.
TEST(QkvOutput, FailedFitReadsNothingMore) {
  for (const std::string& text : {testing::kFailedFit, std::string("  0.0  3.0\r\ngarbage")}) {
    DataReader in("QKVoput.txt", text);
    const QkvOutput out = ReadQkvOutput(in);
    EXPECT_FALSE(out.fitted);
    EXPECT_DOUBLE_EQ(out.table[100].quantile, 0);
  }
}

// A density field of asterisks reads as 0 and does not count toward the maximum, which becomes row
// 199's 0.5 + 199/200 = 1.495.
TEST(QkvOutput, DensityThatIsNotANumberCountsAsZero) {
  // A Beta(0.5, 0.5) table as an engine may write it: an overflowing density
  // field at x = 0 and x = 1 prints as asterisks.
  std::string text = ShapesRecord(0.5, 0.5);
  for (int i = 0; i <= 200; ++i) {
    const double x = i / 200.0;
    const bool end = i == 0 || i == 200;
    text += TableRow(x, end ? std::string(20, '*') : Fixed12(0.5 + x), x);
  }
  DataReader in("QKVoput.txt", text);
  const QkvOutput out = ReadQkvOutput(in);
  EXPECT_DOUBLE_EQ(out.table[0].density, 0);
  EXPECT_DOUBLE_EQ(out.table[200].density, 0);
  EXPECT_DOUBLE_EQ(out.table[199].density, 1.495);
  EXPECT_DOUBLE_EQ(out.maxDensity, 1.495);
}

TEST(QkvOutput, TableOfAnotherLengthOrWithBadNumbersIsRefused) {
  std::string badQuantile = ShapesRecord(2, 3);
  for (int i = 0; i <= 200; ++i) badQuantile += TableRow(i / 200.0, "1", 0.5);
  // This replaces the last "0.500000000000", the quantile of row 201, with "nan" padded to the
  // same width so the row keeps its layout.
  badQuantile.replace(badQuantile.rfind("0.500000000000"), 14, "nan           ");
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {QkvOutputText(2, 3, 200), "QKVoput.txt holds fewer than the 201 rows of the density table"},
      {QkvOutputText(2, 3, 202), "QKVoput.txt holds more than the 201 rows of the density table"},
      {QkvOutputText(2, 3, 201) + "  1.0", "QKVoput.txt holds more than the 201 rows of the density table"},
      {QkvOutputText(2, 3, 0), "QKVoput.txt holds fewer than the 201 rows of the density table"},
      {badQuantile, "QKVoput.txt: the quantile of table row 201 is not a number (\"nan\")"},
      {"  2.0\r\n", nullptr},
  };
  for (const auto& c : cases) {
    DataReader in("QKVoput.txt", c.text);
    try {
      // Any return counts as a failure, and only DataFileError is expected.
      ReadQkvOutput(in);
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 60);
    } catch (const DataFileError& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

}  // namespace
}  // namespace glimmora
