/*
 * Tests the engine layer around the fit. It checks how the input and parameter files are read and
 * bounded, down to the exact error messages, and the byte layout of the output. It also runs the
 * built QKV2 and ZWG2 programs in scratch folders. Input builds a reader from a string, and
 * Records and Numbers split output text back into records and values for comparison.
 */
#include "betaprior/beta_prior_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engines/engine_error.h"
#include "engines/free_format_reader.h"
#include "engines/testing/program_run.h"
#include "engines/testing/test_files.h"

namespace engines::betaprior {
namespace {

using engines::testing::RunProgram;
using platform::testing::ScratchFolder;

// -1 right-aligned in 9 columns, five blanks, -1 in 9 columns, then CR LF.
const std::string kFailureRecord = "       -1            -1\r\n";

// The reader is named input.txt, so messages start with "input.txt: line n:".
EngineInput Input(const std::string& line, bool tableFlag) {
  FreeFormatReader reader("input.txt", line);
  return ReadEngineInput(reader, tableFlag);
}

// Splits on CR LF. A trailing piece without CR LF is kept with a marker so that comparisons fail,
// while text ending in CR LF yields no empty last record.
std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> records;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      records.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    records.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return records;
}

// Reads whitespace-separated doubles up to the first token that is not a number.
std::vector<double> Numbers(const std::string& record) {
  std::istringstream in(record);
  std::vector<double> values;
  double v;
  while (in >> v) values.push_back(v);
  return values;
}

TEST(ReadEngineInput, ReadsTheLayoutsOfBothEngines) {
  // The layout without a table flag has seven values, and the table is written.
  EngineInput in = Input(" .95     0     .8     .9  0  0  0 \r\n", false);
  EXPECT_EQ(in.statement.conf, .95f);
  EXPECT_EQ(in.statement.op, 0);
  EXPECT_EQ(in.statement.p1, .8f);
  EXPECT_EQ(in.statement.mode, .9f);
  EXPECT_EQ(in.statement.given, 0);
  EXPECT_TRUE(in.writeTable);

  in = Input(" 0   0   0   0  1  .3  30000 \r\n", false);
  EXPECT_EQ(in.statement.given, 1);
  EXPECT_EQ(in.statement.a, .3f);
  EXPECT_EQ(in.statement.b, 30000.0f);

  // With the table flag the eighth value decides the table.
  EXPECT_FALSE(Input(" .95     0     .8     .9    0    0    0     0 \r\n", true).writeTable);
  EXPECT_TRUE(Input(" .95     0     .8     .9    0    0    0     1 \r\n", true).writeTable);
  // A value beyond those read has no effect.
  EXPECT_TRUE(Input(" .95     0     .8     .9    0    0    0     0 \r\n", false).writeTable);
  // Six values where seven are read is a short file.
  EXPECT_THROW(Input(" .95     0     .8     .9    0    0 \r\n", false), EngineError);
  // op is read as an integer, so 0.5 is refused.
  EXPECT_THROW(Input(" .95     0.5     .8     .9    0    0    0 \r\n", false), EngineError);
}

TEST(ReadSearchSettings, ReadsAndBoundsTheParameterFile) {
  // The parameter file holds maxA, tol, maxIter and nPoints in that order.
  FreeFormatReader reader("QKVinpar.txt", " 50000  1E-7  20  10 \r\n");
  const SearchSettings s = ReadSearchSettings(reader);
  EXPECT_EQ(s.maxA, 50000.0f);
  EXPECT_EQ(s.tol, 1e-7);
  EXPECT_EQ(s.maxIter, 20);
  EXPECT_EQ(s.nPoints, 10);

  // The limits as the user guide gives them; a value just beyond one shown in
  // full, never rounded onto the limit.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {" 100001 1E-9 101 0 ", "QKVinpar.txt: line 1: the number of points must lie between 1 and 100,000, not 0"},
      {" 100001 1E-9 101 -5 ", "QKVinpar.txt: line 1: the number of points must lie between 1 and 100,000, not -5"},
      {" 100001 1E-9 101 100001 ",
       "QKVinpar.txt: line 1: the number of points must lie between 1 and 100,000, not 100001"},
      {" 2E7 1E-9 101 200 ", "QKVinpar.txt: line 1: maxA must lie above 1 and at most 10,000,000, not 2e+07"},
      {" 10000001 1E-9 101 200 ", "QKVinpar.txt: line 1: maxA must lie above 1 and at most 10,000,000, not 10000001"},
      {" 1 1E-9 101 200 ", "QKVinpar.txt: line 1: maxA must lie above 1 and at most 10,000,000, not 1"},
      {" 100001 -1E-9 101 200 ", "QKVinpar.txt: line 1: the tolerance must lie above 0 and at most 0.001, not -1e-09"},
      {" 100001 0 101 200 ", "QKVinpar.txt: line 1: the tolerance must lie above 0 and at most 0.001, not 0"},
      {" 100001 .0010000001 101 200 ",
       "QKVinpar.txt: line 1: the tolerance must lie above 0 and at most 0.001, not 0.0010000001"},
      {" 100001 1E-9 1 200 ", "QKVinpar.txt: line 1: maxIter must be at least 2, not 1"},
      {" 100001\n 1E-9\n 0\n 200 ", "QKVinpar.txt: line 3: maxIter must be at least 2, not 0"},
      {" 100001 1E-9 101 ", "QKVinpar.txt: the file ends at line 1 before all values are read"},
  };
  // Each case gets a fresh reader, so no state carries over from the previous case.
  for (const auto& c : cases) {
    FreeFormatReader bad("QKVinpar.txt", c.text);
    EXPECT_EQ(testing::ErrorText([&] { ReadSearchSettings(bad); }), c.message);
  }
}

