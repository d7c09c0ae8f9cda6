// Input layouts written for kiv2, the sample-size engines and ZWG2, and the
// readers of their outputs.

#include <gtest/gtest.h>

#include "korvex/engine_files.h"
#include "korvex_test_support.h"

namespace korvex {
namespace {

using frontends::DataFileError;
using frontends::DataReader;
using testing::Record;

// Shared input for both layouts; prev, se and sp are Beta shape pairs, and only the hyper flag
// differs between the two layout tests.
HerdPosteriorInput HerdCase(bool hyper) {
  HerdPosteriorInput in;
  in.hypergeometric = hyper;
  in.prev = {1, 1};
  in.se = {20, 2};
  in.sp = {50, 1};
  in.herdSize = 20;
  in.sampleSize = 10;
  in.reactors = 1;
  in.monteCarloSize = 20000;
  in.burnIn = 5000;
  in.prev0 = 0.1;
  in.credibleLevel = 0.95;
  return in;
}

// The first line's second value is 0 for hypergeometric; the last line carries N, n, x, prev0 and
// the credible level, then 0, with leading zeros dropped (.1, .95).
TEST(BhInput, HypergeometricLayout) {
  EXPECT_EQ(BhInputText(HerdCase(true)),
            " 0     0 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n"
            " 20     10     1     .1     .95     0 \r\n");
}

// The flag becomes 1, and the last line drops N and carries the sample size, reactors, Monte Carlo
// size, burn-in, prev0 and credible level.
TEST(BhInput, BinomialLayoutCarriesMonteCarloSizes) {
  EXPECT_EQ(BhInputText(HerdCase(false)),
            " 0     1 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n"
            " 10     1     20000     5000     .1     .95 \r\n");
}

// Eight values: the first four arguments, a literal 0, the two shapes, and a closing 0.
TEST(ZwgInput, StatementLine) {
  // 95 % sure that the value is greater than 0.8, mode 0.9, first fitted row.
  EXPECT_EQ(ZwgInputText(0.95, 0, 0.8, 0.9, 0, 0), " .95     0     .8     .9    0    0    0     0 \r\n");
  // A later row carries the previous row's shapes; a failed fit gave -1, -1.
  EXPECT_EQ(ZwgInputText(0.5, 1, 0.5, 0.5, -1, -1), " .5     1     .5     .5    0   -1   -1     0 \r\n");
  // Shapes are written with every digit given, not the four decimals the form shows.
  EXPECT_EQ(ZwgInputText(0.95, 0, 0.8, 0.9, 42.573212345678, 5.619187),
            " .95     0     .8     .9    0    42.573212345678    5.619187     0 \r\n");
}

TEST(SearchEngineChoice, MethodAndApproximateBox) {
  EXPECT_EQ(ChooseSearchEngine(0, true), SearchEngine::Tovrel4a);
  EXPECT_EQ(ChooseSearchEngine(0, false), SearchEngine::Tovrel4);
  EXPECT_EQ(ChooseSearchEngine(1, true), SearchEngine::Mastik1a);
  EXPECT_EQ(ChooseSearchEngine(1, false), SearchEngine::Mastik1);
  // The third method ignores the approximate box and always uses wendo1.
  EXPECT_EQ(ChooseSearchEngine(2, true), SearchEngine::Wendo1);
  EXPECT_EQ(ChooseSearchEngine(2, false), SearchEngine::Wendo1);
}

std::string Records(int count, double prob = 0.5) {
  std::string text;
  // Record i has x = i / 10 in integer division, so record 3 has x 0 and record 15 has x 1; each
  // record here takes 47 characters.
  for (int i = 1; i <= count; ++i) text += Record(i, i / 10, prob);
  return text;
}

TEST(SearchRecords, ReadsUntilTheEnd) {
  // The blank line after the third record ends the reading without an error.
  DataReader in("houtput.txt", Records(3) + "\r\n");
  const auto r = ReadSearchRecords(in);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[2].n, 3);
  EXPECT_EQ(r[2].x, 0);
  EXPECT_EQ(r[2].prob, 0.5);
}

TEST(SearchRecords, NeverMoreThan2000) {
  DataReader in("houtput.txt", Records(2003));
  // Records past the 2000th are dropped, not refused.
  EXPECT_EQ(ReadSearchRecords(in).size(), 2000u);
}

TEST(SearchRecords, EmptyOrBrokenFileIsAnError) {
  DataReader empty("houtput.txt", "  \r\n");
  EXPECT_THROW(ReadSearchRecords(empty), DataFileError);
  // Two whole records, then one whose probability is missing.
  DataReader shortRecord("houtput.txt", Records(2) + "      3          0\r\n");
  EXPECT_THROW(ReadSearchRecords(shortRecord), DataFileError);
  // Asterisks in place of a number are refused.
  DataReader stars("houtput.txt", "      1      ******           0.50000\r\n");
  EXPECT_THROW(ReadSearchRecords(stars), DataFileError);
}

TEST(OtherReaders, FixedRecordShapesAndPosterior) {
  // Only x and prob are checked, not the record's first value, 25.
  DataReader fixed("houtputf.txt", Record(25, 3, 0.91234));
  const FixedRecord f = ReadFixedRecord(fixed);
  EXPECT_EQ(f.x, 3);
  EXPECT_EQ(f.prob, 0.91234);

  DataReader shapes("ZWGoput.txt", "     42.573212345678          5.619187000000\r\n");
  const BetaPrior s = ReadShapes(shapes);
  EXPECT_EQ(s.a, 42.573212345678);
  EXPECT_EQ(s.b, 5.619187);

  DataReader bh("bhoutput.txt", "  0.97000  0.00100  0.02000  0.12000\r\n");
  const auto v = ReadBhOutput(bh);
  EXPECT_EQ(v[0], 0.97);
  EXPECT_EQ(v[1], 0.001);
  EXPECT_EQ(v[3], 0.12);
}

TEST(Listing, WholeUpTo1300RecordsThenTheLast1300) {
  const std::string t1300 = Records(1300);
  EXPECT_EQ(ListingText(t1300, 1300), t1300);
  const std::string t1301 = Records(1301);
  // 1301 records of 47 characters: the first is dropped, leaving 1300 × 47 = 61100.
  EXPECT_EQ(ListingText(t1301, 1301), t1301.substr(47));
  EXPECT_EQ(ListingText(t1301, 1301).size(), 61100u);
  // A shorter count (a search that fell short of its records) lists records 1..count's last 1300.
  const std::string t2000 = Records(2000);
  // A count of 1500 out of 2000 records lists records 201 to 1500: offset 200 × 47, length 1300 ×
  // 47; records beyond the count are left out.
  EXPECT_EQ(ListingText(t2000, 1500), t2000.substr(200 * 47, 1300 * 47));
}

}  // namespace
}  // namespace korvex
