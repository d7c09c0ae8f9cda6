// End-to-end: every built engine program, run as the front-ends run it (bare,
// in a directory of its own), against what its callers and its host do to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/testing/program_run.h"

namespace {

using engines::testing::ProgramOptions;
using engines::testing::ProgramResult;
using engines::testing::RunProgram;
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
  bool one_record = false;
};

const std::vector<Engine>& Engines() {
  static const std::vector<Engine> engines = {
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
  return engines;
}

ProgramResult RunIn(const Engine& e, const ScratchFolder& dir, std::vector<std::string> environment = {}) {
  ProgramOptions options;
  options.environment = std::move(environment);
  options.time_limit_seconds = 120;
  ProgramResult result = RunProgram(e.program, dir.Path(), options);
  EXPECT_FALSE(result.timed_out) << e.name;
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
    ScratchFolder quiet, other_value, reported;
    for (const ScratchFolder* dir : {&quiet, &other_value, &reported}) dir->Write(e.input, e.valid);
    const ProgramResult plain = RunIn(e, quiet);
    ASSERT_EQ(plain.exit_status, 0) << plain.standard_error;
    EXPECT_EQ(plain.standard_error, "");
    EXPECT_EQ(RunIn(e, other_value, {"ENGINE_PROGRESS=yes"}).standard_error, "");
    const ProgramResult run = RunIn(e, reported, {"ENGINE_PROGRESS=1"});
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string output = quiet.Read(e.output);
    EXPECT_EQ(reported.Read(e.output), output);
    EXPECT_EQ(other_value.Read(e.output), output);
    int done = 0;
    if (e.sizes > 0 && e.one_record) {
      // The record's size (the range starts at 1 in steps of 1), or the size
      // after the range when none passed.
      done = std::min(std::stoi(output.substr(0, 11)), e.sizes);
    } else if (e.sizes > 0) {
      done = static_cast<int>(output.size() / 47);
    }
    EXPECT_EQ(run.standard_error, ProgressLines(done, e.sizes));
  }
}

}  // namespace
