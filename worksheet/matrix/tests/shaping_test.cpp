// Array shaping exports and the row sorts.
//
// Reference values from numpy, e.g. for the column and row standardisations:
//   /usr/bin/python3 -c "import numpy as np; X=np.array([[1.,4,2],[3,8,5],[8,0,11]]);
//     print((X-X.mean(0))/X.std(0,ddof=1)); print((X-X.mean(1)[:,None])/X.std(1,ddof=1)[:,None])"
#include <gtest/gtest.h>

#include <vector>

#include "quorbit/host_value_builders.h"
#include "quorbit/shaping_exports.h"
#include "quorbit/workbook.h"
#include "test_arrays.h"

namespace quorbit {
namespace {

using testing_support::Cells;
using testing_support::ExpectCells;
using testing_support::IsErrorResult;
using testing_support::Rows;
using testing_support::Table;

// Shared 3 x 3 input for the sums and the centring cases. Its row sums are 7, 16 and 19, and its
// column sums are 12, 12 and 18.
const Rows kX = {{1, 4, 2}, {3, 8, 5}, {8, 0, 11}};

// A 1 x 1 array (of any element type) holding `code`.
bool IsCodeCell(const HostValue& result, double code) {
  // Unlike IsErrorResult in test_arrays.h, this accepts any element type, because NumericValue
  // converts the cell before it is compared with `code`.
  return result.IsArray() && result.AsArray().CellCount() == 1 && NumericValue(result.AsArray().Get(1, 1)) == code;
}

TEST(ShapingExports, FlattenColumnByColumnOrRowByRow) {
  HostValue result;
  ToCol(result, Table({{1, 2}, {3, 4}}));
  // Reading down each column in turn gives (1,1)=1, (2,1)=3, then (1,2)=2, (2,2)=4.
  ExpectCells(result, {{1}, {3}, {2}, {4}}, 0);
  ToRow(result, Table({{1, 2}, {3, 4}}));
  ExpectCells(result, {{1, 2, 3, 4}}, 0);
  ToRow(result, HostValue::Text("x"));
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
}

TEST(ShapingExports, ReplaceAndDeleteOneElement) {
  auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(5)}, {HostValue::Double(6)}, {HostValue::Double(7)}});
  HostValue result;
  // A worksheet range rather than Table, so text can replace a number. The result keeps the 3 x 1
  // shape and leaves cells 1 and 3 as they were.
  ReplaceElementStr(result, sheet->Range(1, 1, 3, 1), 2, "T");
  const HostArray& a = result.AsArray();
  ASSERT_EQ(a.Bound(1).upper, 3);
  ASSERT_EQ(a.Bound(2).upper, 1);
  EXPECT_EQ(a.Get(1, 1), HostValue::Double(5));
  EXPECT_EQ(a.Get(2, 1), HostValue::Text("T"));
  EXPECT_EQ(a.Get(3, 1), HostValue::Double(7));
  // Index 4 of a three-element row gives the 1 x 1 array holding 999996. A 2 x 2 table is not a
  // vector and gives the plain Integer 999997.
  ReplaceElementStr(result, Table({{5, 6, 7}}), 4, "T");
  EXPECT_TRUE(IsCodeCell(result, 999996));
  ReplaceElementStr(result, Table({{1, 2}, {3, 4}}), 1, "T");
  EXPECT_EQ(result, HostValue::Integer(999997));

  // Orientation is kept: a 1 x 3 row becomes 1 x 2 and a 3 x 1 column becomes 2 x 1.
  DeleteElement(result, Table({{5, 6, 7}}), 3);
  ExpectCells(result, {{5, 6}}, 0);
  DeleteElement(result, Table({{5}, {6}, {7}}), 1);
  ExpectCells(result, {{6}, {7}}, 0);
  // Both 0 and 4 lie outside 1..3.
  for (std::int32_t index : {0, 4}) {
    DeleteElement(result, Table({{5, 6, 7}}), index);
    EXPECT_TRUE(IsCodeCell(result, 999996)) << index;
  }
  // A lone Double is refused like the 2 x 2 table, with the plain Integer and not a one-cell
  // array.
  DeleteElement(result, HostValue::Double(5), 1);
  EXPECT_EQ(result, HostValue::Integer(999997));
  DeleteElement(result, Table({{1, 2}, {3, 4}}), 1);
  EXPECT_EQ(result, HostValue::Integer(999997));
  DeleteElement(result, HostValue::Text("x"), 1);
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
}

