// Results on one thread against results on all: a test computes its results
// as text, runs its own program again with only itself selected and the
// worker pool at one thread, and compares that run's text with its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/parallel.h"

namespace quorbit::testing_support {

inline constexpr const char* kSingleThreadOut = "QUORBIT_SINGLE_THREAD_OUT";

// True in the run on one thread; the pool is then set to one thread, which
// must happen before the program's first job for the pool.
inline bool SingleThreadRun() {
  if (std::getenv(kSingleThreadOut) == nullptr) return false;
  platform::SetPoolThreads(1);
  return true;
}

// In the run on one thread: hands the results to the run that started it.
inline void HandOver(const std::string& results) {
  std::ofstream(std::getenv(kSingleThreadOut), std::ios::binary) << results;
}

// The results of the running test's program run again on one thread
// (compare them with EXPECT_TRUE(a == b): they are long).
inline std::string ResultsOnOneThread() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("quorbit-one-thread-" + std::to_string(::getpid()) + ".txt");
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = std::string(kSingleThreadOut) + "='" + out.string() + "' '" + program +
                              "' --gtest_filter='" + test->test_suite_name() + "." + test->name() +
                              "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(out);
  EXPECT_EQ(status, 0) << command;
  return text;
}

// A number as text that keeps every bit.
inline std::string Exact(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

}  // namespace quorbit::testing_support
