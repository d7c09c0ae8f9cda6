/*
 * Tests RunEngineJob, which writes an engine's input file, starts the engine through a run
 * callback and hands the output file to a reader from the caller, turning each failure into one
 * message. The fixture writes engines from shell commands into one scratch folder and runs them
 * with another as working directory. Its Run helper counts starts, so tests can check that no
 * engine started when preparing the run failed. The cases cover a good run, start failures, exit
 * codes, signals, standard-error text, missing or unusable output, a leftover output file,
 * cancellation and errors thrown by the reader.
 */
#include "frontends/engine_job.h"

#include <gtest/gtest.h>

#include "frontends/engine_run.h"
#include "test_support.h"

namespace frontends {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WorkingDirectory;
using testing::WriteEngine;
using testing::WriteFile;

// Stand-in engines live in `program`; the run works in `work`.
class EngineJobTest : public ::testing::Test {
 protected:
  // cd_ is declared last, so it is built after work_ exists and destroyed before the scratch
  // folders are.
  EngineJobTest() : cd_(work_.Path()) {}

  std::optional<std::string> Run(const std::string& engine, const OutputRead& read) {
    // Every run writes the same two-item input to hinput.txt and expects its result in
    // houtput.txt.
    const EngineJob job{engine, "hinput.txt", " 0     1 \r\n", "houtput.txt"};
    // The callback counts each start and then runs the engine found through program_'s folder.
    return RunEngineJob(job, read, [this](std::string_view name) {
      ++starts_;
      return RunEngine(name, program_.Path());
    });
  }

  // The reader takes exactly three doubles, so an output with fewer items, or with a non-number
  // among them, makes it throw.
  static OutputRead ReadThree(std::vector<double>& into) {
    return [&into](DataReader& r) {
      for (int i = 0; i < 3; ++i) into.push_back(r.ReadDouble());
    };
  }

  ScratchFolder program_;
  ScratchFolder work_;
  int starts_ = 0;

