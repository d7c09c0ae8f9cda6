// The family's exports as a host finds them in the shared library.
#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(WriterExports, FoundByNameInTheSharedLibrary) {
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"dExportRange", "dRangeToFiles", "dXML", "dJson", "dTimeline"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
