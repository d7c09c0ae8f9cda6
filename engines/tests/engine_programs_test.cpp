// End-to-end: every built engine program, run as the front-ends run it (bare,
// in a directory of its own), against what its callers and its host do to it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engines/testing/program_run.h"
#include "engines/testing/test_files.h"

namespace {

using engines::testing::EndedProcessId;
using engines::testing::MakeSpecialFile;
using engines::testing::ProgramOptions;
using engines::testing::ProgramResult;
using engines::testing::RunProgram;
using engines::testing::SpecialFile;
using platform::testing::ScratchFolder;

// Lines 2 to 5 of the sample-size inputs: a disease-free herd tested with Se
// Beta(90, 10) and Sp Beta(95, 5).
const std::string kPriorLines = " 0 0 1 \r\n 1 1 \r\n 90 10 \r\n 95 5 \r\n";

struct Engine {
  const char* name;
  const char* program;
  const char* input;
  const char* output;
  std::string valid;  // a quick run's input
  // Sample sizes in the range of `valid` (0: the engine walks no range), and
  // whether it writes one record, for the first size that passes (else one
  // record per examined size).
  int sizes = 0;
  bool oneRecord = false;
};

const std::vector<Engine>& Engines();

const Engine& Named(std::string_view name) {
  for (const Engine& e : Engines()) {
    if (e.name == name) return e;
  }
  throw std::invalid_argument(std::string(name));
}

const std::vector<Engine>& Engines() {
  static const std::vector<Engine> kEngines = {
      {"tovrel4", TOVREL4_PROGRAM, "hinput.txt", "houtput.txt",
       " 0 2000 20 \r\n" + kPriorLines + " .1 .9 .75 \r\n 1 20 1 \r\n 0 \r\n", 20},
      {"tovrel4a", TOVREL4A_PROGRAM, "hinputa.txt", "houtputa.txt",
       " 0 2000 20 1 \r\n" + kPriorLines + " .1 .9 .75 \r\n 1 20 1 \r\n 0 \r\n", 20, true},
      {"mastik1", MASTIK1_PROGRAM, "binput.txt", "boutput.txt",
       " 0 500 500 100 \r\n" + kPriorLines + " .1 .9 .6 \r\n 30 50 4 \r\n", 6},
      {"mastik1a", MASTIK1A_PROGRAM, "binputa.txt", "boutputa.txt",
       " 0 500 500 100 1 \r\n" + kPriorLines + " .1 .9 .6 \r\n 1 60 1 \r\n", 60, true},
      {"wendo1", WENDO1_PROGRAM, "ninput.txt", "noutput.txt",
       " 0 2000 \r\n" + kPriorLines + " .1 .9 .6 \r\n 1 400 1 \r\n", 400},
      {"kiv2", KIV2_PROGRAM, "bhinput.txt", "bhoutput.txt",
       " 0 0 \r\n 1 1 \r\n 90 10 \r\n 99 1 \r\n 100 30 2 .05 .95 0 \r\n"},
      {"QKV2", QKV2_PROGRAM, "QKVinput.txt", "QKVoput.txt", " .95 0 .8 .9 0 0 0 \r\n"},
      {"ZWG2", ZWG2_PROGRAM, "ZWGinput.txt", "ZWGoput.txt", " .95 0 .8 .9 0 0 0 1 \r\n"},
  };
  return kEngines;
}

// A run still going after `seconds` (one that waits for ever) is killed and
// fails the test.
ProgramResult RunIn(const Engine& e, const ScratchFolder& dir, std::vector<std::string> environment = {},
                    int seconds = 120) {
  ProgramOptions options;
  options.environment = std::move(environment);
  options.timeLimitSeconds = seconds;
  ProgramResult result = RunProgram(e.program, dir.Path(), options);
  EXPECT_FALSE(result.timedOut) << e.name;
  return result;
}

std::string ProgressLines(int done, int total) {
  std::string lines;
  for (int i = 1; i <= done; ++i) lines += "progress " + std::to_string(i) + " " + std::to_string(total) + "\n";
  return lines;
}

// ENGINE_PROGRESS=1: one line per finished size of the range, on standard
// error, the output file byte for byte that of a run without it; any other
// value writes nothing.
TEST(EnginePrograms, ProgressLinesCountTheFinishedSizes) {
  for (const Engine& e : Engines()) {
    SCOPED_TRACE(e.name);
    ScratchFolder quiet, otherValue, reported;
    for (const ScratchFolder* dir : {&quiet, &otherValue, &reported}) dir->Write(e.input, e.valid);
    const ProgramResult plain = RunIn(e, quiet);
    ASSERT_EQ(plain.exitStatus, 0) << plain.standardError;
    EXPECT_EQ(plain.standardError, "");
    EXPECT_EQ(RunIn(e, otherValue, {"ENGINE_PROGRESS=yes"}).standardError, "");
    const ProgramResult run = RunIn(e, reported, {"ENGINE_PROGRESS=1"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string output = quiet.Read(e.output);
    EXPECT_EQ(reported.Read(e.output), output);
    EXPECT_EQ(otherValue.Read(e.output), output);
    int done = 0;
    if (e.sizes > 0 && e.oneRecord) {
      // The record's size (the range starts at 1 in steps of 1), or the size
      // after the range when none passed.
      done = std::min(std::stoi(output.substr(0, 11)), e.sizes);
    } else if (e.sizes > 0) {
      done = static_cast<int>(output.size() / 47);
    }
    EXPECT_EQ(run.standardError, ProgressLines(done, e.sizes));
  }
}

// A refused run: exit status 1, one message line "<program>: <message>" at
// the end of standard error with nothing but progress lines before it, and
// the directory as it was, the old output included.
void ExpectRefused(const Engine& e, const ScratchFolder& dir, const ProgramResult& run, const std::string& message) {
  const std::string listing = dir.Listing();
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  std::string before = run.standardError;
  const std::string line = std::string(e.name) + ": " + message + "\n";
  ASSERT_TRUE(before.ends_with(line)) << run.standardError;
  before.resize(before.size() - line.size());
  for (std::size_t start = 0; start < before.size(); start = before.find('\n', start) + 1) {
    EXPECT_EQ(before.compare(start, 9, "progress "), 0) << run.standardError;
  }
  EXPECT_EQ(dir.Read(e.output), "old\r\n");
  EXPECT_EQ(dir.Listing(), listing);
}

// An input, with the Beta-prior engines' parameter file when given, that the
// engine refuses with `message`.
struct RefusedInput {
  const char* engine;
  std::string input;
  std::string message;
  std::string parameters = "";
};

void ExpectEachRefused(const std::vector<RefusedInput>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Engine& e = Named(c.engine);
    ScratchFolder dir;
    dir.Write(e.input, c.input);
    dir.Write(e.output, "old\r\n");
    if (!c.parameters.empty())
      dir.Write(c.engine == std::string("QKV2") ? "QKVinpar.txt" : "ZWGinpar.txt", c.parameters);
    ExpectRefused(e, dir, RunIn(e, dir), c.message);
  }
}

// Input files that are not regular files, or far larger than any input, are
// refused at once: a named pipe without a writer, a link to an endless
// device, a directory, a file beyond the size limit. The parameter file of
// the Beta-prior engines too.
TEST(EnginePrograms, InputThatIsNoRegularFileIsRefusedAtOnce) {
  const std::string large = std::string(1 << 20, ' ');
  struct Kind {
    const char* name;
    const char* problem;
    std::optional<SpecialFile> special;  // none: an oversized file
  } const kinds[] = {
      {"named pipe", "is a named pipe, not a regular file", SpecialFile::NamedPipe},
      {"link to /dev/zero", "is a device, not a regular file", SpecialFile::DeviceLink},
      {"directory", "is a directory, not a regular file", SpecialFile::Directory},
      {"oversized file", "is larger than the 1048576 bytes an input file may hold", std::nullopt},
  };
  std::vector<std::pair<const Engine*, std::string>> files;  // the engine and the file made hostile
  for (const Engine& e : Engines()) files.emplace_back(&e, e.input);
  files.emplace_back(&Named("QKV2"), "QKVinpar.txt");
  files.emplace_back(&Named("ZWG2"), "ZWGinpar.txt");
  for (const auto& [e, file] : files) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(e->name) + ", " + file + " as " + kind.name);
      ScratchFolder dir;
      dir.Write(e->input, e->valid);
      dir.Write(e->output, "old\r\n");
      const std::filesystem::path path = dir.Path() / file;
      std::filesystem::remove(path);
      if (kind.special) {
        MakeSpecialFile(path, *kind.special, "/dev/zero");  // a device that never ends
      } else {
        dir.Write(file, file == e->input ? e->valid + large : " 100001 1E-9 101 200 " + large);
      }
      // Refused at once: a run still reading after 10 seconds fails.
      ExpectRefused(*e, dir, RunIn(*e, dir, {}, 10), file + ": " + kind.problem);
    }
  }
}