// Every value of the statement outside the range it has a meaning in, named
// with its line. conf, p1 and the mode at 0 or 1 are proportions that no Beta
// distribution fits: the failure record, not an error.
TEST(ReadEngineInput, ValuesOutsideTheirRangeAreRefused) {
  const struct {
    const char* text;
    bool tableFlag;
    const char* message;
  } cases[] = {
      {" 95  0  .8  .9  0  0  0 ", false,
       "input.txt: line 1: conf, the stated probability, must lie in [0, 1], not 95"},
      {" .95  2  .8  0  0  0  0 ", false,
       "input.txt: line 1: the relation op must be 0 (greater than) or 1 (less than), not 2"},
      {" .95  0  80  .9  0  0  0 ", false, "input.txt: line 1: p1 must lie in [0, 1], not 80"},
      {" .95  0  .8  -.1  0  0  0 ", false, "input.txt: line 1: the mode must lie in [0, 1], not -0.1"},
      {" .95  0  .8  .9  2  0  0 ", false,
       "input.txt: line 1: given must be 0 (fit a and b) or 1 (take a and b as read), not 2"},
      {" 0  0  0  0  1  -2  3 ", false, "input.txt: line 1: the shape a must be above 0, not -2"},
      {" 0  0  0  0  1  2  0 ", false, "input.txt: line 1: the shape b must be above 0, not 0"},
      {" .95  0  .8  .9  0  0  0  2 ", true, "input.txt: line 1: the table flag must be 0 or 1, not 2"},
      {" .95\n 0\n 8\n .9\n 0\n 0\n 0\n", false, "input.txt: line 3: p1 must lie in [0, 1], not 8"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::ErrorText([&] { Input(c.text, c.tableFlag); }), c.message);
}

TEST(BetaPriorOutput, WritesShapeRecordAndTable) {
  // Expected records: python3 -c "print('%20.12f     %20.12f' % (a, b))" and
  // '%20.4f     %20.12f     %20.12f' for the table rows.
  const std::string text = BetaPriorOutput(Input(" .95  0  .8  .9  0  0  0 ", false), SearchSettings{});
  EXPECT_EQ(text.size(), 14519u);
  const std::vector<std::string> records = Records(text);
  ASSERT_EQ(records.size(), 202u);
  // The shape record is two 20-column fields with 5 blanks between, 45 characters.
  EXPECT_EQ(records[0], "     42.573197408332           5.619245380163");
  EXPECT_EQ(records[1], "              0.0000           0.000000000000           0.000000000000");
  EXPECT_EQ(records[201], "              1.0000           0.000000000000           1.000000000000");
  // Every table row is 20 + 5 + 20 + 5 + 20 = 70 characters.
  for (size_t i = 1; i < records.size(); ++i) {
    ASSERT_EQ(records[i].size(), 70u) << i;
  }
  // Row 180 (x = 0.9): density and single-precision quantile from
  // scipy 1.10 / mpmath as in beta_prior_test.cpp (reference/beta_prior.py):
  // 9.06704807, 0.937900424.
  const std::vector<double> row = Numbers(records[181]);
  ASSERT_EQ(row.size(), 3u);
  // x is printed with 4 decimals, so the single-precision 0.8999999761 reads back as exactly 0.9.
  EXPECT_EQ(row[0], 0.9);
  EXPECT_NEAR(row[1], 9.06704807, 2e-6);
  EXPECT_NEAR(row[2], 0.937900424, 2e-7);
}

TEST(BetaPriorOutput, TableOnlyWhenAskedAndFailureRecord) {
  // With the flag at 0, only the shape record and its CR LF are written.
  EXPECT_EQ(BetaPriorOutput(Input(" .95  0  .8  .9  0  0  0  0 ", true), SearchSettings{}),
            "     42.573197408332           5.619245380163\r\n");
  // p1 at 1, p1 at 0 with op 1, conf at 1, and p1 at 0 with op 0 all fit nothing and give the
  // failure record.
  EXPECT_EQ(BetaPriorOutput(Input(" .95  0  1  0  0  0  0  0 ", true), SearchSettings{}), kFailureRecord);
  EXPECT_EQ(BetaPriorOutput(Input(" .95  1  0  .3  0  0  0 ", false), SearchSettings{}), kFailureRecord);
  EXPECT_EQ(BetaPriorOutput(Input(" 1  0  .8  .9  0  0  0 ", false), SearchSettings{}), kFailureRecord);
  EXPECT_EQ(BetaPriorOutput(Input(" .95  0  0  .3  0  0  0 ", false), SearchSettings{}), kFailureRecord);
}

TEST(BetaPriorOutput, GivenShapesThroughSinglePrecision) {
  SearchSettings four;
  four.nPoints = 4;
  // Four points give 5 rows plus the shape record, 6 records in all.
  const std::vector<std::string> records = Records(BetaPriorOutput(Input(" 0  0  0  0  1  .3  30000.7 ", false), four));
  ASSERT_EQ(records.size(), 6u);
  // float(.3) = 0.300000011920928955..., float(30000.7) = 30000.69921875
  EXPECT_EQ(records[0], "      0.300000011921       30000.699218750000");
  // Record 2 is row 1, x = 1/4.
  EXPECT_EQ(Numbers(records[2])[0], 0.25);
}

TEST(BetaPriorOutput, LargeShapesGiveAFiniteTable) {
  const std::string text = BetaPriorOutput(Input(" 0  0  0  0  1  30000  70000 ", false), SearchSettings{});
  const std::vector<std::string> records = Records(text);
  ASSERT_EQ(records.size(), 202u);
  EXPECT_EQ(records[0], "  30000.000000000000       70000.000000000000");
  // No asterisk and no n or N, the letters of nan and inf text, anywhere in the output.
  EXPECT_EQ(text.find_first_of("*nN"), std::string::npos);
  // Record 61 is row 60, x = 60/200 = 0.3, near the peak of these shapes.
  const std::vector<double> peak = Numbers(records[61]);  // x = 0.3: 275.295471, 0.299239099
  EXPECT_NEAR(peak[1], 275.295471, 5e-5);
  EXPECT_NEAR(peak[2], 0.299239099, 1e-9);
}

// The built programs, run as the front-ends run them: bare, in a directory of their own.
class ProgramTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, and the programs run there with no arguments.
  ScratchFolder dir_;
};

