#pragma once

namespace platform {

// The processors this process may run on (its affinity mask: a program
// started under taskset or in a container with a CPU limit counts only
// those), at least 1.
unsigned UsableProcessors();

}  // namespace platform
