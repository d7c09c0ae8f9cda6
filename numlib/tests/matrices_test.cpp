#include "numlib/matrices.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "numlib_testing.h"

namespace numlib {
namespace {

using testing::Mat1;
using testing::RelNear;
using testing::Vec1;

TEST(MatricesTypes, AllocationZeroesAndReleases) {
  TVector v;
  EXPECT_TRUE(v.Empty());
  AllocVector(v, 0);
  ASSERT_EQ(v.Ub(), 0);
  EXPECT_EQ(v[0], 0);
  v[0] = 5;
  AllocVector(v, 3);  // resized and zeroed
  ASSERT_EQ(v.Ub(), 3);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(v[i], 0);
  AllocVector(v, -1);
  EXPECT_TRUE(v.Empty());
  EXPECT_EQ(v.Ub(), -1);

  TIntVector p;
  AllocIntVector(p, 2);
  EXPECT_EQ(p, TIntVector(2));

  TMatrix m;
  AllocMatrix(m, 2, 3);
  ASSERT_EQ(m.RowUb(), 2);
  ASSERT_EQ(m.ColUb(), 3);
  m[2][3] = 7;
  m[1][0] = 1;
  EXPECT_EQ(m[2][3], 7);
  EXPECT_EQ(m[1][0], 1);
  EXPECT_EQ(m[0][3], 0);
  // Contiguous rows: row i + 1 starts where row i ends.
  EXPECT_EQ(m[1] + 4, m[2]);
  AllocMatrix(m, 2, 3);
  EXPECT_EQ(m[2][3], 0);
  AllocMatrix(m, 3, -1);
  EXPECT_TRUE(m.Empty());
  EXPECT_EQ(m.RowUb(), -1);
  EXPECT_EQ(m.ColUb(), -1);
}

TEST(MatricesTypes, CopiesAreValues) {
  TVector a = Vec1({1, 2, 3});
  TVector b = a;
  b[2] = 9;
  EXPECT_EQ(a[2], 2);
  TMatrix m = Mat1({{1, 2}, {3, 4}});
  TMatrix n = m;
  n[1][1] = 0;
  EXPECT_EQ(m[1][1], 1);
  EXPECT_NE(m, n);
}

TEST(MatricesHelpers, SwapCopyAndColumns) {
  TMatrix m = Mat1({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  SwapRows(1, 3, m, 2, 3);  // only columns 2..3
  EXPECT_EQ(m, Mat1({{1, 8, 9}, {4, 5, 6}, {7, 2, 3}}));
  SwapColumns(1, 2, m, 1, 2);  // only rows 1..2
  EXPECT_EQ(m, Mat1({{8, 1, 9}, {5, 4, 6}, {7, 2, 3}}));

  TVector v = Vec1({1, 2, 3});
  TVector w(3);
  CopyVectorSlice(w, v, 2, 3);
  EXPECT_EQ(w, Vec1({0, 2, 3}));

  TMatrix d(3, 3);
  CopyMatrixBlock(d, m, 2, 1, 3, 2);
  EXPECT_EQ(d, Mat1({{0, 0, 0}, {5, 4, 0}, {7, 2, 0}}));

  GetMatrixColumn(w, m, 1, 3, 3);
  EXPECT_EQ(w, Vec1({9, 6, 3}));
  SetMatrixColumn(d, w, 1, 3, 3);
  EXPECT_EQ(d, Mat1({{0, 0, 9}, {5, 4, 6}, {7, 2, 3}}));

  TMatrix a = Mat1({{1, 2, 3}, {4, 5, 6}});
  TMatrix t(3, 2);
  TransposeMatrix(a, 1, 1, 2, 3, t);
  EXPECT_EQ(t, Mat1({{1, 4}, {2, 5}, {3, 6}}));
}

TEST(MatricesHelpers, MinimumAndMaximum) {
  const TVector v = Vec1({3, -1, 4, -1, 5});
  EXPECT_EQ(VectorMinimum(v, 1, 5), -1);
  EXPECT_EQ(VectorMaximum(v, 1, 5), 5);
  EXPECT_EQ(VectorMaximum(v, 1, 3), 4);
  // An empty slice gives the element at the lower bound.
  EXPECT_EQ(VectorMinimum(v, 3, 2), 4);
  EXPECT_EQ(VectorMaximum(v, 3, 2), 4);
}

TEST(MatricesHelpers, SlicesOutsideTheArrayThrow) {
  TVector v(3);
  TMatrix m(2, 2);
  EXPECT_THROW(CopyVectorSlice(v, TVector(2), 1, 3), std::out_of_range);
  EXPECT_THROW(SwapRows(1, 3, m, 1, 2), std::out_of_range);
  EXPECT_THROW(GetMatrixColumn(v, m, 1, 2, 3), std::out_of_range);
  EXPECT_THROW((void)VectorMaximum(TVector(), 1, 1), std::out_of_range);
  EXPECT_NO_THROW(CopyVectorSlice(v, TVector(), 2, 1));  // empty slice
}

}  // namespace
}  // namespace numlib
