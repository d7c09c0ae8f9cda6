// A range from a cell formula reaches the exports as the host's range object,
// so the converters read it as a spreadsheet's range reference.
#include "cell_range_values.h"

#include <gtest/gtest.h>

#include "quorbit/host_conversions.h"

namespace quorbit::calc_addin {
namespace {

HostValue Rows(std::initializer_list<std::initializer_list<HostValue>> rows) {
  HostArray a =
      HostArray::HostValues(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.begin()->size()));
  std::int32_t i = 0;
  for (const auto& row : rows) {
    ++i;
    std::int32_t j = 0;
    for (const HostValue& v : row) a.Set(i, ++j, v);
  }
  return HostValue::Array(std::move(a));
}

const auto kD = HostValue::Double;
const auto kT = HostValue::Text;

TEST(CellRangeValues, ReadLikeTheHostsRange) {
  const HostValue range = RangeOverValues(Rows({{kT("a"), kD(1)}, {kT("b"), kD(2)}, {kT("c"), kD(3)}}));
  ASSERT_TRUE(range.IsObject());
  EXPECT_EQ(CollectionCount(range, member::kRows), 3);
  EXPECT_EQ(CollectionCount(range, member::kColumns), 2);
  EXPECT_EQ(GetMember(range, member::kCount), HostValue::Integer(6));
  EXPECT_EQ(GetMember(range, member::kHasFormula), HostValue::Boolean(false));
  EXPECT_EQ(GetMember(GetMember(range, member::kItem, {kD(2), kD(2)}), member::kValue), kD(2));
  EXPECT_THROW(GetMember(range, member::kItem, {kD(4), kD(1)}), HostError);
  EXPECT_THROW(PutMember(range, member::kValue, kD(0)), HostError);

  // The texts of the first column, as for a worksheet range (an array of
  // values would be one text, and fail).
  StringVector texts;
  std::int32_t rows = 0, cols = 0;
  ASSERT_TRUE(RangeToStrings(range, texts, rows, cols));
  EXPECT_EQ(texts, (StringVector{"", "a", "b", "c"}));
  EXPECT_FALSE(RangeToStrings(Rows({{kT("a")}, {kT("b")}}), texts, rows, cols));

  // A range of one cell has a single value: no matrix, but a vector.
  const HostValue one = RangeOverValues(Rows({{kD(5)}}));
  EXPECT_EQ(GetMember(one, member::kValue), kD(5));
  Matrix m;
  EXPECT_FALSE(RangeToMatrix(one, m, rows, cols));
  Vector v;
  ASSERT_TRUE(RangeToVector(one, v, rows, cols));
  EXPECT_EQ(v[1], 5);
}

// A whole-column reference (the used part of A:B) says so, and the readers of
// numbers skip its heading; the range of another formula reads it as a text.
TEST(CellRangeValues, AWholeColumnReferenceKnowsItsHeading) {
  const HostValue table = Rows({{kT("Weight"), kT("Length")}, {kD(42.5), kD(3)}, {kD(40.5), kD(4)}});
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
