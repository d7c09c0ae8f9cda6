#pragma once
// Spreading independent pieces of work over the machine's cores.
#include <functional>

namespace engines {

// Runs body(index) for index = 0..count-1 on the calling thread and a pool of
// worker threads kept for the whole run (on the calling thread alone when
// `work`, the number of inner steps, is too small to be worth sharing, and
// when called from inside another ParallelFor). Each index must write only its
// own results, so the outcome does not depend on the threads. The first
// exception thrown by a body is rethrown here after every index has ended.
void ParallelFor(int count, double work, const std::function<void(int)>& body);

}  // namespace engines