 private:
  WorkingDirectory cd_;
};

TEST_F(EngineJobTest, SuccessfulRunWritesInputAndReadsOutput) {
  // The engine copies its input file's first line after a record of its own.
  WriteEngine(program_.Path(), "tovrel4",
              "printf '    5    1  .9600000\\r\\n' > houtput.txt; cat hinput.txt >> houtput.txt");
  std::vector<double> values;
  EXPECT_EQ(Run("tovrel4", ReadThree(values)), std::nullopt);
  EXPECT_EQ(values, (std::vector<double>{5, 1, 0.96}));
  // The input file stays in the working folder after the run.
  EXPECT_EQ(ReadFile("hinput.txt"), " 0     1 \r\n");
  EXPECT_EQ(starts_, 1);
}

TEST_F(EngineJobTest, FailuresNameTheEngineAndWhatWentWrong) {
  WriteEngine(program_.Path(), "failing", "echo '1 2 3' > houtput.txt; exit 7");
  WriteEngine(program_.Path(), "silent", "exit 0");
  WriteEngine(program_.Path(), "short", "printf '    5    1\\r\\n' > houtput.txt");
  WriteEngine(program_.Path(), "garbled", "printf '    5    x  .96\\r\\n' > houtput.txt");
  // The script's own shell is ended by a signal, so the message names the signal instead of an
  // exit code.
  WriteEngine(program_.Path(), "killed", "kill -KILL $$");
  // The standard-error line written before the signal is added to the message on a second line.
  WriteEngine(program_.Path(), "crashed", "echo 'crashed: hinput.txt line 2 is not a number' >&2; kill -SEGV $$");
  WriteEngine(
      program_.Path(), "said",
      "echo 'progress 1 2' >&2; printf 'said: \\033[31mbad\\tinput\\a\\n' >&2; echo 'progress 2 2' >&2; exit 1");
  // Exit status 0 without an output file: the standard-error line still follows the missing-file
  // message.
  WriteEngine(program_.Path(), "quiet_fail", "echo 'quiet_fail: nothing written' >&2");
  struct Case {
    const char* engine;
    const char* message;
  };
  // No engine named missing is written, so the start itself fails.
  const Case cases[] = {
      {"missing",
       "The engine missing could not be started: it was not found beside the program, in the "
       "current folder or on the search path, or it is not executable."},
      {"failing", "The engine failing failed with exit code 7."},
      {"killed", "The engine killed was stopped by the signal SIGKILL (Killed)."},
      {"crashed",
       "The engine crashed was stopped by the signal SIGSEGV (Segmentation fault).\n"
       "crashed: hinput.txt line 2 is not a number"},
      // The last line that is not a progress line, without its control bytes.
      {"said", "The engine said failed with exit code 1.\nsaid: [31mbad input"},
      {"quiet_fail", "The engine quiet_fail wrote no output file \"houtput.txt\".\nquiet_fail: nothing written"},
      {"silent", "The engine silent wrote no output file \"houtput.txt\"."},
      {"short",
       "The engine short wrote an unusable output file: \"houtput.txt\" ends after 2 items, before "
       "all expected items."},
      {"garbled",
       "The engine garbled wrote an unusable output file: \"houtput.txt\" holds \"x\" where a number "
       "was expected (item 2)."},
  };
  for (const auto& c : cases) {
    std::vector<double> values;
    // Each case gets fresh values, and the whole message must match exactly.
    EXPECT_EQ(Run(c.engine, ReadThree(values)), c.message);
  }
}

TEST_F(EngineJobTest, LeftoverOutputIsNeverTakenForTheNewResult) {
  // A result from an earlier run must be removed before the engine starts, so an engine that
  // writes nothing cannot pass it off as its own; the file is gone afterwards.
  WriteFile("houtput.txt", "    9    9  .9900000\r\n");
  WriteEngine(program_.Path(), "silent", "exit 0");
  bool readCalled = false;
  const auto message = Run("silent", [&](DataReader&) { readCalled = true; });
  EXPECT_TRUE(message.has_value());
  EXPECT_FALSE(readCalled);
  EXPECT_FALSE(std::filesystem::exists("houtput.txt"));
}

TEST_F(EngineJobTest, CancelledRunLeavesNoOutputFile) {
  const EngineJob job{"tovrel4", "hinput.txt", " 0     1 \r\n", "houtput.txt"};
  EngineOutcome cancelled;
  cancelled.end = EngineOutcome::End::Cancelled;
  bool readCalled = false;
  // This run callback starts no process: it writes a partial output and reports cancellation, and
  // the job must neither read that file nor leave it behind.
  const auto message = RunEngineJob(
      job, [&](DataReader&) { readCalled = true; },
      [&](std::string_view) {
        WriteFile("houtput.txt", "    1    0  .5000000\r\n");  // half a result
        return cancelled;
      });
  EXPECT_EQ(message, "The run of the engine tovrel4 was cancelled.");
  EXPECT_FALSE(readCalled);
  EXPECT_FALSE(std::filesystem::exists("houtput.txt"));
}

TEST_F(EngineJobTest, UnwritableInputMeansNoRun) {
  // A folder in the input file's place makes writing the input fail, so no engine starts.
  std::filesystem::create_directory("hinput.txt");  // a folder in the input file's place
  WriteEngine(program_.Path(), "tovrel4", "exit 0");
  const auto message = Run("tovrel4", {});
  ASSERT_TRUE(message.has_value());
  // The message names the folder as well: the working folder is not always
  // where the user thinks.
  const std::string folder = std::filesystem::current_path().string();
  EXPECT_EQ(
      message->rfind(
          "The engine tovrel4 was not run: could not create \"hinput.txt\" in the folder \"" + folder + "\": ", 0),
      0u)
      << *message;
  EXPECT_EQ(starts_, 0);
}

TEST_F(EngineJobTest, AnOldOutputThatCannotGoMeansNoRunAndNamesItsFolder) {
  // A non-empty folder in the output's place cannot be removed, so the job stops before the start,
  // and the message gives the removal error in parentheses.
  std::filesystem::create_directories("houtput.txt/inside");
  WriteEngine(program_.Path(), "tovrel4", "exit 0");
  const auto message = Run("tovrel4", {});
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->rfind("The engine tovrel4 was not run: the old output file \"houtput.txt\" in the folder \"" +
                               std::filesystem::current_path().string() + "\" could not be removed (",
                           0),
            0u)
      << *message;
  EXPECT_EQ(starts_, 0);
}

TEST_F(EngineJobTest, ReaderChecksOfTheCallerBecomeMessages) {
  WriteEngine(program_.Path(), "tovrel4", "printf '1 2 3\\r\\n' > houtput.txt");
  // A DataFileError thrown by the caller's reader becomes the unusable-output message, with a full
  // stop added.
  const auto message = Run("tovrel4", [](DataReader&) { throw DataFileError("holds too many records"); });
  EXPECT_EQ(message, "The engine tovrel4 wrote an unusable output file: holds too many records.");
}

}  // namespace
}  // namespace frontends
