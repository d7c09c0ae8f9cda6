#pragma once
// The engines' share of the process-wide worker pool (platform/parallel.h):
// its size comes from ENGINE_THREADS or the processors the run may use.
#include <functional>

#include "platform/parallel.h"

namespace engines {

inline constexpr const char* kThreadsVariable = "ENGINE_THREADS";
inline constexpr unsigned kMostWorkerThreads = 1024;

// The number of threads a run may keep busy: ENGINE_THREADS when it is set (a
// whole number from 1 to kMostWorkerThreads; anything else is an
// EngineError), else the number of processors the process may run on (its
// affinity mask, as taskset and container limits set it), at least 1.
unsigned WorkerThreads();

// platform::ParallelFor on a pool of WorkerThreads() threads.
void ParallelFor(int count, double work, const std::function<void(int)>& body);

}  // namespace engines