// A binary or foreign file: the message quotes at most 40 characters of the
// offending text, with its control characters and the bytes that are not
// UTF-8 escaped, so nothing raw or invisible reaches the terminal.
TEST(EnginePrograms, MessagesQuoteFileTextSafely) {
  const std::string text = "\x1b[31mred\xff\xc3\xa9\x07" + std::string(60, 'x') + " 1 2 3\r\n";
  const std::string shown = R"("\x1B[31mred\xFF)"
                            "\xc3\xa9"
                            R"(\x07)" +
                            std::string(29, 'x') + "...\"";
  for (const Engine& e : Engines()) {
    SCOPED_TRACE(e.name);
    ScratchFolder dir;
    dir.Write(e.input, text);
    dir.Write(e.output, "old\r\n");
    const ProgramResult run = RunIn(e, dir);
    const bool real = e.name == std::string("QKV2") || e.name == std::string("ZWG2");
    ExpectRefused(e, dir, run,
                  std::string(e.input) + ": line 1: " + shown + (real ? " is not a number" : " is not a whole number"));
  }
}

// An input or parameter file saved with a byte-order mark (UTF-8, or UTF-16
// as some editors write "Unicode" text) gives the output of the plain file.
TEST(EnginePrograms, ByteOrderMarkIsReadAsTheEditorMeantIt) {
  const auto utf16 = [](const std::string& text) {
    std::string out = "\xff\xfe";
    for (const char c : text) out += std::string{c, '\0'};
    return out;
  };
  const std::string parameters = " 100001 1E-9 101 200 \r\n";
  for (const Engine& e : Engines()) {
    const bool betaPrior = e.name == std::string("QKV2") || e.name == std::string("ZWG2");
    const std::string parameterFile = e.name == std::string("QKV2") ? "QKVinpar.txt" : "ZWGinpar.txt";
    ScratchFolder plain;
    plain.Write(e.input, e.valid);
    if (betaPrior) plain.Write(parameterFile, parameters);
    ASSERT_EQ(RunIn(e, plain).exitStatus, 0);
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(e.name) + (wide ? " in UTF-16" : " in UTF-8"));
      ScratchFolder marked;
      const auto mark = [&](const std::string& text) { return wide ? utf16(text) : "\xef\xbb\xbf" + text; };
      marked.Write(e.input, mark(e.valid));
      if (betaPrior) marked.Write(parameterFile, mark(parameters));
      const ProgramResult run = RunIn(e, marked);
      EXPECT_EQ(run.exitStatus, 0) << run.standardError;
      EXPECT_EQ(marked.Read(e.output), plain.Read(e.output));
    }
  }
}

