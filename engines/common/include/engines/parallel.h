#pragma once
// Spreading independent pieces of work over the machine's cores.
#include <functional>

namespace engines {

inline constexpr const char* kThreadsVariable = "ENGINE_THREADS";
inline constexpr unsigned kMostWorkerThreads = 1024;

// The number of threads a run may keep busy: ENGINE_THREADS when it is set (a
// whole number from 1 to kMostWorkerThreads; anything else is an
// EngineError), else the number of processors the process may run on (its
// affinity mask, as taskset and container limits set it), at least 1.
unsigned WorkerThreads();

// Runs body(index) for index = 0..count-1 on the calling thread and a pool of
// worker threads kept for the whole run (on the calling thread alone when
// `work`, the number of inner steps, is too small to be worth sharing, and
// when called from inside another ParallelFor). Each index must write only its
// own results, so the outcome does not depend on the threads. The first
// exception thrown by a body is rethrown here after every index has ended.
void ParallelFor(int count, double work, const std::function<void(int)>& body);

}  // namespace engines