TEST(ShapingExports, QuickSortOfRowsColumnsAndTables) {
  HostValue result;
  // The third argument 0 sorts ascending and 1 descending, as the first two cases show.
  dQuickSort(result, Table({{3, 1, 2}}), 0, 1);
  ExpectCells(result, {{1, 2, 3}}, 0);
  dQuickSort(result, Table({{3}, {1}, {2}}), 1, 1);
  ExpectCells(result, {{3}, {2}, {1}}, 0);
  // Rows by column 2; a Column outside 1..c sorts by column 1.
  dQuickSort(result, Table({{1, 30}, {2, 10}, {3, 20}}), 0, 2);
  ExpectCells(result, {{2, 10}, {3, 20}, {1, 30}}, 0);
  // Column 5 of a two-column table falls back to column 1. Keys 2, 3, 1 sorted descending give 3,
  // 2, 1, and column 2 moves with each row.
  dQuickSort(result, Table({{2, 10}, {3, 20}, {1, 30}}), 1, 5);
  ExpectCells(result, {{3, 20}, {2, 10}, {1, 30}}, 0);
  dQuickSort(result, HostValue::Text("x"), 0, 1);
  // IsErrorResult also requires host-value elements holding a Double.
  EXPECT_TRUE(IsErrorResult(result, 999996));
}

TEST(ShapingRoutines, RowSortsOrderEveryInput) {
  // Rows of many equal keys, a sawtooth and a reversed run: sorted by the
  // key, every row whole.
  const int n = 2000;
  Matrix m(n, 2);
  for (int i = 1; i <= n; ++i) {
    // Multiples of 3 all get key 7, which makes many duplicates. Other even i get n - i, a falling
    // run. The remaining odd i get i % 17, a sawtooth from 1 to 16.
    m[i][1] = i % 3 == 0 ? 7 : (i % 2 == 0 ? n - i : i % 17);
    // Column 2 is derived from column 1, so a sort that split a row would fail the 10 * key + 1
    // check.
    m[i][2] = 10 * m[i][1] + 1;
  }
  SortRowsAscending(m, 1, n, 2);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(m[i][2], 10 * m[i][1] + 1);
    if (i > 1) {
      EXPECT_LE(m[i - 1][1], m[i][1]);
    }
  }
  // The input is now already ascending, so this descending sort sees a fully reversed order.
  SortRowsDescending(m, 1, n, 2);
  for (int i = 2; i <= n; ++i) EXPECT_GE(m[i - 1][1], m[i][1]);
}

