#pragma once
// Spreading independent pieces of work over the machine's cores.
#include <functional>
#include <thread>
#include <vector>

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

// Starts up to `count` threads, each running `work`, and returns them. A
// process or address-space limit (a container's process limit on a machine
// of many processors) may refuse threads: then half of those made are let go
// before they start work, to leave the process room below its limit, and the
// rest returned (perhaps none). The caller shares its work among the threads
// it got and its own, and never fails for want of threads.
std::vector<std::thread> StartThreads(unsigned count, const std::function<void()>& work);

// For tests: StartThreads makes at most `made` more threads in this process
// (negative: no limit), as if the system refused the rest.
void LimitThreadsForTesting(int made);

}  // namespace engines