// An output file without write permission is left as it is; one with it is
// replaced by a file with the old one's mode.
TEST(EnginePrograms, ReadOnlyOutputIsKeptAndTheModeOfAWritableOneToo) {
  for (const Engine& e : Engines()) {
    SCOPED_TRACE(e.name);
    ScratchFolder dir;
    dir.Write(e.input, e.valid);
    dir.Write(e.output, "old\r\n");
    const std::filesystem::path output = dir.Path() / e.output;
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
    // With progress lines, the failure is still the last line.
    ExpectRefused(e, dir, RunIn(e, dir, {"ENGINE_PROGRESS=1"}),
                  std::string(e.output) + ": is read-only (no write permission), so it was left as it was");
    struct stat status {};
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);

    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
    const ProgramResult run = RunIn(e, dir);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_NE(dir.Read(e.output), "old\r\n");
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Listing(), std::string(e.input) + "\n" + e.output + "\n");
  }
}

// Inputs that the engines refuse before any work: a range that ends before it
// starts or whose size after it does not fit the record, a criterion code or
// relation without meaning, parameter-file settings that would let an
// unconverged shape pass for a fit, a run far beyond the work budget.
TEST(EnginePrograms, InputsWithoutMeaningOrBeyondTheBudgetAreRefused) {
  const std::string lines6 = " .1 .9 .6 \r\n";
  const std::string hypergeometric = kPriorLines + " .1 .9 .75 \r\n";
  const std::string budget = "the run would take about ";
  const std::string beyond = " steps, more than the 1e+12 an engine takes on; reduce ";
  ExpectEachRefused({
      {"tovrel4", " 0 2000 20 \r\n" + hypergeometric + " 5 4 1 \r\n 0 \r\n",
       "hinput.txt: line 7: the first sample size, 5, exceeds the last, 4"},
      {"tovrel4a", " 0 2000 20 1 \r\n" + hypergeometric + " 20 1 1 \r\n 0 \r\n",
       "hinputa.txt: line 7: the first sample size, 20, exceeds the last, 1"},
      {"mastik1", " 0 500 500 100 \r\n" + kPriorLines + lines6 + " 50 30 4 \r\n",
       "binput.txt: line 7: the first sample size, 50, exceeds the last, 30"},
      {"mastik1a", " 0 500 500 100 1 \r\n" + kPriorLines + lines6 + " 60 1 1 \r\n",
       "binputa.txt: line 7: the first sample size, 60, exceeds the last, 1"},
      {"wendo1", " 0 2000 \r\n" + kPriorLines + lines6 + " 1 0 1 \r\n",
       "ninput.txt: line 7: the largest sample size must lie in [1, 99999], not 0"},
      {"tovrel4", " 0 2000 200000 \r\n" + hypergeometric + " 1 100000 1 \r\n 0 \r\n",
       "hinput.txt: line 7: the last sample size must be at most 99999"},
      {"tovrel4a", " 0 2000 200000 1 \r\n" + hypergeometric + " 1 99999 1 \r\n 0 \r\n",
       "hinputa.txt: line 7: the size after the range, 100000, does not fit the record's five digits; end the range "
       "lower"},
      {"mastik1a", " 0 500 500 100 1 \r\n" + kPriorLines + lines6 + " 1 99999 30 \r\n",
       "binputa.txt: line 7: the size after the range, 100021, does not fit the record's five digits; end the range "
       "lower"},
      {"tovrel4", " 2 2000 20 \r\n" + hypergeometric + " 1 20 1 \r\n 0 \r\n",
       "hinput.txt: line 1: the criterion code must be 0 or 1, not 2"},
      {"tovrel4a", " -1 2000 20 1 \r\n" + hypergeometric + " 1 20 1 \r\n 0 \r\n",
       "hinputa.txt: line 1: the criterion code must be 0 or 1, not -1"},
      {"mastik1", " 5 500 500 100 \r\n" + kPriorLines + lines6 + " 30 50 4 \r\n",
       "binput.txt: line 1: the criterion code must be 0 or 1, not 5"},
      {"mastik1a", " 2 500 500 100 1 \r\n" + kPriorLines + lines6 + " 1 60 1 \r\n",
       "binputa.txt: line 1: the criterion code must be 0 or 1, not 2"},
      {"wendo1", " 3 2000 \r\n" + kPriorLines + lines6 + " 1 400 1 \r\n",
       "ninput.txt: line 1: the criterion code must be 0 or 1, not 3"},
      {"ZWG2", " .95 2 .8 .9 0 0 0 1 \r\n",
       "ZWGinput.txt: line 1: the relation op must be 0 (greater than) or 1 (less than), not 2"},
      {"QKV2", Named("QKV2").valid,
       "QKVinpar.txt: line 1: the tolerance must lie above 0 and at most 0.001, not -1e-09",
       " 100001 -1E-9 101 200 \r\n"},
      {"QKV2", Named("QKV2").valid, "QKVinpar.txt: line 1: maxIter must be at least 2, not 1",
       " 100001 1E-9 1 200 \r\n"},
      {"ZWG2", Named("ZWG2").valid, "ZWGinpar.txt: line 1: maxIter must be at least 2, not 0",
       " 100001 1E-9 0 200 \r\n"},
      {"QKV2", Named("QKV2").valid, "QKVinpar.txt: line 1: maxA must lie above 1 and at most 10,000,000, not 0.5",
       " .5 1E-9 101 200 \r\n"},
      // Work, as budget_estimates.py beside this file computes it independently.
      {"tovrel4", " 0 2000 1000000 \r\n" + hypergeometric + " 1 99999 1 \r\n 0 \r\n",
       "hinput.txt: " + budget + "5e+15" + beyond + "the population size N (line 1)"},
      {"tovrel4a", " 0 2000 1000000 1 \r\n" + hypergeometric + " 1 99998 1 \r\n 0 \r\n",
       "hinputa.txt: " + budget + "5e+15" + beyond + "the population size N (line 1)"},
      {"mastik1", " 0 500 10000000 0 \r\n" + kPriorLines + lines6 + " 1 20000 1 \r\n",
       "binput.txt: " + budget + "2e+14" + beyond + "the kept Gibbs rounds MC (line 1)"},
      {"mastik1", " 0 500 100 10000000 \r\n" + kPriorLines + lines6 + " 1 20000 1 \r\n",
       "binput.txt: " + budget + "2e+14" + beyond + "the burn-in rounds (line 1)"},
      // At the edge: without a burn-in every distinct count runs its chain,
      // and vague priors spread the counts over 0..n, hours of chains.
      {"mastik1", " 0 30000 300000 0 \r\n 0 0 1 \r\n 1 1 \r\n 1 1 \r\n 1 1 \r\n .05 .95 .9 \r\n 1 2000 1 \r\n",
       "binput.txt: " + budget + "1.2e+12" + beyond + "the kept Gibbs rounds MC (line 1)"},
      {"mastik1a", " 0 500 10000000 10000000 1 \r\n" + kPriorLines + lines6 + " 1 60000 1 \r\n",
       "binputa.txt: " + budget + "1.2e+12" + beyond + "the range of sample sizes (line 7)"},
  });
}