TEST(ShapingExports, DiagonalsAndIdentities) {
  HostValue result;
  // A 1 x 3 row becomes a 3 x 3 matrix with the values on its diagonal.
  Diag(result, Table({{1, 2, 3}}));
  ExpectCells(result, {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, 0);
  Diag(result, Table({{1, 2}, {3, 4}}));  // the first row
  ExpectCells(result, {{1, 0}, {0, 2}}, 0);
  Diag(result, Table({{1, 2}, {3, 4}, {5, 6}}));  // the first column
  ExpectCells(result, {{1, 0, 0}, {0, 3, 0}, {0, 0, 5}}, 0);
  Diag(result, HostValue::Text("x"));
  // Diag answers text with the plain Integer, not the one-cell array that IsErrorResult expects.
  EXPECT_EQ(result, HostValue::Integer(999996));

  // Diagonal keeps only the diagonal of a square input, and a 2 x 3 input fails.
  Diagonal(result, Table({{1, 2}, {3, 4}}));
  ExpectCells(result, {{1, 0}, {0, 4}}, 0);
  Diagonal(result, Table({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_FALSE(result.IsEmpty());  // the failure value, never a blank cell
  Diagonal(result, HostValue::Text("x"));
  EXPECT_EQ(result, HostValue::Integer(999996));

  // The diagonal comes back as a column of host values. A 1 x 3 row is not square and gives
  // 999997.
  GetDiag(result, Table({{1, 2}, {3, 4}}));
  ExpectCells(result, {{1}, {4}}, 0);
  EXPECT_EQ(result.AsArray().ElementType(), kVarVariant);
  GetDiag(result, Table({{1, 2, 3}}));
  EXPECT_EQ(result, HostValue::Integer(999997));

  Eye(result, 2);
  ExpectCells(result, {{1, 0}, {0, 1}}, 0);
  // Eye of 0 leaves the result untouched; the preset text proves that nothing was written.
  result = HostValue::Text("kept");
  Eye(result, 0);
  EXPECT_EQ(result, HostValue::Text("kept"));

  // Identity gives Integer cells. Unlike Eye, it writes something for every size: -4 gives the one
  // cell 1, and 0 gives an array with no cells.
  Identity(result, 2);
  EXPECT_EQ(result.AsArray().Get(1, 1), HostValue::Integer(1));
  EXPECT_EQ(result.AsArray().Get(1, 2), HostValue::Integer(0));
  Identity(result, -4);
  ASSERT_EQ(result.AsArray().CellCount(), 1);
  EXPECT_EQ(result.AsArray().Get(1, 1), HostValue::Integer(1));
  Identity(result, 0);
  EXPECT_EQ(result.AsArray().CellCount(), 0);
}

TEST(ShapingExports, ConstantAndSteppedArrays) {
  HostValue result;
  // The arguments are the value, then the count.
  ColOf(result, 2.5, 3);
  ExpectCells(result, {{2.5}, {2.5}, {2.5}}, 0);
  RowOf(result, -1, 2);
  ExpectCells(result, {{-1, -1}}, 0);
  // A count of 0 leaves the result as it was.
  result = HostValue::Text("kept");
  RowOf(result, 1, 0);
  EXPECT_EQ(result, HostValue::Text("kept"));

  // The arguments are start, count and step: 10, then 10 - 2.5 = 7.5, then 5, as a column. A count
  // of 0 gives an empty array and a negative count gives 999997.
  dStep(result, 10, 3, -2.5);
  ExpectCells(result, {{10}, {7.5}, {5}}, 0);
  dStep(result, 10, 0, 1);
  EXPECT_EQ(result.AsArray().CellCount(), 0);
  dStep(result, 10, -1, 1);
  EXPECT_EQ(result, HostValue::Integer(999997));
}

TEST(ShapingExports, RowAndColumnSums) {
  HostValue result;
  // Row sums come back as a column and column sums as a row, e.g. 1 + 4 + 2 = 7 and 2 + 5 + 11 =
  // 18.
  RowSum(result, Table(kX));
  ExpectCells(result, {{7}, {16}, {19}}, 0);
  ColSum(result, Table(kX));
  ExpectCells(result, {{12, 12, 18}}, 0);
  ColSum(result, HostValue::Text("x"));
  EXPECT_EQ(result, HostValue::Integer(999996));
}

TEST(ShapingExports, InverseRootDiagonal) {
  HostValue result;
  // Only the diagonal 4 and 16 is used, giving 1/sqrt(4) = 0.5 and 1/sqrt(16) = 0.25. The
  // off-diagonal 9 and 1 are ignored, while a row or column input is used whole.
  DiagInvRoot(result, Table({{4, 9}, {1, 16}}));
  ExpectCells(result, {{0.5, 0}, {0, 0.25}}, 0);
  DiagInvRoot(result, Table({{4, 16, 64}}));
  ExpectCells(result, {{0.5, 0, 0}, {0, 0.25, 0}, {0, 0, 0.125}}, 0);
  DiagInvRoot(result, Table({{4}, {0.25}}));
  ExpectCells(result, {{0.5, 0}, {0, 2}}, 0);
  // A zero or negative value is a floating-point fault: the failure value.
  for (const HostValue& m : {Table({{4, 0}}), Table({{-4, 1}})}) {
    DiagInvRoot(result, m);
    EXPECT_EQ(result, HostValue::Integer(999997));
  }
}

TEST(ShapingExports, ToeplitzMatrixOfASeries) {
  HostValue result;
  // Cell (i, j) takes element |i - j| + 1 of the series, so a row and a column input give the same
  // symmetric matrix.
  YW(result, Table({{1, 0.5, 0.25}}));
  const Rows expected = {{1, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 1}};
  ExpectCells(result, expected, 0);
  YW(result, Table({{1}, {0.5}, {0.25}}));
  ExpectCells(result, expected, 0);
  YW(result, HostValue::Text("x"));
  EXPECT_EQ(result, HostValue::Integer(999996));
}

TEST(ShapingExports, CentringAndStandardising) {
  // Each case pairs an export with its numpy result for kX.
  struct Case {
    void (*exportFn)(HostValue&, const HostValue&);
    Rows expected;
  };
  // numpy, as in the header of this file.
  const Case cases[] = {
      {RowCent,
       {{-1.3333333333333333, 1.6666666666666667, -0.33333333333333333},
        {-2.3333333333333333, 2.6666666666666667, -0.33333333333333333},
        {1.6666666666666667, -6.3333333333333333, 4.6666666666666667}}},
      {RowStand,
       {{0.6546536707079771, 2.6186146828319083, 1.3093073414159542},
        {1.1920791213585396, 3.1788776569561055, 1.9867985355975657},
        {1.406904916225318, 0.0, 1.9344942598098123}}},
      {RowCentStand,
       {{-0.8728715609439696, 1.0910894511799618, -0.21821789023599247},
        {-0.9271726499455306, 1.0596258856520353, -0.13245323570650427},
        {0.29310519088027465, -1.1137997253450433, 0.8206945344647689}}},
      {ColCent, {{-3, 0, -4}, {-1, 4, -1}, {4, -4, 5}}},
      {ColStand,
       {{0.2773500981126146, 1.0, 0.4364357804719848},
        {0.8320502943378437, 2.0, 1.091089451179962},
        {2.2188007849009166, 0.0, 2.400396792595916}}},
      {ColCentStand,
       {{-0.8320502943378437, 0.0, -0.8728715609439696},
        {-0.2773500981126146, 1.0, -0.2182178902359924},
        {1.1094003924504583, -1.0, 1.091089451179962}}},
  };
  for (const Case& k : cases) {
    HostValue result;
    k.exportFn(result, Table(kX));
    // 1e-15 is an absolute bound on every cell.
    ExpectCells(result, k.expected, 1e-15);
  }
  HostValue result;
  // RowStand divides by the sample standard deviation without centring. For 2, 4, 6 the mean is 4
  // and the deviation sqrt((4 + 0 + 4) / 2) = 2, giving 1, 2, 3; centring first gives -1, 0, 1.
  RowStand(result, Table({{2, 4, 6}}));
  ExpectCells(result, {{1, 2, 3}}, 1e-15);
  RowCentStand(result, Table({{2, 4, 6}}));
  ExpectCells(result, {{-1, 0, 1}}, 1e-15);
  RowCent(result, HostValue::Text("x"));
  EXPECT_EQ(result, HostValue::Integer(999996));
  // A constant row, or a column of one value, has no standard deviation: the failure value.
  RowCentStand(result, Table({{3, 3, 3}}));
  EXPECT_EQ(result, HostValue::Integer(999997));
  // Each column of a 1 x 3 row holds one value, so there is no sample deviation.
  ColStand(result, Table({{1, 2, 3}}));
  EXPECT_EQ(result, HostValue::Integer(999997));
}

TEST(ShapingExports, OneRowOrColumnOfARange) {
  auto sheet = Worksheet::Create();
  // One text cell and one empty cell test that non-numbers pass through. The empty cell stays
  // Empty and does not become zero.
  sheet->Fill(1, 1, {{HostValue::Double(1), HostValue::Text("a")}, {HostValue::Double(2), HostValue()}});
  const HostValue range = sheet->Range(1, 1, 2, 2);
  HostValue result;
  GetCol(result, range, 2);
  ASSERT_EQ(result.AsArray().Bound(1).upper, 2);
  EXPECT_EQ(result.AsArray().Get(1, 1), HostValue::Text("a"));
  EXPECT_TRUE(result.AsArray().Get(2, 1).IsEmpty());
  GetRow(result, range, 2);
  ASSERT_EQ(result.AsArray().Bound(2).upper, 2);
  EXPECT_EQ(result.AsArray().Get(1, 1), HostValue::Double(2));

  // Indices 0 and 3 lie outside 1..2 for both exports and give the plain Integer 999995, while a
  // non-range input gives 999996.
  for (std::int32_t index : {0, 3}) {
    GetRow(result, range, index);
    EXPECT_EQ(result, HostValue::Integer(999995)) << index;
    GetCol(result, range, index);
    EXPECT_EQ(result, HostValue::Integer(999995)) << index;
  }
  GetRow(result, HostValue::Text("x"), 1);
  EXPECT_EQ(result, HostValue::Integer(999996));
}

}  // namespace
}  // namespace quorbit
