// The family's exports as a host finds them in the shared library.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "population_fixtures.h"
#include "quorbit/host_value.h"

namespace quorbit {
namespace {

// Each export is looked up by name the way a host resolves it.
TEST(PopulationExports, FoundByNameInTheSharedLibrary) {
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here.
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"dDomEig", "dAgeDist", "dReprodValue", "dLife", "dGeneration", "dGenerationFT", "dRA", "dCA"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;

  using DomEigFn = double (*)(const HostValue&);
  auto domEig = reinterpret_cast<DomEigFn>(dlsym(lib, "dDomEig"));
  ASSERT_NE(domEig, nullptr);
  // The 3 x 2 range is not square, so dDomEig returns the dimension code 999995.
  EXPECT_EQ(domEig(testing_support::Matrix({{1, 2}, {3, 4}, {5, 6}})), 999995.0);
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
}  // namespace quorbit