// Every engine, every line: a value outside the range it has a meaning in is
// refused with its line and value named, and the old output stays (a design
// prevalence typed as a percentage no longer gives "sample 1 animal"; p2 = 2
// over a range no longer leaves the old search output for a fixed-size file).
TEST(EnginePrograms, ValuesOutsideTheirRangeAreRefusedWithTheirLine) {
  const std::string lines3To5 = " 1 1 \r\n 90 10 \r\n 95 5 \r\n";
  const std::string lines2To5 = " 0 0 1 \r\n" + lines3To5;
  // tovrel4's and tovrel4a's eight lines, the binomial engines' seven.
  const auto h = [&](const std::string& line1, const std::string& lines2to5, const std::string& line6,
                     const std::string& line7 = " 1 20 1") {
    return line1 + " \r\n" + lines2to5 + line6 + " \r\n" + line7 + " \r\n 0 \r\n";
  };
  const auto b = [&](const std::string& line1, const std::string& lines2to5, const std::string& line6,
                     const std::string& line7 = " 1 60 1") {
    return line1 + " \r\n" + lines2to5 + line6 + " \r\n" + line7 + " \r\n";
  };
  const std::string k2 = " 1 1 \r\n 90 10 \r\n 99 1 \r\n";
  const std::string p2 = "line 6: p2 must lie in [0, 1]";
  const std::string p2OrFixed = p2 + " (or be 2, with the range n n 1 on line 7, for one fixed sample size)";
  ExpectEachRefused({
      {"tovrel4", h(" 0 2000 0", lines2To5, " .1 .9 .75"),
       "hinput.txt: line 1: the population size N must lie in [1, 1000000], not 0"},
      {"tovrel4", h(" 0 2000 20", " 1.5 1.5 1 \r\n" + lines3To5, " .1 .9 .75"),
       "hinput.txt: line 2: the true prevalence must lie in [0, 1]"},
      {"tovrel4", h(" 0 2000 20", " 0 0 1 \r\n -1 1 \r\n 90 10 \r\n 95 5 \r\n", " .1 .9 .75"),
       "hinput.txt: line 3: the Beta prior of the prevalence needs two positive shapes"},
      {"tovrel4", h(" 0 2000 20", lines2To5, " 5 .95 .95"), "hinput.txt: line 6: prev0 must lie in [0, 1]"},
      {"tovrel4", h(" 0 2000 20", lines2To5, " .05 95 .95"), "hinput.txt: line 6: p1 must lie in [0, 1]"},
      {"tovrel4", h(" 0 2000 20", lines2To5, " .05 .95 2"),
       "hinput.txt: line 6: p2 = 2 asks for one fixed sample size, so line 7 must give that one size (n n 1), not "
       "the range 1 to 20"},
      {"tovrel4", h(" 0 2000 20", lines2To5, " .05 .95 -1"), "hinput.txt: " + p2OrFixed},
      {"tovrel4a", h(" 0 2000 20 2", lines2To5, " .1 .9 .75"),
       "hinputa.txt: line 1: the fourth value, a flag, must be 0 or 1, not 2"},
      {"tovrel4a", h(" 0 2000 20 1", " .1 .1 7 \r\n" + lines3To5, " .1 .9 .75"),
       "hinputa.txt: line 2: the kind of the true-prevalence distribution must be 0 (Beta), 1 (one value) or 2 "
       "(uniform), not 7"},
      {"tovrel4a", h(" 0 2000 20 1", " 0 0 1 \r\n 1 1 \r\n 90 0 \r\n 95 5 \r\n", " .1 .9 .75"),
       "hinputa.txt: line 4: the Beta prior of the sensitivity needs two positive shapes"},
      {"tovrel4a", h(" 0 2000 20 1", lines2To5, " -3 .95 .95"), "hinputa.txt: line 6: prev0 must lie in [0, 1]"},
      {"tovrel4a", h(" 0 2000 20 1", lines2To5, " .05 -7 .95"), "hinputa.txt: line 6: p1 must lie in [0, 1]"},
      {"tovrel4a", h(" 0 2000 20 1", lines2To5, " .05 .95 2", " 17 17 1"), "hinputa.txt: " + p2},
      {"mastik1", b(" 0 500 0 100", lines2To5, " .1 .9 .6"),
       "binput.txt: line 1: the number of kept Gibbs rounds must lie in [1, 10000000], not 0"},
      {"mastik1", b(" 0 500 500 100", " .5 .2 2 \r\n" + lines3To5, " .1 .9 .6"),
       "binput.txt: line 2: a uniform true prevalence needs 0 <= tp1 < tp2 <= 1"},
      {"mastik1", b(" 0 500 500 100", " 0 0 1 \r\n 1 1 \r\n 90 10 \r\n -95 5 \r\n", " .1 .9 .6"),
       "binput.txt: line 5: the Beta prior of the specificity needs two positive shapes"},
      {"mastik1", b(" 0 500 500 100", lines2To5, " 1.2 .9 .6"), "binput.txt: line 6: prev0 must lie in [0, 1]"},
      {"mastik1", b(" 0 500 500 100", lines2To5, " .1 .9 2"),
       "binput.txt: line 6: p2 = 2 asks for one fixed sample size, so line 7 must give that one size (n n 1), not "
       "the range 1 to 60"},
      {"mastik1", b(" 0 500 500 100", lines2To5, " .1 .9 95"), "binput.txt: " + p2OrFixed},
      {"mastik1a", b(" 0 500 500 100 5", lines2To5, " .1 .9 .6"),
       "binputa.txt: line 1: the fifth value, a flag, must be 0 or 1, not 5"},
      {"mastik1a", b(" 0 500 500 100 1", " 0 1 0 \r\n" + lines3To5, " .1 .9 .6"),
       "binputa.txt: line 2: the Beta distribution of the true prevalence needs two positive shapes"},
      {"mastik1a", b(" 0 500 500 100 1", lines2To5, " .1 1.5 .6"), "binputa.txt: line 6: p1 must lie in [0, 1]"},
      {"mastik1a", b(" 0 500 500 100 1", lines2To5, " .1 .9 1.5"), "binputa.txt: " + p2},
      {"wendo1", b(" 0 1", lines2To5, " .1 .9 .6", " 1 400 1"),
       "ninput.txt: line 1: the Monte Carlo size must lie in [2, 10000000], not 1"},
      {"wendo1", b(" 0 2000", " .1 .1 9 \r\n" + lines3To5, " .1 .9 .6", " 1 400 1"),
       "ninput.txt: line 2: the kind of the true-prevalence distribution must be 0 (Beta), 1 (one value) or 2 "
       "(uniform), not 9"},
      {"wendo1", b(" 0 2000", " 0 0 1 \r\n 0 1 \r\n 90 10 \r\n 95 5 \r\n", " .1 .9 .6", " 1 400 1"),
       "ninput.txt: line 3: the Beta prior of the prevalence needs two positive shapes"},
      {"wendo1", b(" 0 2000", lines2To5, " 5 .95 .95", " 1 400 1"), "ninput.txt: line 6: prev0 must lie in [0, 1]"},
      {"wendo1", b(" 0 2000", lines2To5, " .1 .9 2", " 40 40 1"), "ninput.txt: " + p2},
      {"wendo1", b(" 0 2000", lines2To5, " .1 .9 .6", " 1 100000 1"),
       "ninput.txt: line 7: the largest sample size must lie in [1, 99999], not 100000"},
      {"kiv2", " 2 0 \r\n" + k2 + " 100 30 2 .05 .95 0 \r\n",
       "bhinput.txt: line 1: the flag must be 0 (P of at most prev0) or 1 (P of more than prev0), not 2"},
      {"kiv2", " 0 2 \r\n" + k2 + " 100 30 2 .05 .95 0 \r\n",
       "bhinput.txt: line 1: the method must be 0 (hypergeometric) or 1 (binomial), not 2"},
      {"kiv2", " 0 0 \r\n 1 0 \r\n 90 10 \r\n 99 1 \r\n 100 30 2 .05 .95 0 \r\n",
       "bhinput.txt: line 2: the Beta prior of the prevalence needs two positive shapes"},
      {"kiv2", " 0 0 \r\n" + k2 + " 100 30 2 5 .95 0 \r\n", "bhinput.txt: line 5: prev0 must lie in [0, 1]"},
      {"QKV2", " 95 0 .8 .9 0 0 0 \r\n",
       "QKVinput.txt: line 1: conf, the stated probability, must lie in [0, 1], not 95"},
      {"QKV2", " 0 0 0 0 2 3 4 \r\n",
       "QKVinput.txt: line 1: given must be 0 (fit a and b) or 1 (take a and b as read), not 2"},
      {"QKV2", " 0 0 0 0 1 0 4 \r\n", "QKVinput.txt: line 1: the shape a must be above 0, not 0"},
      {"QKV2", Named("QKV2").valid, "QKVinpar.txt: line 1: maxA must lie above 1 and at most 10,000,000, not 10000001",
       " 10000001 1E-9 101 200 \r\n"},
      {"ZWG2", " .95 0 .8 .9 0 0 0 2 \r\n", "ZWGinput.txt: line 1: the table flag must be 0 or 1, not 2"},
      {"ZWG2", " .95 0 .8 1.5 0 0 0 1 \r\n", "ZWGinput.txt: line 1: the mode must lie in [0, 1], not 1.5"},
      {"ZWG2", " .95 0 -.2 .9 0 0 0 1 \r\n", "ZWGinput.txt: line 1: p1 must lie in [0, 1], not -0.2"},
      {"ZWG2", Named("ZWG2").valid, "ZWGinpar.txt: line 1: the number of points must lie between 1 and 100,000, not 0",
       " 100001 1E-9 101 0 \r\n"},
  });
}

