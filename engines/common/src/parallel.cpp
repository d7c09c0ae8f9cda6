/*
 * Sizes the platform thread pool from an environment variable, or from the usable processor count
 * when it is unset, and then forwards parallel loops to the platform.
 */
#include "engines/parallel.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engines/engine_error.h"
#include "platform/processors.h"

namespace engines {

unsigned WorkerThreads() {
  if (const char* text = std::getenv(kThreadsVariable)) {
    unsigned threads = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, threads);
    // from_chars must consume the whole text, so "4x" and an empty value are rejected, as are 0
    // and anything above kMostWorkerThreads.
    if (ec != std::errc() || stop != end || threads < 1 || threads > kMostWorkerThreads) {
      throw EngineError(std::string("the environment variable ") + kThreadsVariable +
                        " must be a whole number from 1 to " + std::to_string(kMostWorkerThreads));
    }
    return threads;
  }
  return platform::UsableProcessors();
}

void ParallelFor(int count, double work, const std::function<void(int)>& body) {
  // The pool is sized only on the first call; later changes to the variable have no effect. The
  // comma expression gives the static a bool initialiser.
  static const bool kSized = (platform::SetPoolThreads(WorkerThreads()), true);
  (void)kSized;
  platform::ParallelFor(count, work, body);
}

}  // namespace engines
