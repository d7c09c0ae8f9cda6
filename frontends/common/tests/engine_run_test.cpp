#include "frontends/engine_run.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>

#include "platform/ui/recording_ui.h"
#include "test_support.h"

namespace frontends {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WorkingDirectory;
using testing::WriteEngine;

class RunEngineTest : public ::testing::Test {
 protected:
  ScratchFolder program_;  // stands for the front-end's own folder
  ScratchFolder work_;     // the current directory of the run
};

TEST_F(RunEngineTest, ProgramFolderWinsOverCurrentDirectory) {
  WriteEngine(program_.Path(), "eng", "exit 3");
  WriteEngine(work_.Path(), "eng", "exit 4");
  WorkingDirectory cd(work_.Path());
  EXPECT_EQ(RunEngineAndWait("eng", program_.Path()), 3);
}

TEST_F(RunEngineTest, CurrentDirectoryIsTheFallback) {
  WriteEngine(work_.Path(), "eng", "exit 5");
  WorkingDirectory cd(work_.Path());
  EXPECT_EQ(RunEngineAndWait("eng", program_.Path()), 5);
}

// An installed suite: the front-end in <prefix>/bin, the engines in the
// private folder <prefix>/lib/surveillance-suite; one beside the program
// still wins, and the current directory comes after both.
TEST_F(RunEngineTest, InstalledEngineFolderComesAfterTheProgramFolder) {
  const std::filesystem::path bin = program_.Path() / "bin";
  const std::filesystem::path engines = program_.Path() / "lib" / "surveillance-suite";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(engines);
  WriteEngine(engines, "eng", "exit 11");
  WriteEngine(work_.Path(), "eng", "exit 12");
  WorkingDirectory cd(work_.Path());
  EXPECT_EQ(FindEngine("eng", bin), engines / "eng");
  EXPECT_EQ(RunEngineAndWait("eng", bin), 11);
  WriteEngine(bin, "eng", "exit 10");
  EXPECT_EQ(RunEngineAndWait("eng", bin), 10);
}

TEST_F(RunEngineTest, SearchPathIsTheLastResort) {
  ScratchFolder bin;
  WriteEngine(bin.Path(), "eng_on_path", "exit 6");
  const std::string path = bin.Path().string() + ":" + std::getenv("PATH");
  ::setenv("PATH", path.c_str(), 1);
  WorkingDirectory cd(work_.Path());
  EXPECT_EQ(RunEngineAndWait("eng_on_path", program_.Path()), 6);
}

TEST_F(RunEngineTest, MissingOrUnusableEngineGivesMinusOne) {
  WriteEngine(program_.Path(), "notexec", "exit 0", /*executable=*/false);
  WriteEngine(work_.Path(), "notexec", "exit 0", /*executable=*/false);
  std::filesystem::create_directory(program_.Path() / "folder");
  WriteEngine(work_.Path(), "inner", "exit 0");
  WorkingDirectory cd(work_.Path());
  for (const char* name :
       {"no_such_engine_here", "notexec", "folder", "", ".", "..", "./inner", "../inner", "/bin/true"}) {
    EXPECT_EQ(RunEngineAndWait(name, program_.Path()), -1) << name;
  }
}

TEST_F(RunEngineTest, ExitCodeAndSignalAreReported) {
  WriteEngine(program_.Path(), "seven", "exit 7");
  WriteEngine(program_.Path(), "zero", "exit 0");
  WriteEngine(program_.Path(), "killed", "kill -TERM $$");
  EXPECT_EQ(RunEngineAndWait("seven", program_.Path()), 7);
  EXPECT_EQ(RunEngineAndWait("zero", program_.Path()), 0);
  EXPECT_EQ(RunEngineAndWait("killed", program_.Path()), 128 + SIGTERM);
}

TEST_F(RunEngineTest, BlocksUntilTheEngineEnds) {
  WriteEngine(program_.Path(), "slow", "sleep 0.3; echo finished > done.txt");
  WorkingDirectory cd(work_.Path());
  ASSERT_EQ(RunEngineAndWait("slow", program_.Path()), 0);
  EXPECT_EQ(ReadFile(work_.Path() / "done.txt"), "finished\n");
}

TEST_F(RunEngineTest, EngineInheritsDirectoryAndEnvironmentAndGetsNoArguments) {
  WriteEngine(program_.Path(), "probe", "pwd > probe.txt; echo \"$SUITE_PROBE|$#\" >> probe.txt");
  ::setenv("SUITE_PROBE", "inherited", 1);
  WorkingDirectory cd(work_.Path());
  ASSERT_EQ(RunEngineAndWait("probe", program_.Path()), 0);
  const std::string expected = std::filesystem::current_path().string() + "\ninherited|0\n";
  EXPECT_EQ(ReadFile(work_.Path() / "probe.txt"), expected);
}

TEST_F(RunEngineTest, DefaultProgramFolderIsTheRunningProgramsOwn) {
  // Not beside the test program: found in the current directory.
  WriteEngine(work_.Path(), "frontends_fallback_probe", "exit 9");
  WorkingDirectory cd(work_.Path());
  EXPECT_EQ(RunEngineAndWait("frontends_fallback_probe"), 9);
}

TEST_F(RunEngineTest, EngineGetsTheProgressSwitchAndItsLastMessageIsKept) {
  WriteEngine(program_.Path(), "reporter",
              "echo \"$ENGINE_PROGRESS\" > switch.txt; echo 'progress 1 3' >&2; echo 'first: warm' >&2; "
              "echo 'progress 3 3' >&2; printf 'reporter: cold\\r\\n' >&2; exit 2");
  ::setenv("ENGINE_PROGRESS", "0", 1);  // the front-end's own setting does not reach the engine
  WorkingDirectory cd(work_.Path());
  const EngineOutcome outcome = RunEngine("reporter", program_.Path());
  ::unsetenv("ENGINE_PROGRESS");
  EXPECT_EQ(outcome.end, EngineOutcome::End::Exited);
  EXPECT_EQ(outcome.code, 2);
  EXPECT_EQ(outcome.reason, "reporter: cold");
  EXPECT_EQ(ReadFile(work_.Path() / "switch.txt"), "1\n");
}

TEST_F(RunEngineTest, PollingNeverBlocksAndFollowsTheProgress) {
  WriteEngine(program_.Path(), "stepper",
              "echo 'progress 1 4' >&2; sleep 0.2; echo 'progress 2 4' >&2; sleep 0.2; echo 'progress 4 4' >&2");
  const std::unique_ptr<EngineProcess> process = EngineProcess::Start("stepper", program_.Path());
  ASSERT_NE(process, nullptr);
  EXPECT_FALSE(process->Poll());  // at once, while it runs
  long long seen = 0;
  while (!process->Poll()) {
    if (process->Progress()) seen = std::max(seen, process->Progress()->done);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(seen, 1);
  ASSERT_TRUE(process->Progress());
  EXPECT_EQ(process->Progress()->done, 4);
  EXPECT_EQ(process->Progress()->total, 4);
  EXPECT_EQ(process->Outcome().end, EngineOutcome::End::Exited);
  EXPECT_EQ(process->Outcome().code, 0);
  EXPECT_EQ(process->Outcome().reason, "");
}

TEST_F(RunEngineTest, CancelEndsTheEngineByItsProcessId) {
  WriteEngine(program_.Path(), "endless", "while true; do sleep 0.05; done");
  std::unique_ptr<EngineProcess> process = EngineProcess::Start("endless", program_.Path());
  ASSERT_NE(process, nullptr);
  const pid_t pid = process->Pid();
  EXPECT_FALSE(process->Poll());
  process->Cancel();
  EXPECT_TRUE(process->Ended());
  EXPECT_EQ(process->Outcome().end, EngineOutcome::End::Cancelled);
  EXPECT_EQ(::kill(pid, 0), -1);  // gone, and reaped

  // Dropping a running process ends it too.
  process = EngineProcess::Start("endless", program_.Path());
  ASSERT_NE(process, nullptr);
  const pid_t second = process->Pid();
  process.reset();
  EXPECT_EQ(::kill(second, 0), -1);
}

// A run watched by a progress (a window's dialog; here the recorder, which
// cancels after three reports): the engine's note at once, its progress lines
// as they come, and the engine ended by its process id once cancelled.
TEST_F(RunEngineTest, WatchedRunReportsTheProgressLinesAndCancelEndsTheEngine) {
  WriteEngine(program_.Path(), "stepper",
              "echo $$ > pid.txt; i=0; while true; do i=$((i+1)); echo \"progress $i 400\" >&2; sleep 0.02; done");
  WorkingDirectory cd(work_.Path());
  platform::ui::testing::RecordingUi ui;
  ui.CancelNextRunAfter(3);
  EngineOutcome outcome;
  ui.RunWithProgress("Korvex",
                     [&](platform::Progress& progress) { outcome = RunEngine("stepper", program_.Path(), progress); });
  EXPECT_EQ(outcome.end, EngineOutcome::End::Cancelled);
  EXPECT_EQ(::kill(std::stoi(ReadFile("pid.txt")), 0), -1);
  const std::vector<std::string>& reports = ui.progressRuns.at(0).reports;
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], "0/0 Running the engine stepper ...");
  for (std::size_t i = 1; i < reports.size(); ++i) {
    EXPECT_TRUE(reports[i].ends_with("/400 Running the engine stepper ...")) << reports[i];
    EXPECT_NE(reports[i], reports[i - 1]);  // a report a change
  }