// An output name that holds a named pipe, a link to a device or a directory
// is refused and left as it is, by every engine: a reader waiting on the
// pipe is not left blocked, a link to /dev/null does not become a file.
TEST(EnginePrograms, OutputThatIsNoRegularFileIsLeftAsItIs) {
  const struct {
    SpecialFile kind;
    const char* problem;
  } kinds[] = {
      {SpecialFile::NamedPipe, "is a named pipe, not a regular file, so it was left as it was"},
      {SpecialFile::DeviceLink, "is a device, not a regular file, so it was left as it was"},
      {SpecialFile::Directory, "is a directory, not a regular file, so it was left as it was"},
  };
  for (const Engine& e : Engines()) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(e.name) + ": " + kind.problem);
      ScratchFolder dir;
      dir.Write(e.input, e.valid);
      const std::filesystem::path output = dir.Path() / e.output;
      MakeSpecialFile(output, kind.kind);
      const auto type = std::filesystem::symlink_status(output).type();
      const std::string listing = dir.Listing();
      const ProgramResult run = RunIn(e, dir);
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.standardError, std::string(e.name) + ": " + e.output + ": " + kind.problem + "\n");
      EXPECT_EQ(std::filesystem::symlink_status(output).type(), type);
      EXPECT_EQ(dir.Listing(), listing);
    }
  }
}

