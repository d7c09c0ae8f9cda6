// A range from a cell formula reaches the exports as the host's range object,
// so the converters read it as a spreadsheet's range reference.
#include "cell_range_values.h"

#include <gtest/gtest.h>

#include "quorbit/host_conversions.h"
#include "quorbit/host_value_builders.h"

namespace quorbit::calc_addin {
namespace {

using namespace testing_support;

TEST(CellRangeValues, ReadLikeTheHostsRange) {
  const HostValue range = RangeOverValues(Grid(3, 2, {T("a"), D(1), T("b"), D(2), T("c"), D(3)}));
  ASSERT_TRUE(range.IsObject());
  EXPECT_EQ(CollectionCount(range, member::kRows), 3);
  EXPECT_EQ(CollectionCount(range, member::kColumns), 2);
  EXPECT_EQ(GetMember(range, member::kCount), HostValue::Integer(6));
  EXPECT_EQ(GetMember(range, member::kHasFormula), HostValue::Boolean(false));
  EXPECT_EQ(GetMember(GetMember(range, member::kItem, {D(2), D(2)}), member::kValue), D(2));
  EXPECT_THROW(GetMember(range, member::kItem, {D(4), D(1)}), HostError);
  EXPECT_THROW(PutMember(range, member::kValue, D(0)), HostError);

  // The texts of the first column, as for a worksheet range (an array of
  // values would be one text, and fail).
  StringVector texts;
  std::int32_t rows = 0, cols = 0;
  ASSERT_TRUE(RangeToStrings(range, texts, rows, cols));
  EXPECT_EQ(texts, (StringVector{"", "a", "b", "c"}));
  EXPECT_FALSE(RangeToStrings(Grid(2, 1, {T("a"), T("b")}), texts, rows, cols));

  // A range of one cell has a single value: no matrix, but a vector.
  const HostValue one = RangeOverValues(Grid(1, 1, {D(5)}));
  EXPECT_EQ(GetMember(one, member::kValue), D(5));
  Matrix m;
  EXPECT_FALSE(RangeToMatrix(one, m, rows, cols));
  Vector v;
  ASSERT_TRUE(RangeToVector(one, v, rows, cols));
  EXPECT_EQ(v[1], 5);
}

// A whole-column reference (the used part of A:B) says so, and the readers of
// numbers skip its heading; the range of another formula reads it as a text.
TEST(CellRangeValues, AWholeColumnReferenceKnowsItsHeading) {
  const HostValue table = Grid(3, 2, {T("Weight"), T("Length"), D(42.5), D(3), D(40.5), D(4)});
  const HostValue whole = RangeOverValues(table, 1);
  EXPECT_EQ(GetMember(whole, member::kWholeReference), HostValue::Integer(1));
  EXPECT_EQ(GetMember(GetMember(whole, member::kCells), member::kWholeReference), HostValue::Integer(1));
  Matrix m;
  std::int32_t rows = 0, cols = 0;
  ASSERT_TRUE(RangeToMatrix(whole, m, rows, cols));
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(m[2][2], 4);
  EXPECT_FALSE(RangeToMatrix(RangeOverValues(table), m, rows, cols));
}

}  // namespace
}  // namespace quorbit::calc_addin
