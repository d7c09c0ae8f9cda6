// Golden files: /usr/bin/python3 calculator/core/tests/reference/search.py --golden calculator/core/tests/golden
// (an independent writer over 40-digit probabilities and its own search).
#include "calc/table_files.h"

#include <gtest/gtest.h>

#include "failed_field.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "platform/testing/scratch_folder.h"
#include "platform/testing/small_disk.h"

namespace calc {
namespace {

using platform::testing::ReadFile;
using platform::testing::ScratchFolder;

// A sample-size table over three populations, 100, 300 and 500, at prevalence 2.5 %.
TableFields SampleSizeFields() {
  TableFields f;
  f.sensitivityText = "90";
  f.specificityText = "98";
  f.prevalenceText = "2.5";
  f.kind = TableKind::SampleSize;
  f.from = 100;
  f.to = 500;
  f.by = 200;
  return f;
}

// An analysis table over sample sizes 1, 51, ..., 301 (seven rows) for a fixed population of 500
// with 25 diseased and 2 reactors.
TableFields AnalysisFields() {
  TableFields f;
  f.sensitivityText = "90";
  f.specificityText = "98";
  f.prevalenceText = "5";
  f.kind = TableKind::Analysis;
  f.populationSize = 500;
  f.diseasedCount = 25;
  f.reactors = 2;
  f.from = 1;
  f.to = 301;
  f.by = 50;
  return f;
}

// Each file written from fields checked by ReadTableFields must equal its golden file byte for
// byte; CALC_GOLDEN_DIR comes from the build.
TEST(TableWriter, GoldenFilesByteForByte) {
  ScratchFolder dir{"calc-tables"};
  struct Case {
    TableFields fields;
    const char* golden;
  } cases[] = {{SampleSizeFields(), "sample_size_table.txt"},  // D = 2.5 -> 3, 7.5 -> 8, 12.5 -> 13
               {AnalysisFields(), "analysis_table.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::filesystem::path out = dir.Path() / c.golden;
    WriteTableFile(ReadTableFields(c.fields, Options{}), out);
    EXPECT_EQ(ReadFile(std::filesystem::path(CALC_GOLDEN_DIR) / c.golden), ReadFile(out));
  }
}

// TableDiseasedCount rounds n * p to the nearest whole animal, with halves going up; a prevalence
// of 0 gives 0.
TEST(TableWriter, DiseasedCountOfARow) {
  struct Case {
    int n;
    double p;
    int expected;
  } cases[] = {{250, 0.05, 13},            // 12.5: an exact half rounds up
               {270, 0.05, 14},            // 13.5
               {100000, 0.000124999, 12},  // 12.4999
               {100000, 0.000125001, 13},  // 12.5001
               {100, 0.026, 3},            // 2.6
               {1000, 0.0, 0}};
  for (auto c : cases) EXPECT_EQ(c.expected, TableDiseasedCount(c.n, c.p)) << c.n << " " << c.p;
}

TEST(TableWriter, ConstantDiseasedCountUsesTheRowPrevalence) {
  TableFields f = SampleSizeFields();
  // With a constant diseased count, each row uses 25 animals: the population of 20 cannot hold
  // them, and at 500 this is a prevalence of 5 %.
  f.prevalenceOption = PrevalenceOption::DiseasedCount;
  f.diseasedCount = 25;
  f.from = 20;
  f.to = 500;
  f.by = 480;
  std::ostringstream out;
  WriteSampleSizeTable(ReadTableFields(f, Options{}), out);
  const std::string text = out.str();
  // Every line of the table ends in CRLF.
  EXPECT_NE(std::string::npos, text.find("Diseased       : 25 animals\r\n"
                                         "Calculation based on constant number of diseased animals\r\n"));
  EXPECT_NE(std::string::npos, text.find("\r\nNumber of diseased animals is larger than the population\r\n"));
  // N = 500 with D = 25 is the search of prevalence 5 %: n = 191, c = 7.
  EXPECT_NE(std::string::npos, text.find("\r\n       500        25          191         7  0.0489   0.0395\r\n"));
}

TEST(TableWriter, InvalidFields) {
  // The fields are taken by value, so each case changes its own copy of ss or an.
  auto with = [](TableFields f, auto change) {
    change(f);
    return f;
  };
  const TableFields ss = SampleSizeFields(), an = AnalysisFields();
  const std::pair<TableFields, Field> bad[] = {
      {with(ss, [](TableFields& f) { f.sensitivityText = "ninety"; }), Field::Sensitivity},
      {with(ss, [](TableFields& f) { f.prevalenceText = "0"; }), Field::Prevalence},
      {with(ss, [](TableFields& f) { f.prevalenceText = "100.1"; }), Field::Prevalence},
      {with(ss, [](TableFields& f) { f.specificityText = "0"; }), Field::Specificity},
      {with(ss, [](TableFields& f) { f.from = 600; }), Field::To},         // From > To
      {with(ss, [](TableFields& f) { f.from = f.to = 100; }), Field::By},  // one row only
      {with(ss, [](TableFields& f) { f.by = 401; }), Field::By},           // To - From < By
      {with(ss, [](TableFields& f) { f.by = 0; }), Field::By},
      {with(ss, [](TableFields& f) { f.from = 0; }), Field::From},
      {with(ss,
            [](TableFields& f) {
              f.prevalenceOption = PrevalenceOption::DiseasedCount;
              f.diseasedCount = -1;
            }),
       Field::Diseased},
      {with(an, [](TableFields& f) { f.reactors = -1; }), Field::Reactors},
      {with(an, [](TableFields& f) { f.diseasedCount = 501; }), Field::Diseased},
      {with(an,
            [](TableFields& f) {
              f.populationSize = 0;
              f.diseasedCount = 0;
            }),
       Field::Population}};
  // An init-capture: the clang that `make lint` runs cannot capture a structured binding.
  for (const auto& [f, field] : bad)
    EXPECT_EQ(FailedField([&fields = f] { ReadTableFields(fields, Options{}); }), field);
  // A type II target of 1 is rejected when a sample-size table needs the targets.
  Options badTarget;
  badTarget.typeIIText = "1";
  EXPECT_EQ(FailedField([&] { ReadTableFields(ss, badTarget); }), Field::TypeII);
  EXPECT_NO_THROW(ReadTableFields(an, badTarget));  // the analysis table does not use the targets
}

// With a population of 100, the sample sizes 101 to 301 exceed it, and those rows get a message
// instead of figures.
TEST(TableWriter, AnalysisRowsBeyondThePopulation) {
  TableFields f = AnalysisFields();
  f.populationSize = 100;
  f.diseasedCount = 5;
  std::ostringstream out;
  WriteAnalysisTable(ReadTableFields(f, Options{}), out);
  EXPECT_NE(std::string::npos, out.str().find("\r\nSample size is larger than the population\r\n"));
}

TEST(TableWriter, FailuresAreInvalidInputAndKeepWhatWasWritten) {
  ScratchFolder dir{"calc-tables"};
  // The file cannot be created (its folder does not exist, or it is a folder),
  // or not written whole (a full disk): the message names the file and the
  // system's reason.
  const auto message = [](const std::function<void()>& write) {
    try {
      write();
    } catch (const InvalidInput& e) {
      EXPECT_EQ(InvalidInput::Kind::Io, e.ErrorKind());
      return std::string(e.what());
    }
    ADD_FAILURE() << "written";
    return std::string();
  };
  const std::filesystem::path missing = dir.Path() / "missing" / "t.txt";
  EXPECT_EQ(message([&] { WriteTableFile(ReadTableFields(AnalysisFields(), Options{}), missing); }),
            "Cannot create the table file \"" + missing.string() + "\": No such file or directory.");
  EXPECT_EQ(message([&] { WriteTableFile(ReadTableFields(AnalysisFields(), Options{}), dir.Path()); }),
            "Cannot create the table file \"" + dir.Path().string() + "\": Is a directory.");
  {
    // A nearly full disk; the 500 rows of sample sizes 1 to 500 need more room than is left.
    platform::testing::SmallDisk disk;
    SCOPED_TRACE(disk.How());
    disk.Fill();
    TableFields many = AnalysisFields();
    many.to = 500;
    many.by = 1;
    const std::filesystem::path full = disk / "full.txt";
    const std::string text = message([&] { WriteTableFile(ReadTableFields(many, Options{}), full); });
    // rfind at position 0 checks that the message starts with this text.
    EXPECT_EQ(text.rfind("Cannot write the table file \"" + full.string() + "\": ", 0), 0u) << text;
    EXPECT_NE(text.find("It holds what was written before."), std::string::npos) << text;
  }
  // A row whose search underflows (specificity 10 %, doubling up to 6400).
  TableFields f = SampleSizeFields();
  f.specificityText = "10";
  f.prevalenceText = "50";
  f.from = 100000;
  f.to = 100002;
  f.by = 1;
  Options o;
  // Raising the largest sample size lets the search go far enough to underflow.
  o.maxSampleSize = 100000;
  const std::filesystem::path path = dir.Path() / "partial.txt";
  EXPECT_THROW(WriteTableFile(ReadTableFields(f, o), path), InvalidInput);
  const std::string text = ReadFile(path);
  // The failed row leaves the header lines already written in the file.
  EXPECT_EQ(0u, text.find("Quintara Version 2\r\n"));
  EXPECT_NE(std::string::npos, text.find("Population  Diseased  Sample Size  Reactors  Type I  Type II\r\n"));
}

TEST(TableWriter, ReportsItsRowsAndStopsWhenCancelled) {
  // Cancelled at the third row: the file holds the header and two rows, as after a failure.
  struct StoppingProgress : platform::Progress {
    // The writer reports before each row: rows done, total rows and a note.
    void Report(long long done, long long total, std::string_view note) override {
      reports.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + std::string(note));
    }
    // Cancelling after the third report stops the writer before it writes population 500.
    bool CancelRequested() const override { return reports.size() >= 3; }
    std::vector<std::string> reports;
  } progress;
  ScratchFolder dir{"calc-tables"};
  TableFields f = SampleSizeFields();
  f.to = 900;  // 100, 300, 500, 700, 900
  const std::filesystem::path path = dir.Path() / "cancelled.txt";
  EXPECT_THROW(WriteTableFile(ReadTableFields(f, Options{}), path, &progress), platform::Cancelled);
  EXPECT_EQ(progress.reports,
            (std::vector<std::string>{"0/5 Population 100", "1/5 Population 300", "2/5 Population 500"}));
  const std::string text = ReadFile(path);
  // Row 300 has 8 diseased, because 7.5 rounds up.
  EXPECT_NE(std::string::npos, text.find("\r\n*      300         8")) << text;
  EXPECT_EQ(std::string::npos, text.find("      500         "));
}

}  // namespace
}  // namespace calc