// A run killed while it wrote its output (the window programs' Cancel) left
// its hidden temporary file; the next run removes it, and those of the
// engine's other output, but never a file of a writer that still runs.
TEST(EnginePrograms, NextRunRemovesTheTemporariesOfKilledRuns) {
  const std::string ended = std::to_string(EndedProcessId()), running = std::to_string(::getpid());
  for (const Engine& e : Engines()) {
    SCOPED_TRACE(e.name);
    ScratchFolder dir;
    dir.Write(e.input, e.valid);
    std::vector<std::string> left = {"." + std::string(e.output) + "." + ended + ".0.tmp"};
    if (e.name == std::string("tovrel4")) left.push_back(".houtputf.txt." + ended + ".3.tmp");
    if (e.name == std::string("mastik1")) left.push_back(".boutputf.txt." + ended + ".0.tmp");
    const std::string runningWriter = "." + std::string(e.output) + "." + running + ".0.tmp";
    for (const std::string& name : left) dir.Write(name, std::string(100000, ' '));
    dir.Write(runningWriter, "being written");
    const ProgramResult run = RunIn(e, dir);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(dir.Listing(), runningWriter + "\n" + e.input + "\n" + e.output + "\n");
    EXPECT_EQ(dir.Read(runningWriter), "being written");
  }
}

