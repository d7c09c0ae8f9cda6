// The shared library in a host process that runs no Qt application and has
// not registered itself: a large distance matrix still arrives, its copy
// going to the clipboard held in the process.
#include <dlfcn.h>

#include <cmath>

#include <gtest/gtest.h>

#include "quorbit/host_value.h"

namespace quorbit {
namespace {

TEST(SharedLibrary, LargeResultsArriveWithoutAQtApplication) {
  unsetenv("QUORBIT_HOST_PROGID");  // version 0: results above 5461 cells are also copied
  ASSERT_EQ(dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "already loaded: no fresh load";
  // Kept loaded: the OpenMP run-time that the numerical libraries bring in
  // keeps a few bytes from its load that an unload would lose.
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(lib, nullptr) << dlerror();
  using DistanceFn = void (*)(HostValue&, const HostValue&, std::int32_t);
  auto euclidean = reinterpret_cast<DistanceFn>(dlsym(lib, "dEuclidean"));
  ASSERT_NE(euclidean, nullptr);

  constexpr std::int32_t kRows = 80;  // 6400 cells
  HostArray table = HostArray::Doubles(kRows, 2);
  for (std::int32_t i = 1; i <= kRows; ++i) table.SetDouble(i, 1, 3.0 * i);
  for (std::int32_t i = 1; i <= kRows; ++i) table.SetDouble(i, 2, 4.0 * i);
  HostValue result;
  euclidean(result, HostValue::Array(std::move(table)), 0);
  ASSERT_TRUE(result.IsArray()) << result;
  EXPECT_EQ(result.AsArray().Bound(1).upper, kRows);
  EXPECT_EQ(NumericValue(result.AsArray().Get(kRows, 1)), 5.0 * (kRows - 1));
  result = HostValue();
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
}  // namespace quorbit
