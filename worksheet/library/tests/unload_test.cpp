// A host process that has a distance matrix filed in a temporary file and
// then ends, with or without unloading the library first: it ends normally
// (the unload finds the library's state whole), the file lay in a folder of
// the process's own that only its user may enter, and nothing is left in the
// temporary folder.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/scratch_folder.h"

namespace {

struct HostRun {
  int status = -1;
  std::string output;
};

// The host with TMPDIR set to `tmp`; its standard output and wait status.
HostRun RunHost(const std::string& tmp, const char* ending) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::execl(QUORBIT_UNLOAD_HOST, QUORBIT_UNLOAD_HOST, QUORBIT_LIBRARY_FILE, ending, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  HostRun run;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::waitpid(child, &run.status, 0);
  return run;
}

TEST(LibraryUnload, EndsCleanlyAndRemovesItsTemporaryFolder) {
  for (const char* ending : {"exit", "unload"}) {
    SCOPED_TRACE(ending);
    platform::testing::ScratchFolder tmp("quorbit-unload");
    const HostRun run = RunHost(tmp.Path().string(), ending);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "wait status " << run.status;
    const std::string file = run.output.substr(0, run.output.find('\n'));
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    EXPECT_EQ(folder.parent_path(), tmp.Path()) << run.output;
    EXPECT_EQ(run.output, file + "\n700\n");
    EXPECT_EQ(tmp.Listing(), "");
  }
}

}  // namespace