// Reals typed with decimal commas ("0,05 0,95 0,95") are refused by every
// engine, naming the line and the field, instead of being read as further
// values and giving a meaningless result.
TEST(EnginePrograms, DecimalCommasAreRefused) {
  const std::string lines6 = " 0,1 0,9 0,6 \r\n";
  const std::string hypergeometric = kPriorLines + " 0,05 0,95 0,95 \r\n";
  const std::string refused =
      "\" has a decimal comma, which would read as two values; write the decimal separator "
      "as a period";
  ExpectEachRefused({
      {"tovrel4", " 0 2000 20 \r\n" + hypergeometric + " 1 20 1 \r\n 0 \r\n", "hinput.txt: line 6: \"0,05" + refused},
      {"tovrel4a", " 0 2000 20 1 \r\n" + hypergeometric + " 1 20 1 \r\n 0 \r\n",
       "hinputa.txt: line 6: \"0,05" + refused},
      {"mastik1", " 0 500 500 100 \r\n" + kPriorLines + lines6 + " 30 50 4 \r\n",
       "binput.txt: line 6: \"0,1" + refused},
      {"mastik1a", " 0 500 500 100 1 \r\n" + kPriorLines + lines6 + " 1 60 1 \r\n",
       "binputa.txt: line 6: \"0,1" + refused},
      {"wendo1", " 0 2000 \r\n 0 0 1 \r\n 1 1 \r\n 90 10 \r\n 95 5 \r\n .1 .9 0,6 \r\n 1 400 1 \r\n",
       "ninput.txt: line 6: \"0,6" + refused},
      {"kiv2", " 0 0 \r\n 1 1 \r\n 90 10 \r\n 99 1 \r\n 100 30 2 0,05 0,95 0 \r\n",
       "bhinput.txt: line 5: \"0,05" + refused},
      {"QKV2", " 0,95 0 0,8 0,9 0 0 0 \r\n", "QKVinput.txt: line 1: \"0,95" + refused},
      {"ZWG2", " 0,95 0 0,8 0,9 0 0 0 1 \r\n", "ZWGinput.txt: line 1: \"0,95" + refused},
      {"ZWG2", Named("ZWG2").valid, "ZWGinpar.txt: line 1: \"0,000000001" + refused,
       " 100001 0,000000001 101 200 \r\n"},
  });
}

// A fit whose bisection runs out of steps before it meets its tolerance is no
// fit: the failure record, never the unconverged pair.
TEST(EnginePrograms, UnconvergedFitWritesTheFailureRecord) {
  for (const char* name : {"QKV2", "ZWG2"}) {
    SCOPED_TRACE(name);
    const Engine& e = Named(name);
    ScratchFolder dir;
    dir.Write(e.input, e.valid);
    dir.Write(name == std::string("QKV2") ? "QKVinpar.txt" : "ZWGinpar.txt", " 100001 1E-9 5 200 \r\n");
    const ProgramResult run = RunIn(e, dir);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(dir.Read(e.output), "       -1            -1\r\n");
  }
}

