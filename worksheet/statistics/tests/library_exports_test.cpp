// The family's exports as a host finds them in the shared library.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "quorbit/host_value.h"
#include "test_values.h"

namespace quorbit {
namespace {

TEST(StatisticsExports, FoundByNameInTheSharedLibrary) {
  // RTLD_NOW resolves every undefined symbol at load, so a missing dependency fails here rather
  // than at a first call.
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // dlsym looks each export up by its plain name, so the lookup fails for any export whose symbol
  // carries a C++ mangled name.
  for (const char* name :
       {"dMean", "dVariance", "dVarianceP", "dVC", "dCM", "dSumSeq", "dACF", "Difference", "Interpolate", "Spline",
        "dExact", "dRR", "dOR", "dBetaInv", "dFFT", "DFT", "DGammaTP", "FGammaTP", "shapiro"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;

  using MeanFn = double (*)(const HostValue&);
  // Calling through the found address checks that the symbol works with the signature the host
  // assumes.
  auto mean = reinterpret_cast<MeanFn>(dlsym(lib, "dMean"));
  ASSERT_NE(mean, nullptr);
  EXPECT_EQ(mean(testing::Column({1, 2, 6})), 3.0);
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
}  // namespace quorbit
