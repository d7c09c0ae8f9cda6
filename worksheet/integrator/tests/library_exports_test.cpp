// The family's exports as a host finds them in the shared library, the
// expression parser's own symbols hidden.
#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(OdeIntegrationExports, FoundByNameInTheSharedLibrary) {
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"dODEIntegrate", "dODEIntegrateX"}) EXPECT_NE(dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "_ZN8platform16ExpressionParser5ValueEv"), nullptr);
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