// The number of worker threads changes no output; a malformed number is
// refused by every engine. The simulated herds are enough for their passes
// to be shared out over the threads.
TEST(EnginePrograms, ThreadCountChangesNoOutput) {
  const std::string lines2To6 = " .2 .8 0 \r\n 1 1 \r\n 90 10 \r\n 95 5 \r\n .1 .9 .99 \r\n";
  const std::vector<std::pair<const char*, std::string>> runs = {
      {"tovrel4", " 0 30000 1000 \r\n" + lines2To6 + " 990 1000 5 \r\n 0 \r\n"},
      {"mastik1", " 0 30000 500 100 \r\n" + lines2To6 + " 30 50 10 \r\n"},
      {"mastik1a", " 1 30000 500 100 1 \r\n" + lines2To6 + " 30 50 10 \r\n"},
  };
  for (const auto& [name, input] : runs) {
    SCOPED_TRACE(name);
    const Engine& e = Named(name);
    ScratchFolder one, four, any;
    for (const ScratchFolder* dir : {&one, &four, &any}) dir->Write(e.input, input);
    ASSERT_EQ(RunIn(e, one, {"ENGINE_THREADS=1"}).exitStatus, 0);
    ASSERT_EQ(RunIn(e, four, {"ENGINE_THREADS=4"}).exitStatus, 0);
    ASSERT_EQ(RunIn(e, any).exitStatus, 0);
    EXPECT_EQ(four.Read(e.output), one.Read(e.output));
    EXPECT_EQ(any.Read(e.output), one.Read(e.output));
  }
  for (const Engine& e : Engines()) {
    for (const char* threads : {"0", "1025", "four", ""}) {
      SCOPED_TRACE(std::string(e.name) + " with ENGINE_THREADS=" + threads);
      ScratchFolder dir;
      dir.Write(e.input, e.valid);
      dir.Write(e.output, "old\r\n");
      ExpectRefused(e, dir, RunIn(e, dir, {std::string("ENGINE_THREADS=") + threads}),
                    "the environment variable ENGINE_THREADS must be a whole number from 1 to 1024");
    }
  }
}

// A write that fails, whatever the reason, is the one message line, and the
// old output stays with nothing partial beside it: the file-size limit
// (ulimit -f, which would otherwise kill the engine with SIGXFSZ) and a full
// disk (a small tmpfs; skipped where mounting is not permitted).
TEST(EnginePrograms, FailedWritesKeepTheOldOutputAndLeaveNothingPartial) {
  for (const Engine& e : Engines()) {
    SCOPED_TRACE(e.name);
    ScratchFolder dir;
    dir.Write(e.input, e.valid);
    dir.Write(e.output, "old\r\n");
    ProgramOptions options;
    options.timeLimitSeconds = 120;
    options.limits = {{RLIMIT_FSIZE, 10}};  // below every engine's output
    ExpectRefused(e, dir, RunProgram(e.program, dir.Path(), options),
                  std::string(e.output) + ": cannot be written (File too large)");
  }
  ScratchFolder dir;
  const std::filesystem::path disk = dir.Path() / "disk";
  std::filesystem::create_directory(disk);
  // In a mount namespace of this test's own, so the file system goes with it
  // and the machine's mounts are never touched.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  }
  struct Unmount {
    std::filesystem::path path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } const unmount{disk};
  for (const Engine& e : Engines()) {
    SCOPED_TRACE(e.name);
    for (const auto& entry : std::filesystem::directory_iterator(disk)) std::filesystem::remove(entry);
    {
      std::ofstream(disk / e.input, std::ios::binary) << e.valid;
      std::ofstream(disk / e.output, std::ios::binary) << "old\r\n";
      // Fill the disk to its last byte.
      std::ofstream filler(disk / "filler", std::ios::binary);
      const std::string block(512, 'x');
      for (int i = 0; i < 1000 && filler.write(block.data(), block.size()); ++i) filler.flush();
    }
    std::string listing;
    for (const auto& entry : std::filesystem::directory_iterator(disk))
      listing += entry.path().filename().string() + "\n";
    ProgramOptions options;
    options.timeLimitSeconds = 120;
    const ProgramResult run = RunProgram(e.program, disk, options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError,
              std::string(e.name) + ": " + e.output + ": cannot be written (No space left on device)\n");
    std::ifstream old(disk / e.output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old\r\n");
    std::string after;
    for (const auto& entry : std::filesystem::directory_iterator(disk))
      after += entry.path().filename().string() + "\n";
    EXPECT_EQ(after, listing);
  }
}

// Threads that cannot be made (an address-space limit too small for the
// stacks of 1,024 threads, as a container's process limit would do) leave the
// work to the threads that could be made: the same output as on one thread.
TEST(EnginePrograms, RunOnTheThreadsThatCouldBeMade) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#else
  for (const char* name : {"tovrel4", "tovrel4a", "mastik1"}) {
    SCOPED_TRACE(name);
    const Engine& e = Named(name);
    ScratchFolder one, limited;
    for (const ScratchFolder* dir : {&one, &limited}) dir->Write(e.input, e.valid);
    ASSERT_EQ(RunIn(e, one, {"ENGINE_THREADS=1"}).exitStatus, 0);
    ProgramOptions options;
    options.environment = {"ENGINE_THREADS=1024"};
    options.timeLimitSeconds = 120;
    options.limits = {{RLIMIT_AS, 300ull << 20}};
    const ProgramResult run = RunProgram(e.program, limited.Path(), options);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(limited.Read(e.output), one.Read(e.output));
  }
#endif
}

}  // namespace
