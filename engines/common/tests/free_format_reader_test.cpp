#include "engines/free_format_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "engines/engine_error.h"

namespace engines {
namespace {

// The layout of the sample-size input files: three read statements of
// (int, int, int), (double, double, int) and (double, double).
struct Layout {
  int crit = 0, mcx = 0, herd = 0;
  double tp1 = 0, tp2 = 0;
  int tdens = 0;
  double a = 0, b = 0;
};

Layout ReadLayout(const std::string& text) {
  FreeFormatReader reader("hinput.txt", text);
  Layout l;
  reader.Read(l.crit, l.mcx, l.herd);
  reader.Read(l.tp1, l.tp2, l.tdens);
  reader.Read(l.a, l.b);
  return l;
}

// The message of reading the layout from `text`, or "no error".
std::string LayoutError(const std::string& text) {
  try {
    ReadLayout(text);
  } catch (const EngineError& e) {
    return e.what();
  }
  return "no error";
}

struct GoodCase {
  const char* name;
  const char* text;
  Layout expected;
};

TEST(FreeFormatReader, ReadsTheWaysFrontEndsAndPeopleWriteNumbers) {
  const GoodCase cases[] = {
      {"front-end line endings",
       " 0     30000     1000 \r\n .95     -.5     0 \r\n 1     1 \r\n",
       {0, 30000, 1000, 0.95, -0.5, 0, 1, 1}},
      {"LF only", "0 30000 1000\n0.95 -0.5 0\n1 1\n", {0, 30000, 1000, 0.95, -0.5, 0, 1, 1}},
      {"commas and blanks", "1,2 , 3\n5E-04,2.5e+1,1\n+7 , 8\n", {1, 2, 3, 5e-4, 25, 1, 7, 8}},
      {"exponent forms", "0 1 2\n1D2 .5d-1 2\n1.E3 3e0\n", {0, 1, 2, 100, 0.05, 2, 1000, 3}},
      {"values run on to the next lines", "1\n\n2\r\n 3 \n4 5\n6\n7 8\n", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"rest of the line skipped", "1 2 3 4 junk\n4 5 6 7\n8 9 x y\n", {1, 2, 3, 4, 5, 6, 8, 9}},
      {"tabs", "\t1\t2\t3\n4\t5\t6\n7\t8", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"no final line end", "1 2 3\n4 5 6\n7 8", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Layout l = ReadLayout(c.text);
    EXPECT_EQ(l.crit, c.expected.crit);
    EXPECT_EQ(l.mcx, c.expected.mcx);
    EXPECT_EQ(l.herd, c.expected.herd);
    EXPECT_DOUBLE_EQ(l.tp1, c.expected.tp1);
    EXPECT_DOUBLE_EQ(l.tp2, c.expected.tp2);
    EXPECT_EQ(l.tdens, c.expected.tdens);
    EXPECT_DOUBLE_EQ(l.a, c.expected.a);
    EXPECT_DOUBLE_EQ(l.b, c.expected.b);
  }
}

TEST(FreeFormatReader, CommaIsASeparatorNeverADecimalPoint) {
  FreeFormatReader reader("x.txt", "0,5\n");
  double first = -1, second = -1;
  reader.Read(first, second);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(second, 5.0);
}

// An optional last value is taken from the line of the value before it only:
// a line that ends early leaves it empty and the next statement starts on the
// next line, as without it. Each value's line is known for messages.
TEST(FreeFormatReader, OptionalValueComesOnlyFromTheSameLine) {
  const struct {
    const char* text;
    std::optional<int> flag;
  } cases[] = {
      {" 0 30000 200 1 \r\n 7 \r\n", 1}, {" 0 30000 200 \r\n 7 \r\n", std::nullopt},
      {"0,30000,200,0\n7\n", 0},         {" 0 30000 200 , \r\n 7 \r\n", std::nullopt},
      {" 0 30000 \n 200 5 \n 7 \n", 5},  {" 0 30000 200", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FreeFormatReader reader("hinputa.txt", c.text);
    int crit = -1, mcx = -1, herd = -1, next = -1;
    std::optional<int> flag = 9;
    reader.Read(crit, mcx, herd, flag);
    EXPECT_EQ(herd, 200);
    EXPECT_EQ(flag, c.flag);
    if (!reader.AtEnd()) {
      reader.Read(next);
      EXPECT_EQ(next, 7);
    }
  }
  FreeFormatReader reader("hinputa.txt", " 0 30000 \n 200 x \n");
  int crit = 0, mcx = 0, herd = 0;
  std::optional<int> flag;
  try {
    reader.Read(crit, mcx, herd, flag);
    ADD_FAILURE() << "accepted";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "hinputa.txt: line 2: \"x\" is not a whole number");
  }
  FreeFormatReader lines("x.txt", " 1 \n\n 2 3 \n 4 \n");
  int v[4];
  lines.Read(v[0], v[1], v[2], v[3]);
  EXPECT_EQ(lines.ValueLine(0), 1);
  EXPECT_EQ(lines.ValueLine(1), 3);
  EXPECT_EQ(lines.ValueLine(2), 3);
  EXPECT_EQ(lines.ValueLine(3), 4);
}

// One statement of `count` reals (1 to 3) read from `text`.
std::vector<double> ReadReals(const std::string& text, int count) {
  FreeFormatReader reader("hinput.txt", text);
  std::vector<double> v(3, -1);
  if (count == 1) reader.Read(v[0]);
  if (count == 2) reader.Read(v[0], v[1]);
  if (count == 3) reader.Read(v[0], v[1], v[2]);
  v.resize(count);
  return v;
}

// Reals written with decimal commas hold more values than their statement
// reads: refused, naming the line and the field, not read as 0, 5, 0.
TEST(FreeFormatReader, DecimalCommasAreRefusedNamingTheField) {
  const std::string refused =
      "\" has a decimal comma, which would read as two values; write the decimal "
      "separator as a period";
  const struct {
    const char* text;
    int count;
    std::string message;  // empty: read as `values`
    std::vector<double> values = {};
  } cases[] = {
      {" 0,05 0,95 0,95 \r\n", 3, "hinput.txt: line 1: \"0,05" + refused},
      {"0,5\n", 1, "hinput.txt: line 1: \"0,5" + refused},
      {"1 1,5\n", 2, "hinput.txt: line 1: \"1,5" + refused},
      {"1\n0,95 0,95\n", 3, "hinput.txt: line 2: \"0,95" + refused},
      {"1e-2,5 2 3 4\n", 3, "hinput.txt: line 1: \"1e-2,5" + refused},
      // Commas between values, as the reading has always taken them.
      {"0,5\n", 2, "", {0, 5}},
      {"0.05,0.95,0.95\n", 3, "", {0.05, 0.95, 0.95}},
      {".05, .95 ,.95, 7 junk\n", 3, "", {0.05, 0.95, 0.95}},
      {"1,2\n3,4\n", 2, "", {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      const std::vector<double> read = ReadReals(c.text, c.count);
      EXPECT_EQ(c.message, "");
      EXPECT_EQ(read, c.values);
    } catch (const EngineError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Whole numbers have no decimals: a comma there is always a separator.
  FreeFormatReader reader("hinput.txt", "1,20,1,5\n");
  int from = 0, to = 0, step = 0;
  reader.Read(from, to, step);
  EXPECT_EQ(to, 20);
}

// Reading takes a period as the decimal separator in every locale.
TEST(FreeFormatReader, ReadsTheSameInACommaLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  const std::vector<double> read = ReadReals("0.05 1.5E-1 2\n", 3);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(read, (std::vector<double>{0.05, 0.15, 2}));
}

// A byte-order mark at the start of the file is read as the editor that
// wrote it meant: UTF-8 without it, UTF-16 of either byte order as its
// characters. Anywhere else it is no part of a number, and the message shows it.
TEST(FreeFormatReader, ByteOrderMarkAtTheStartIsReadAsMeant) {
  const auto utf16 = [](std::string_view ascii, bool littleEndian) {
    std::string out = littleEndian ? "\xff\xfe" : "\xfe\xff";
    for (const char c : ascii) {
      out += littleEndian ? c : '\0';
      out += littleEndian ? '\0' : c;
    }
    return out;
  };
  const std::string plain = " 0 30000 1000 \r\n .95 -.5 0 \r\n 1 1 \r\n";
  for (const std::string& text : {"\xef\xbb\xbf" + plain, utf16(plain, true), utf16(plain, false)}) {
    const Layout l = ReadLayout(text);
    EXPECT_EQ(l.mcx, 30000);
    EXPECT_EQ(l.tp2, -0.5);
    EXPECT_EQ(l.b, 1);
  }
  std::string unpaired = utf16("0 1 X2\n", true);
  unpaired[10] = '\x00';
  unpaired[11] = '\xd8';
  const struct {
    std::string text;
    std::string message;
  } bad[] = {
      {" \xef\xbb\xbf"
       "0 1 2\n",
       R"(hinput.txt: line 1: "\xEF\xBB\xBF0" is not a whole number)"},
      {"\xef\xbb\xbf\xef\xbb\xbf"
       "0 1 2\n",
       R"(hinput.txt: line 1: "\xEF\xBB\xBF0" is not a whole number)"},
      {"0 1\xc2\xa0"
       "2 3\n",
       R"(hinput.txt: line 1: "1\xC2\xA02" is not a whole number)"},
      // A last odd byte and an unpaired surrogate stand for U+FFFD.
      {utf16("0 1 2\n", true).substr(0, 7), "hinput.txt: line 1: \"\xef\xbf\xbd\" is not a whole number"},
      {unpaired,
       "hinput.txt: line 1: \"\xef\xbf\xbd"
       "2\" is not a whole number"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(LayoutError(c.text), c.message);
  }
}

TEST(FreeFormatReader, SinglePrecisionValuesAreRoundedOnInput) {
  FreeFormatReader reader("x.txt", "0.1 0.95\n");
  float a = 0, b = 0;
  reader.Read(a, b);
  EXPECT_EQ(a, 0.1f);
  EXPECT_EQ(b, 0.95f);
}

struct BadCase {
  const char* name;
  const char* text;
  const char* message;  // the whole message
};

TEST(FreeFormatReader, BadInputIsAnErrorNamingFileAndLine) {
  const BadCase cases[] = {
      {"empty file", "", "hinput.txt: the file ends at line 1 before all values are read"},
      {"too few lines", "0 1 2\r\n0 0 1\r\n", "hinput.txt: the file ends at line 3 before all values are read"},
      {"decimal point in an integer", "0 1 2.0\n", "hinput.txt: line 1: \"2.0\" is not a whole number"},
      {"word for a real", "0 1 2\nabc 1 1\n1 1\n", "hinput.txt: line 2: \"abc\" is not a number"},
      {"decimal comma leaves a bad integer", "0 1 2\n0,5 1.5 1\n1 1\n",
       "hinput.txt: line 2: \"1.5\" is not a whole number"},
      {"empty value between commas", "0,,1 2\n", "hinput.txt: line 1: empty value before a comma"},
      {"leading comma", ",0 1 2\n", "hinput.txt: line 1: empty value before a comma"},
      {"integer overflow", "0 1 99999999999\n",
       "hinput.txt: line 1: \"99999999999\" is out of the range of whole numbers"},
      {"real overflow", "0 1 2\n1e999 1 1\n1 1\n", "hinput.txt: line 2: \"1e999\" is out of the range of numbers"},
      {"infinity", "0 1 2\ninf 1 1\n1 1\n", "hinput.txt: line 2: \"inf\" is not a number"},
      {"nan", "0 1 2\n1 nan 1\n1 1\n", "hinput.txt: line 2: \"nan\" is not a number"},
      {"hex", "0 1 2\n0x1p3 1 1\n1 1\n", "hinput.txt: line 2: \"0x1p3\" is not a number"},
      {"bare sign", "0 - 2\n", "hinput.txt: line 1: \"-\" is not a whole number"},
      {"exponent without digits", "0 1 2\n1e 1 1\n1 1\n", "hinput.txt: line 2: \"1e\" is not a number"},
      {"binary bytes shown safely", "0 1 \x01\xff\n", R"(hinput.txt: line 1: "\x01\xFF" is not a whole number)"},
      {"value on a later line", "0 1\n\n\nx\n", "hinput.txt: line 4: \"x\" is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayoutError(c.text), c.message);
  }
}

TEST(FreeFormatReader, MissingFileIsAnErrorNamingIt) {
  try {
    FreeFormatReader::Open("/nonexistent-dir/hinput.txt");
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "hinput.txt: cannot be opened (No such file or directory)");
  }
}

}  // namespace
}  // namespace engines