  // A watched engine that ends by itself gives its outcome; a missing one is not started.
  WriteEngine(program_.Path(), "quick", "exit 7");
  EngineOutcome quick, missing;
  ui.RunWithProgress("Korvex", [&](platform::Progress& progress) {
    quick = RunEngine("quick", program_.Path(), progress);
    missing = RunEngine("no_such_engine_here", program_.Path(), progress);
  });
  EXPECT_EQ(quick.end, EngineOutcome::End::Exited);
  EXPECT_EQ(quick.code, 7);
  EXPECT_EQ(missing.end, EngineOutcome::End::NotStarted);
}

// An engine that writes on standard error without pause cannot hold the
// caller in Poll: the window would stop painting and Cancel never be seen.
TEST_F(RunEngineTest, PollReturnsWhileAnEngineFloodsItsStandardError) {
  WriteEngine(program_.Path(), "flood", "exec yes 'progress 1 2' >&2");
  const std::unique_ptr<EngineProcess> process = EngineProcess::Start("flood", program_.Path());
  ASSERT_NE(process, nullptr);
  const pid_t pid = process->Pid();
  std::atomic<bool> returned{false};
  std::atomic<bool> rescued{false};
  std::thread watchdog([&] {  // ends the engine should Poll not come back
    for (int i = 0; i < 1000 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!returned) {
      rescued = true;
      ::kill(pid, SIGKILL);
    }
  });
  // The pipe fills up before the first look, and is never empty after it;
  // every look comes back, and one of them finds the engine's progress (on a
  // busy machine the engine may need a while to start writing).
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 3 || (!process->Progress() && i < 500); ++i) {
    EXPECT_FALSE(process->Poll());
    if (!process->Progress()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  returned = true;
  watchdog.join();
  EXPECT_FALSE(rescued);
  ASSERT_TRUE(process->Progress());
  EXPECT_EQ(process->Progress()->done, 1);
  process->Cancel();
  EXPECT_EQ(process->Outcome().end, EngineOutcome::End::Cancelled);
}

TEST_F(RunEngineTest, SignalIsNamed) {
  WriteEngine(program_.Path(), "segv", "kill -SEGV $$");
  const EngineOutcome outcome = RunEngine("segv", program_.Path());
  EXPECT_EQ(outcome.end, EngineOutcome::End::Signalled);
  EXPECT_EQ(outcome.code, SIGSEGV);
  EXPECT_EQ(SignalName(SIGSEGV), "SIGSEGV (Segmentation fault)");
  EXPECT_EQ(SignalName(SIGTERM), "SIGTERM (Terminated)");
  EXPECT_EQ(SignalName(1000), "signal 1000");
}

TEST(EngineLines, ProgressLinesAreExact) {
  struct Case {
    const char* line;
    bool progress;
    long long done, total;
  };
  const Case cases[] = {
      {"progress 12 2000", true, 12, 2000},
      {"progress 0 1", true, 0, 1},
      {"progress 5 5", true, 5, 5},
      {"progress 6 5", false, 0, 0},
      {"progress 1 0", false, 0, 0},
      {"progress -1 5", false, 0, 0},
      {"progress 1  5", false, 0, 0},
      {"progress 1 5 ", false, 0, 0},
      {"Progress 1 5", false, 0, 0},
      {"progress 1", false, 0, 0},
      {"progress +1 5", false, 0, 0},
      {"progress 1 5x", false, 0, 0},
      {"progress 1 99999999999999999999", false, 0, 0},
      {"tovrel4: progress 1 5", false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<EngineProgress> p = ParseProgressLine(c.line);
    ASSERT_EQ(p.has_value(), c.progress) << c.line;
    if (p) {
      EXPECT_EQ(p->done, c.done) << c.line;
      EXPECT_EQ(p->total, c.total) << c.line;
    }
  }
}

TEST(EngineLines, ReasonsAreCleanedAndCapped) {
  EXPECT_EQ(CleanReason("  kiv2: bhinput.txt:\tline 5\x07 \x1b[0m  "), "kiv2: bhinput.txt: line 5 [0m");
  EXPECT_EQ(CleanReason("\x01\x02 \x7f"), "");
  const std::string longLine(1000, 'x');
  EXPECT_EQ(CleanReason(longLine), std::string(kMaxReasonLength, 'x') + "...");
  // A cut never splits a character of several bytes.
  std::string accents = "x";
  while (accents.size() < 2 * kMaxReasonLength) accents += "\xc3\xa9";  // é
  const std::string cut = CleanReason(accents);
  EXPECT_EQ(cut.size(), kMaxReasonLength - 1 + 3);
  EXPECT_EQ(cut.substr(cut.size() - 5), "\xc3\xa9...");
}

}  // namespace
}  // namespace frontends
