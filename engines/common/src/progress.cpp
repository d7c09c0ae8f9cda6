/*
 * Reports sample-size progress as a "progress done total" line on stderr when a SizeProgress is
 * destroyed, and only if the progress environment variable is exactly "1".
 */
#include "engines/progress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace engines {
namespace {

bool ProgressWanted() {
  // The variable is read once per process.
  static const bool kWanted = [] {
    const char* value = std::getenv(kProgressVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return kWanted;
}

}  // namespace

SizeProgress::SizeProgress(long long from, long long to, long long step, long long n) noexcept
    : exceptions_(std::uncaught_exceptions()) {
  if (!ProgressWanted() || step < 1) return;
  // Positions count from 1: from 10, to 50, step 10 and n 30 give done 3 of total 5.
  done_ = (n - from) / step + 1;
  total_ = to >= from ? (to - from) / step + 1 : 0;
}

SizeProgress::~SizeProgress() {
  // Writes nothing when progress is off or when an exception thrown after construction is
  // unwinding.
  if (done_ < 1 || std::uncaught_exceptions() > exceptions_) return;
  char line[64];
  const int length = std::snprintf(line, sizeof line, "progress %lld %lld\n", done_, total_);
  std::fwrite(line, 1, static_cast<std::size_t>(length), stderr);
  std::fflush(stderr);
}

}  // namespace engines
