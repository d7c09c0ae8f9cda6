#include "frontends/engine_run.h"

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "test_support.h"

namespace frontends {
namespace {

using testing::CurrentDir;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteEngine;

class RunEngineTest : public ::testing::Test {
 protected:
  TempDir program;  // stands for the front-end's own folder
  TempDir work;     // the current directory of the run
};

TEST_F(RunEngineTest, ProgramFolderWinsOverCurrentDirectory) {
  WriteEngine(program.path(), "eng", "exit 3");
  WriteEngine(work.path(), "eng", "exit 4");
  CurrentDir cd(work.path());
  EXPECT_EQ(RunEngineAndWait("eng", program.path()), 3);
}

TEST_F(RunEngineTest, CurrentDirectoryIsTheFallback) {
  WriteEngine(work.path(), "eng", "exit 5");
  CurrentDir cd(work.path());
  EXPECT_EQ(RunEngineAndWait("eng", program.path()), 5);
}

TEST_F(RunEngineTest, SearchPathIsTheLastResort) {
  TempDir bin;
  WriteEngine(bin.path(), "eng_on_path", "exit 6");
  const std::string path = bin.path().string() + ":" + std::getenv("PATH");
  ::setenv("PATH", path.c_str(), 1);
  CurrentDir cd(work.path());
  EXPECT_EQ(RunEngineAndWait("eng_on_path", program.path()), 6);
}

TEST_F(RunEngineTest, MissingOrUnusableEngineGivesMinusOne) {
  WriteEngine(program.path(), "notexec", "exit 0", /*executable=*/false);
  WriteEngine(work.path(), "notexec", "exit 0", /*executable=*/false);
  std::filesystem::create_directory(program.path() / "folder");
  WriteEngine(work.path(), "inner", "exit 0");
  CurrentDir cd(work.path());
  for (const char* name :
       {"no_such_engine_here", "notexec", "folder", "", ".", "..", "./inner", "../inner", "/bin/true"}) {
    EXPECT_EQ(RunEngineAndWait(name, program.path()), -1) << name;
  }
}

TEST_F(RunEngineTest, ExitCodeAndSignalAreReported) {
  WriteEngine(program.path(), "seven", "exit 7");
  WriteEngine(program.path(), "zero", "exit 0");
  WriteEngine(program.path(), "killed", "kill -TERM $$");
  EXPECT_EQ(RunEngineAndWait("seven", program.path()), 7);
  EXPECT_EQ(RunEngineAndWait("zero", program.path()), 0);
  EXPECT_EQ(RunEngineAndWait("killed", program.path()), 128 + SIGTERM);
}

TEST_F(RunEngineTest, BlocksUntilTheEngineEnds) {
  WriteEngine(program.path(), "slow", "sleep 0.3; echo finished > done.txt");
  CurrentDir cd(work.path());
  ASSERT_EQ(RunEngineAndWait("slow", program.path()), 0);
  EXPECT_EQ(ReadFile(work.path() / "done.txt"), "finished\n");
}

TEST_F(RunEngineTest, EngineInheritsDirectoryAndEnvironmentAndGetsNoArguments) {
  WriteEngine(program.path(), "probe", "pwd > probe.txt; echo \"$SUITE_PROBE|$#\" >> probe.txt");
  ::setenv("SUITE_PROBE", "inherited", 1);
  CurrentDir cd(work.path());
  ASSERT_EQ(RunEngineAndWait("probe", program.path()), 0);
  const std::string expected = std::filesystem::current_path().string() + "\ninherited|0\n";
  EXPECT_EQ(ReadFile(work.path() / "probe.txt"), expected);
}

TEST_F(RunEngineTest, DefaultProgramFolderIsTheRunningProgramsOwn) {
  // Not beside the test program: found in the current directory.
  WriteEngine(work.path(), "frontends_fallback_probe", "exit 9");
  CurrentDir cd(work.path());
  EXPECT_EQ(RunEngineAndWait("frontends_fallback_probe"), 9);
}

}  // namespace
}  // namespace frontends
