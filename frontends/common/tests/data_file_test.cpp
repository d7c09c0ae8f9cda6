/*
 * Tests the data-file writer and reader that carry numbers between the front ends and the engines.
 * The writer tests fix the exact bytes of each number item, the separators between items and the
 * CRLF line ends, and check that these do not change under a German locale. The reader tests feed
 * text to DataReader and check how items are split, how integer items round, which texts count as
 * numbers, and that errors name the file and the problem. The disk tests make a scratch folder the
 * working directory, so relative names land there.
 */
#include "frontends/data_file.h"

#include <clocale>

#include <gtest/gtest.h>
#include <QLocale>

#include "test_support.h"

namespace frontends {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WorkingDirectory;
using testing::WriteFile;

// Significant digits from /usr/bin/python3 -c "print('%.15g' % v)" for each v;
// the layout (sign slot, no leading zero, exponent form) is the files' own.
struct NumberCase {
  double value;
  const char* text;
};
// Each text has a sign slot in front and a blank after. 0.0005 switches to exponent form while
// 0.001 stays plain, and 0.0009999999999999998 first rounds to 15 digits.
constexpr NumberCase kNumbers[] = {
    {0.0, " 0 "},
    {-0.0, " 0 "},
    {1.0, " 1 "},
    {0.5, " .5 "},
    {-0.5, "-.5 "},
    {0.95, " .95 "},
    {-1.0, "-1 "},
    {20000.0, " 20000 "},
    {0.0005, " 5E-04 "},
    {1.5e-10, " 1.5E-10 "},
    {-6.666666666666667e-06, "-6.66666666666667E-06 "},
    {0.001, " .001 "},
    {0.0009999999999999998, " .001 "},  // rounds up to 15 digits, then plain
    {1.0 / 3.0, " .333333333333333 "},
    {2.0 / 3.0, " .666666666666667 "},
    {0.1 + 0.2, " .3 "},
    {123456.78901234567, " 123456.789012346 "},
    {99999999999999.9, " 99999999999999.9 "},
    {1e15, " 1E+15 "},
    {1e300, " 1E+300 "},
};

// Shared by the plain test and the German-locale test, so both check one table.
void ExpectNumberTexts() {
  for (const auto& c : kNumbers) EXPECT_EQ(DataNumberText(c.value), c.text) << c.value;
  EXPECT_EQ(DataIntegerText(0), " 0 ");
  EXPECT_EQ(DataIntegerText(30000), " 30000 ");
  EXPECT_EQ(DataIntegerText(-1), "-1 ");
}

TEST(DataWriter, NumericItems) { ExpectNumberTexts(); }

TEST(DataWriter, SameBytesWhateverTheUsersLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // where the machine has it
  ExpectNumberTexts();
  // The default separator is three blanks, so with each item's own blanks five lie between .5 and
  // .333333333333333.
  EXPECT_EQ(DataRecord({0.5, 1.0 / 3.0}).Items(), " .5     .333333333333333 ");
  // The C locale and the saved Qt default are put back so later tests run as before.
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(saved);
}

// Infinity and NaN have no text in the file format, so the writer throws rather than writing them.
TEST(DataWriter, NonFiniteValueIsAnError) {
  EXPECT_THROW(DataNumberText(std::numeric_limits<double>::infinity()), DataFileError);
  EXPECT_THROW(DataNumberText(std::numeric_limits<double>::quiet_NaN()), DataFileError);
}

TEST(DataWriter, LinesAndSeparators) {
  // Items 0, three blanks, 30000, three blanks, 1000.
  DataLine line;
  // The chained calls append number items and literal gap text in the order given.
  line.Integer(0).Text(kGap3).Integer(30000).Text(kGap3).Integer(1000);
  EXPECT_EQ(DataFileText().Line(line).Text(), " 0     30000     1000 \r\n");
  EXPECT_EQ(DataRecord({0, 30000, 1000}).Items(), " 0     30000     1000 ");

  // An item without a value writes nothing; its two separators meet.
  EXPECT_EQ(DataRecord({1.0, std::optional<double>(), 2.0}).Items(),
            " 1 "
            "   "
            "   "
            " 2 ");
  DataLine gaps;
  // The empty item writes nothing, so kGap3 and kGap2 meet as five blanks.
  gaps.Number(1.0).Text(kGap3).Number(std::optional<double>()).Text(kGap2).Number(2.0);
  EXPECT_EQ(gaps.Items(),
            " 1 "
            "     "
            " 2 ");
  // With kGap2 the separator is two blanks. The integer 2 and the present optional 0.5 format like
  // the other items, leaving four blanks between the numbers.
  EXPECT_EQ(DataRecord({0.95, 2, std::optional<double>(0.5)}, kGap2).Items(), " .95    2    .5 ");

  DataFileText file;
  file.Line(DataRecord({0, 1})).Line(DataRecord({-0.5}));
  EXPECT_EQ(file.Text(), " 0     1 \r\n-.5 \r\n");
}

TEST(DataWriter, WriteTruncatesAndReportsFailure) {
  ScratchFolder dir;
  const auto p = dir.Path() / "hinput.txt";
  // The old content is longer than the new one, so an exact match shows the file was truncated.
  WriteFile(p, "an older and much longer content\r\n");
  WriteDataFile(p, " 1 \r\n");
  EXPECT_EQ(ReadFile(p), " 1 \r\n");
  // A missing folder and a folder in the file's place both raise DataFileError.
  EXPECT_THROW(WriteDataFile(dir.Path() / "no" / "such.txt", "x"), DataFileError);
  EXPECT_THROW(WriteDataFile(dir.Path(), "x"), DataFileError);
}

TEST(DataReader, ItemsAcrossBlanksCommasAndLineEnds) {
  // Blanks, commas, CR and LF all separate items. Exponent forms, a leading plus and the Unicode
  // minus U+2212 are accepted.
  DataReader r("houtput.txt", "     1     0   .95\r\n  2,1, 9.5E-01\r\n-3 4e2 +5 \u22122.5\n");
  EXPECT_EQ(r.ReadDouble(), 1);
  EXPECT_EQ(r.ReadInt32(), 0);
  EXPECT_EQ(r.ReadDouble(), 0.95);
  EXPECT_EQ(r.ReadDouble(), 2);
  EXPECT_EQ(r.ReadDouble(), 1);
  EXPECT_EQ(r.ReadDouble(), 0.95);
  EXPECT_FALSE(r.AtEnd());
  EXPECT_EQ(r.ReadInt32(), -3);
  EXPECT_EQ(r.ReadDouble(), 400);
  EXPECT_EQ(r.ReadDouble(), 5);
  EXPECT_EQ(r.ReadDouble(), -2.5);  // the minus sign U+2212 too
  EXPECT_TRUE(r.AtEnd());
  // ItemsRead counts every item taken by either read call, ten here.
  EXPECT_EQ(r.ItemsRead(), 10);
}

TEST(DataReader, NumberOrText) {
  // NaN, Infinity and *** read as no number instead of failing; reading past the end still throws.
  DataReader r("QKVoput.txt", "0 NaN 1.5 Infinity ***");
  EXPECT_EQ(r.ReadNumberOrText(), 0.0);
  EXPECT_EQ(r.ReadNumberOrText(), std::nullopt);
  EXPECT_EQ(r.ReadNumberOrText(), 1.5);
  EXPECT_EQ(r.ReadNumberOrText(), std::nullopt);
  EXPECT_EQ(r.ReadNumberOrText(), std::nullopt);
  EXPECT_THROW(r.ReadNumberOrText(), DataFileError);
}

TEST(DataReader, IntegerItemsRoundHalfToEven) {
  DataReader r("f", "2.5 3.5 -2.5 7.4");
  // Halves go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2), and other fractions go to
  // the nearest integer (7.4 to 7).
  EXPECT_EQ(r.ReadInt32(), 2);
  EXPECT_EQ(r.ReadInt32(), 4);
  EXPECT_EQ(r.ReadInt32(), -2);
  EXPECT_EQ(r.ReadInt32(), 7);
}

TEST(DataReader, ErrorsNameTheFileAndTheProblem) {
  struct Case {
    const char* text;
    int goodItems;  // items that read before the failing one
    const char* message;
  };
  // Lower-case inf and nan are rejected as numbers, and an empty text between two commas is read
  // as a failing item. 3e10 is a number but is out of range for ReadInt32.
  const Case cases[] = {
      {"", 0, "\"out.txt\" ends after 0 items"},
      {"1 2\r\n", 2, "\"out.txt\" ends after 2 items"},
      {"1 abc 3", 1, "\"out.txt\" holds \"abc\" where a number was expected (item 2)"},
      {"inf", 0, "holds \"inf\""},
      {"nan", 0, "holds \"nan\""},
      {"1,,2", 1, "holds \"\""},
      {"1e999", 0, "holds \"1e999\""},
      {"--1", 0, "holds \"--1\""},
      {"+-1", 0, "holds \"+-1\""},  // one sign only
      {"1.2.3", 0, "holds \"1.2.3\""},
      {"0,5", 2, "ends after 2 items"},  // a comma separates, it is no decimal point
      {"3e10", 0, "out of range"},
  };
  for (const auto& c : cases) {
    DataReader r("out.txt", c.text);
    // The good items are read as doubles; then ReadInt32 must fail on the next item with a message
    // containing the expected text.
    for (int i = 0; i < c.goodItems; ++i) EXPECT_NO_THROW(r.ReadDouble()) << c.text;
    try {
      r.ReadInt32();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const DataFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(DataReader, FilesOnDisk) {
  ScratchFolder dir;
  // With the scratch folder as working directory, the relative name houtput.txt refers to a file
  // inside it.
  WorkingDirectory cd(dir.Path());
  // The reader and ReadDataFileText both throw on a missing file, and a folder name throws too.
  EXPECT_THROW(DataReader("houtput.txt"), DataFileError);
  EXPECT_THROW(ReadDataFileText("houtput.txt"), DataFileError);
  EXPECT_THROW(ReadDataFileText("."), DataFileError);

  const std::string listing = "    1    0  .9500000\r\n    2    1  .9700000\r\n";
  WriteFile("houtput.txt", listing);
  // The raw text comes back byte for byte, CRLF included.
  EXPECT_EQ(ReadDataFileText("houtput.txt"), listing);
  DataReader r("houtput.txt");
  int records = 0;
  // AtEnd becomes true after the last item even though a CRLF still follows it, so the loop counts
  // exactly two records.
  while (!r.AtEnd()) {
    r.ReadDouble(), r.ReadDouble(), r.ReadDouble();
    ++records;
  }
  EXPECT_EQ(records, 2);
}

}  // namespace
}  // namespace frontends
