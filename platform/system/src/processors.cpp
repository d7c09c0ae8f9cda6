/*
 * Counts the processors the calling thread may run on from its affinity mask, falling back to the
 * hardware thread count; the result is never below 1.
 */
#include "platform/processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform {

unsigned UsableProcessors() {
  // The affinity mask, in a set large enough for any machine.
  for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 4) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    const int got = ::sched_getaffinity(0, size, set);
    const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (got == 0) return static_cast<unsigned>(std::max(1, count));
    // EINVAL means the set was smaller than the kernel's mask, so the loop retries four times
    // larger; any other error gives up.
    if (errno != EINVAL) break;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