TEST_F(ProgramTest, Qkv2WritesShapesAndDefaultTable) {
  dir_.Write("QKVinput.txt", " .95     0     .8     .9    0    0    0 \r\n");
  const auto run = RunProgram(QKV2_PROGRAM, dir_.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  const std::string text = dir_.Read("QKVoput.txt");
  EXPECT_EQ(text.size(), 14519u);
  // The first 47 bytes are the shape record and its CR LF.
  EXPECT_EQ(text.substr(0, 47), "     42.573197408332           5.619245380163\r\n");
}

TEST_F(ProgramTest, Zwg2WritesOneRecordUnlessTheTableIsAsked) {
  dir_.Write("ZWGinput.txt", " .95     0     .8     .9    0    0    0     0 \r\n");
  auto run = RunProgram(ZWG2_PROGRAM, dir_.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  // ZWG2 reads the eighth value as the table flag; at 0 only the shape record is written.
  EXPECT_EQ(dir_.Read("ZWGoput.txt"), "     42.573197408332           5.619245380163\r\n");

  dir_.Write("ZWGinput.txt", " .95     0     .8     .9    0    0    0     1 \r\n");
  run = RunProgram(ZWG2_PROGRAM, dir_.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  // With the flag at 1: shape record (47 bytes) plus 201 rows of 72 bytes each.
  EXPECT_EQ(dir_.Read("ZWGoput.txt").size(), 47u + 201u * 72u);

  dir_.Write("ZWGinput.txt", " .95     0     1     0    0    0    0     0 \r\n");
  run = RunProgram(ZWG2_PROGRAM, dir_.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  // An unfittable statement is still a successful run: exit status 0 with the failure record.
  EXPECT_EQ(dir_.Read("ZWGoput.txt"), kFailureRecord);
}

TEST_F(ProgramTest, ParameterFileSetsTheNumberOfPoints) {
  dir_.Write("QKVinpar.txt", " 100001  1E-9  101  10 \r\n");
  dir_.Write("QKVinput.txt", " .95     0     .8     .9    0    0    0 \r\n");
  const auto run = RunProgram(QKV2_PROGRAM, dir_.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  const std::vector<std::string> records = Records(dir_.Read("QKVoput.txt"));
  // nPoints 10 gives 11 rows plus the shape record; record 2 is row 1, x = 0.1.
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(Numbers(records[2])[0], 0.1);
  // The other engine's parameter file is not this engine's.
  dir_.Write("ZWGinput.txt", " .95     0     .8     .9    0    0    0     1 \r\n");
  EXPECT_EQ(RunProgram(ZWG2_PROGRAM, dir_.Path()).exitStatus, 0);
  // ZWG2 ignores QKVinpar.txt and keeps the default 200 points, 202 records.
  EXPECT_EQ(Records(dir_.Read("ZWGoput.txt")).size(), 202u);
}

TEST_F(ProgramTest, BadInputLeavesTheOldOutputAlone) {
  const std::string old = "old output\r\n";
  dir_.Write("QKVoput.txt", old);
  // Missing input file.
  auto run = RunProgram(QKV2_PROGRAM, dir_.Path());
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.standardError.find("QKVinput.txt"), std::string::npos) << run.standardError;
  EXPECT_EQ(dir_.Read("QKVoput.txt"), old);
  // Malformed value, short file, bad parameter file.
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"QKVinput.txt", " .95     0     .8     .9    0    0    x \r\n"},
           {"QKVinput.txt", " .95     0     .8 \r\n"},
           {"QKVinpar.txt", " 100001  1E-9  101  0 \r\n"}}) {
    SCOPED_TRACE(text);
    // Restores a valid input file so that the failure comes only from the parameter file.
    if (name == "QKVinpar.txt") dir_.Write("QKVinput.txt", " .95     0     .8     .9    0    0    0 \r\n");
    dir_.Write(name, text);
    run = RunProgram(QKV2_PROGRAM, dir_.Path());
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_NE(run.standardError.find(name), std::string::npos) << run.standardError;
    // Every failing run must leave the old output byte for byte.
    EXPECT_EQ(dir_.Read("QKVoput.txt"), old);
  }
  // No other file may be left behind by the failed runs.
  EXPECT_EQ(dir_.Listing(), "QKVinpar.txt\nQKVinput.txt\nQKVoput.txt\n");
}

}  // namespace
}  // namespace engines::betaprior
