// The reader of the table of exports: what each line means, and the mistakes
// it refuses with the line that holds them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "quorbit/export_table.h"

namespace quorbit::exports {
namespace {

// Tests the export table reader. A sample table is parsed and its families, exports, arguments,
// failure values and flags are checked. Each spelling of a failure value is read against a result
// kind that allows it. A list of malformed tables must each throw an ExportTableError whose
// message contains the expected text, prefixed with the source name and line where the case gives
// one. The library's own table file must read with a description on every export and on every
// argument.
constexpr std::string_view kSample = R"(# a comment
family statistics quorbit/statistics_exports.h quorbit/more.h

export dMean -> double
  about    The mean.
  failure  999997
  arg data host  The values.

export dShuffle -> host
  about    Shuffled.
  failure  [0]
  flags    volatile
  arg data host       The values.
  opt flag uint8      A switch.
  arg out  host_out   Written.
  arg name text       A name.

export Protect -> host
  about   Fallback.
  failure arg:fallback
  arg x        host       The value.
  arg fallback host_copy  The fallback.

export pRun -> void
  about    Runs.
  failure  none
  flags    procedure volatile recalculates

export dSave -> host
  about    Saves.
  failure  999997
  flags    writes

family services quorbit/services.h

entry QuorbitInstall -> int32
  about   Installs the host's services.
  arg services pointer  The host's services.
)";

TEST(ExportTable, ReadsFamiliesExportsArgumentsAndFlags) {
  const ExportTable t = ParseExportTable(kSample, "sample");
  ASSERT_EQ(t.families.size(), 2u);
  EXPECT_EQ(t.families[0].headers, (std::vector<std::string>{"quorbit/statistics_exports.h", "quorbit/more.h"}));
  // The entry line counts as an export next to the five export lines, so there are six exports in
  // two families.
  ASSERT_EQ(t.exports.size(), 6u);

  const Export& mean = t.exports[0];
  EXPECT_EQ(mean.name, "dMean");
  EXPECT_EQ(mean.family, "statistics");
  EXPECT_EQ(mean.result, Kind::Double);
  EXPECT_EQ(mean.failure.form, Failure::Form::Number);
  EXPECT_EQ(mean.failure.number, 999997);
  EXPECT_EQ(mean.about, "The mean.");
  EXPECT_EQ(mean.line, 4);

  const Export& shuffle = *t.Find("dShuffle");
  EXPECT_TRUE(shuffle.isVolatile);
  EXPECT_FALSE(shuffle.procedure);
  EXPECT_EQ(shuffle.failure.form, Failure::Form::NumberArray);
  // "[0]" is a number array whose single number 0 lands in number.
  EXPECT_EQ(shuffle.failure.number, 0);
  ASSERT_EQ(shuffle.arguments.size(), 4u);
  EXPECT_EQ(shuffle.arguments[1].name, "flag");
  EXPECT_EQ(shuffle.arguments[1].kind, Kind::Uint8);
  EXPECT_TRUE(shuffle.arguments[1].optional);
  EXPECT_EQ(shuffle.arguments[1].about, "A switch.");
  EXPECT_EQ(shuffle.arguments[2].kind, Kind::HostOut);
  EXPECT_EQ(shuffle.arguments[3].kind, Kind::Text);

  // "arg:fallback" names an argument: the form is Argument, and text keeps only the name after the
  // colon.
  EXPECT_EQ(t.Find("Protect")->failure.form, Failure::Form::Argument);
  EXPECT_EQ(t.Find("Protect")->failure.text, "fallback");
  EXPECT_TRUE(t.Find("pRun")->procedure && t.Find("pRun")->isVolatile && t.Find("pRun")->recalculates);
  // "procedure volatile recalculates" sets three flags but not writesFiles, while dSave's lone
  // "writes" sets writesFiles and nothing else.
  EXPECT_FALSE(t.Find("pRun")->writesFiles);
  EXPECT_TRUE(t.Find("dSave")->writesFiles && !t.Find("dSave")->procedure && !t.Find("dSave")->recalculates);

  const Export& entry = *t.Find("QuorbitInstall");
  // An "entry" line, unlike "export", sets hostInterface, and only there is an argument of kind
  // pointer accepted (the refusal cases below show an export refusing it).
  EXPECT_TRUE(entry.hostInterface);
  EXPECT_EQ(entry.arguments[0].kind, Kind::Pointer);
  // A name that is not in the table gives nullptr, not an exception.
  EXPECT_EQ(t.Find("dMissing"), nullptr);
}

TEST(ExportTable, ReadsEveryFormOfFailureValue) {
  const struct {
    const char* result;
    const char* failure;
    Failure::Form form;
    double number;
    const char* text;
  } cases[] = {
      {"double", "nan", Failure::Form::NotANumber, 0, ""},
      {"double", "-1.5", Failure::Form::Number, -1.5, ""},
      {"int16", "0", Failure::Form::Number, 0, ""},
      {"host", "[999996]", Failure::Form::NumberArray, 999996, ""},
      {"host", "[\"Unknown integration error\"]", Failure::Form::TextArray, 0, "Unknown integration error"},
      {"host", "\"Error in dReprodValue\"", Failure::Form::Text, 0, "Error in dReprodValue"},
      {"host", "empty", Failure::Form::Empty, 0, ""},
  };
  for (const auto& c : cases) {
    // Each case builds a one-export table whose result kind allows its failure value, e.g. "int16"
    // with "0", and host for arrays, texts and empty.
    const std::string text = std::string("family f h.h\nexport e -> ") + c.result + "\n about x\n failure " +
                             c.failure + "\n arg a host A.\n";
    const Export e = ParseExportTable(text, "t").exports.at(0);
    EXPECT_EQ(e.failure.form, c.form) << c.failure;
    EXPECT_EQ(e.failure.number, c.number) << c.failure;
    EXPECT_EQ(e.failure.text, c.text) << c.failure;
    // written keeps the value exactly as spelled, quotes and brackets included, while text holds
    // the unquoted contents.
    EXPECT_EQ(e.failure.written, c.failure);
  }
}

TEST(ExportTable, RefusesMistakesNamingTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"export e -> double\n", "t:1: an export before the first family line"},
      {"family f\nexport e -> float\n", "t:2: unknown kind \"float\""},
      {"family f\nexport e double\n", "t:2: expected \"e -> <result kind>\""},
      {"family f\nexport e -> text\n", "t:2: a result is void, host, double, int32 or int16"},
      {"family f\nexport 2e -> void\n", "t:2: \"2e\" is not a C name"},
      {"family f\nexport e -> void\n about a\n failure none\nexport e -> void\n", "t:5: e is in the table twice"},
      {"family f\nexport e -> void\n failure none\n", "t:2: e has no about line"},
      {"family f\nexport e -> void\n about a\n", "t:2: e has no failure line"},
      {"family f\nexport e -> double\n about a\n failure none\n", "only an export without a result fails with none"},
      {"family f\nexport e -> int32\n about a\n failure nan\n", "nan is a failure value of double results"},
      {"family f\nexport e -> int32\n about a\n failure 0.5\n", "an integer result fails with a whole number"},
      {"family f\nexport e -> int16\n about a\n failure 999997\n", "does not fit a 16-bit integer"},
      {"family f\nexport e -> double\n about a\n failure [1]\n", "arrays and empty are failure values of host results"},
      {"family f\nexport e -> double\n about a\n failure arg:z\n", "no argument z to fail with"},
      {"family f\nexport e -> double\n about a\n failure arg:a\n arg a text A.\n", "does not fit the result"},
      {"family f\nexport e -> double\n about a\n failure 9x\n", "t:4: unknown failure value \"9x\""},
      {"family f\nexport e -> double\n about a\n failure 1\n flags fast\n", "t:5: unknown flag \"fast\""},
      {"family f\nexport e -> double\n about a\n failure 1\n arg a double\n", "argument a needs a description"},
      {"family f\nexport e -> double\n about a\n failure 1\n arg a double A.\n arg a double B.\n", "argument a twice"},
      {"family f\nexport e -> double\n about a\n failure 1\n arg p pointer P.\n", "host-interface entries"},
      {"family f\nentry e -> void\n about a\n failure none\n", "no failure value and no flags"},
      {"family f\nexport e -> void\n about a\n failure none\n flags procedure writes\n", "writes marks a worksheet"},
      {"family f\nexport e -> void\n about a\n failure none\n flags recalculates\n", "only a procedure of the menu"},
      {"family f\n about a\n", "t:2: \"about\" outside an export"},
      {"family f\nexport e -> void\n about a\n failure none\n returns 1\n", "t:5: unknown keyword \"returns\""},
      {"family f\nfamily f\n", "t:2: family f opened twice"},
  };
  for (const auto& c : cases) {
    try {
      ParseExportTable(c.text, "t");
      // Reaching this line means the table was accepted, and every case here must be refused.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ExportTableError& e) {
      // Only a substring is matched, so the cases without a "t:N:" prefix do not pin down the
      // line.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ExportTable, TheLibrarysTableReads) {
  // The macro holds the path of the library's table, which ReadExportTable reads from disk.
  const ExportTable t = ReadExportTable(QUORBIT_EXPORT_TABLE_FILE);
  for (const Export& e : t.exports) {
    EXPECT_FALSE(e.about.empty()) << e.name;
    for (const Argument& a : e.arguments) EXPECT_FALSE(a.about.empty()) << e.name << " " << a.name;
  }
}

}  // namespace
}  // namespace quorbit::exports
