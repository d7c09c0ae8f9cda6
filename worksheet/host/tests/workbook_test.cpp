#include "quorbit/workbook.h"

#include <gtest/gtest.h>

namespace quorbit {
namespace {

TEST(Workbook, RangeMembersByName) {
  const auto sheet = Worksheet::Create();
  sheet->Fill(2, 2, {{HostValue::Double(1), HostValue::Text("a"), HostValue()},
                     {HostValue::Double(4), HostValue::Boolean(false), HostValue::Double(6)}});
  const HostValue range = sheet->Range(2, 2, 3, 4);
  EXPECT_EQ(CollectionCount(range, member::Rows), 2);
  EXPECT_EQ(CollectionCount(range, member::Columns), 3);
  EXPECT_EQ(GetMember(range, member::Count), HostValue::Integer(6));

  const HostValue value = GetMember(range, member::Value);
  const HostArray& a = value.AsArray();
  EXPECT_EQ(a.Bound(1), (ArrayBound{1, 2}));
  EXPECT_EQ(a.Bound(2), (ArrayBound{1, 3}));
  EXPECT_EQ(a.Get(1, 2), HostValue::Text("a"));
  EXPECT_EQ(a.Get(1, 3), HostValue());
  EXPECT_EQ(a.Get(2, 3), HostValue::Double(6));

  // One cell: a scalar.
  EXPECT_EQ(GetMember(sheet->Range(3, 2, 3, 2), member::Value), HostValue::Double(4));
  EXPECT_THROW((void)GetMember(range, "Offset"), HostError);
  EXPECT_THROW((void)GetMember(HostValue::Double(1), member::Value), HostError);
}

TEST(Workbook, ValuePutFillsTheBlock) {
  const auto sheet = Worksheet::Create();
  const HostValue range = sheet->Range(1, 1, 2, 3);
  PutMember(range, member::Value, HostValue::Double(7));
  EXPECT_EQ(sheet->Value(2, 3), HostValue::Double(7));

  HostArray small = HostArray::Doubles(1, 2);
  small.SetDouble(1, 1, 1);
  small.SetDouble(1, 2, 2);
  PutMember(range, member::Value, HostValue::Array(small));
  EXPECT_EQ(sheet->Value(1, 2), HostValue::Double(2));
  EXPECT_EQ(sheet->Value(1, 3), HostValue::Error(kHostErrorNA));
  EXPECT_EQ(sheet->Value(2, 1), HostValue::Error(kHostErrorNA));
}

}  // namespace
}  // namespace quorbit
