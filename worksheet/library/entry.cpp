// The library's entry: the loader runs the load when the host loads
// libquorbit.so and the unload when it unloads it.
#include "quorbit/library_state.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() { quorbit::QuorbitLoad(); }
__attribute__((destructor)) void LibraryUnloaded() { quorbit::QuorbitUnload(); }

}  // namespace
