#pragma once
// Spreading independent pieces of work over the processors the process may
// use: one pool of worker threads for the whole process (a program's run, or
// a library's time in its host), made at the first job worth sharing.
#include <functional>
#include <thread>
#include <vector>

namespace platform {

// Below this many inner steps a job runs on the calling thread alone.
inline constexpr double kThreadWorthyWork = 2e5;

// The number of threads the pool keeps busy, the caller's included: set
// before the first ParallelFor (later calls change nothing). Without it the
// pool takes UsableProcessors().
void SetPoolThreads(unsigned threads);

// Runs body(index) for index = 0..count-1 on the calling thread and the pool
// (on the calling thread alone when `work`, the number of inner steps, is
// below kThreadWorthyWork, and when called from inside another ParallelFor).
// One job runs at a time; a second caller waits for the first. Each index
// must write only its own results, so the outcome does not depend on the
// threads. The first exception thrown by a body is rethrown here after every
// index has ended. The bodies run in the caller's floating-point environment
// (precision, rounding, masks), and the fault flags they raise are raised in
// the caller, as if it had run every index itself.
void ParallelFor(int count, double work, const std::function<void(int)>& body);

// ParallelFor whose calling thread, each time it takes an index of its share,
// reports the indices done of `count` to its progress (ProgressLoop,
// platform/progress.h): for a long job whose progress shows. The workers
// never report, and nobody waits for a report.
void ParallelForReporting(int count, double work, const std::function<void(int)>& body);

// Runs body on the calling thread, every ParallelFor inside it inline, as on
// a machine of one processor: for tests that compare the outcome of shared
// work on one thread with that on all.
void RunOnOneThread(const std::function<void()>& body);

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

}  // namespace platform
