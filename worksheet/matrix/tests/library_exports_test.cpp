// The family's exports as a host finds them in the shared library.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "quorbit/host_value.h"
#include "test_arrays.h"

namespace quorbit {
namespace {

TEST(MatrixFamilyExports, FoundByNameInTheSharedLibrary) {
  // RTLD_NOW resolves every symbol at load, so an unresolved dependency makes dlopen fail here.
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so lookups must go through
  // `lib`.
  void* lib = dlopen(QUORBIT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // dlsym matches the exact string, so each export must appear in the library under this plain
  // name.
  for (const char* name : {"dMatInv",
                           "cov2cor",
                           "dCholesky",
                           "dLUDecomp",
                           "Determ",
                           "UpTriang",
                           "Trace",
                           "DiagProd",
                           "dEigVal",
                           "dEigVect",
                           "dSVD",
                           "dSVDSolve",
                           "dQR",
                           "dQRSolve",
                           "Roots",
                           "MatPow",
                           "SymPow",
                           "dProject",
                           "dRowMatrixMult",
                           "ToCol",
                           "ToRow",
                           "ReplaceElementStr",
                           "DeleteElement",
                           "dQuickSort",
                           "Diag",
                           "Diagonal",
                           "Eye",
                           "Identity",
                           "GetDiag",
                           "ColOf",
                           "RowOf",
                           "RowSum",
                           "ColSum",
                           "dStep",
                           "DiagInvRoot",
                           "YW",
                           "RowCent",
                           "RowStand",
                           "RowCentStand",
                           "ColCent",
                           "ColStand",
                           "ColCentStand",
                           "GetRow",
                           "GetCol"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // The shared routines are the library's own.
  EXPECT_EQ(dlsym(lib, "MatrixProduct"), nullptr);

  using DeterminantFn = double (*)(const HostValue&);
  // Calling through the pointer checks that the symbol can be called, not just that it exists. The
  // pointer type must match Determ's signature, double(const HostValue&).
  auto determ = reinterpret_cast<DeterminantFn>(dlsym(lib, "Determ"));
  ASSERT_NE(determ, nullptr);
  // The determinant of (2 1; 1 3) is 2·3 − 1·1 = 5.
  EXPECT_EQ(determ(test::Grid({{2, 1}, {1, 3}})), 5.0);
  // dlclose returns 0 on success.
  EXPECT_EQ(dlclose(lib), 0);
}

}  // namespace
}  // namespace quorbit
