// A range from a cell formula reaches the exports as the host's range object,
// so the converters read it as a spreadsheet's range reference.
#include "cell_range_values.h"

#include <gtest/gtest.h>

#include "quorbit/host_conversions.h"

namespace quorbit::calc {
namespace {

HostValue Rows(std::initializer_list<std::initializer_list<HostValue>> rows) {
  HostArray a =
      HostArray::Variants(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.begin()->size()));
  std::int32_t i = 0;
  for (const auto& row : rows) {
    ++i;
    std::int32_t j = 0;
    for (const HostValue& v : row) a.Set(i, ++j, v);
  }
  return HostValue::Array(std::move(a));
}

const auto D = HostValue::Double;
const auto T = HostValue::Text;

TEST(CellRangeValues, ReadLikeTheHostsRange) {
  const HostValue range = RangeOverValues(Rows({{T("a"), D(1)}, {T("b"), D(2)}, {T("c"), D(3)}}));
  ASSERT_TRUE(range.IsObject());
  EXPECT_EQ(CollectionCount(range, member::Rows), 3);
  EXPECT_EQ(CollectionCount(range, member::Columns), 2);
  EXPECT_EQ(GetMember(range, member::Count), HostValue::Integer(6));
  EXPECT_EQ(GetMember(range, member::HasFormula), HostValue::Boolean(false));
  EXPECT_EQ(GetMember(GetMember(range, member::Item, {D(2), D(2)}), member::Value), D(2));
  EXPECT_THROW(GetMember(range, member::Item, {D(4), D(1)}), HostError);
  EXPECT_THROW(PutMember(range, member::Value, D(0)), HostError);

  // The texts of the first column, as for a worksheet range (an array of
  // values would be one text, and fail).
  TStringVector texts;
  std::int32_t rows = 0, cols = 0;
  ASSERT_TRUE(RangeToStrings(range, texts, rows, cols));
  EXPECT_EQ(texts, (TStringVector{"", "a", "b", "c"}));
  EXPECT_FALSE(RangeToStrings(Rows({{T("a")}, {T("b")}}), texts, rows, cols));

  // A range of one cell has a single value: no matrix, but a vector.
  const HostValue one = RangeOverValues(Rows({{D(5)}}));
  EXPECT_EQ(GetMember(one, member::Value), D(5));
  TMatrix m;
  EXPECT_FALSE(RangeToMatrix(one, m, rows, cols));
  TVector v;
  ASSERT_TRUE(RangeToVector(one, v, rows, cols));
  EXPECT_EQ(v[1], 5);
}

}  // namespace
}  // namespace quorbit::calc
