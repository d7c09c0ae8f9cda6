/*
 * Checks the host value and array types on their own: the numeric type code of each kind of value,
 * the copy rules (arrays are copied deeply, objects are shared), the errors raised when a value is
 * read as the wrong kind, and array bounds, indexing and the cell-count limit.
 */
#include "quorbit/host_value.h"

#include <gtest/gtest.h>

#include "quorbit/workbook.h"

namespace quorbit {
namespace {

TEST(HostValue, TypeCodesOfEveryKind) {
  const auto sheet = Worksheet::Create();
  const std::pair<HostValue, std::uint16_t> cases[] = {
      {HostValue(), 0},
      {HostValue::Null(), 1},
      {HostValue::Smallint(-3), 2},
      {HostValue::Integer(7), 3},
      {HostValue::Single(1.5f), 4},
      {HostValue::Double(2.5), 5},
      {HostValue::Currency(12345), 6},
      {HostValue::Date(45000.5), 7},
      {HostValue::Text("x"), 8},
      {sheet->Range(1, 1, 2, 2), 9},
      {HostValue::Error(kHostErrorNA), 10},
      {HostValue::Boolean(true), 11},
      {HostValue::Nested(HostValue::Double(1)), 12},
      {HostValue::LibText("y"), 256},
      {HostValue::Array(HostArray::Doubles(2, 3)), 8192 + 5},
      {HostValue::Array(HostArray(kVarVariant, {{0, 4}})), 8192 + 12},
  };
  // Arrays report 8192 plus their element code: doubles give 8197 and variants give 8204.
  for (const auto& [v, code] : cases) EXPECT_EQ(v.Type(), code);
}

TEST(HostValue, ArraysCopyDeeplyObjectsAreShared) {
  HostValue a = HostValue::Array(HostArray::HostValues(2, 2));
  a.AsArray().Set(1, 2, HostValue::Text("kept"));
  HostValue b = a;
  b.AsArray().Set(1, 2, HostValue::Double(9));
  EXPECT_EQ(a.AsArray().Get(1, 2), HostValue::Text("kept"));
  EXPECT_EQ(b.AsArray().Get(1, 2), HostValue::Double(9));

  // A nested value holding an array, copied and reassigned, leaks nothing
  // (the sanitizer build checks).
  HostValue n = HostValue::Nested(a);
  // The copy keeps its nested array after the original is reassigned to text.
  HostValue m = n;
  n = HostValue::Text("gone");
  EXPECT_EQ(m.AsNested(), a);

  const auto sheet = Worksheet::Create();
  const HostValue r = sheet->Range(1, 1, 1, 1);
  const HostValue s = r;
  // Both copies point to the same range object.
  EXPECT_EQ(r.AsObject().get(), s.AsObject().get());
}

TEST(HostValue, WrongKindThrows) {
  EXPECT_THROW((void)HostValue::Text("1").AsDouble(), HostError);
  EXPECT_THROW((void)HostValue().AsArray(), HostError);
  EXPECT_THROW((void)HostValue::Object(nullptr), HostError);
  EXPECT_EQ(HostValue::LibText("t").AsText(), "t");
  // Booleans do not convert to numbers.
  EXPECT_THROW((void)NumericValue(HostValue::Boolean(true)), HostError);
  // Currency is scaled by 10000, so -12345 reads as -1.2345.
  EXPECT_DOUBLE_EQ(NumericValue(HostValue::Currency(-12345)), -1.2345);
  // A nested value is unwrapped before conversion.
  EXPECT_DOUBLE_EQ(NumericValue(HostValue::Nested(HostValue::Smallint(4))), 4.0);
}

TEST(HostArray, BoundsAndIndexing) {
  // Bounds 0..2 and -1..1 give 3 x 3 = 9 cells.
  HostArray a(kVarDouble, {{0, 2}, {-1, 1}});
  EXPECT_EQ(a.Dimensions(), 2);
  EXPECT_EQ(a.CellCount(), 9);
  // An integer put into a double array is read back as a double.
  a.Set(0, -1, HostValue::Integer(4));  // converted into the double array
  a.SetDouble(2, 1, 8.5);
  EXPECT_EQ(a.Get(0, -1), HostValue::Double(4));
  EXPECT_EQ(a.Get(2, 1), HostValue::Double(8.5));
  EXPECT_THROW((void)a.Get(3, 0), HostError);
  EXPECT_THROW((void)a.Get(1), HostError);  // two dimensions need two indices
  EXPECT_THROW((void)a.Bound(3), HostError);
  // Text cannot be converted into a double array.
  EXPECT_THROW(a.Set(1, 0, HostValue::Text("not a number")), HostError);

  EXPECT_EQ(HostArray::HostValues(0, 5).CellCount(), 0);  // empty dimensions are allowed
  // A lower bound above the upper bound is refused, while a bound of 1..0 is an empty dimension.
  EXPECT_THROW(HostArray(kVarVariant, {{1, -1}}), HostError);
  // Text is not an allowed element type.
  EXPECT_THROW(HostArray(kVarText, {{1, 1}}), HostError);
  // 100000 x 100000 cells is over the limit.
  EXPECT_THROW(HostArray(kVarDouble, {{1, 100000}, {1, 100000}}), HostError);
  // At most 2^24 cells, whatever the shape (an empty dimension holds none).
  EXPECT_EQ(HostArray::Doubles(4096, 4096).CellCount(), HostArray::kMaxCells);
  EXPECT_THROW(HostArray::Doubles(4097, 4096), HostError);
  EXPECT_THROW(HostArray(kVarDouble, {{1, HostArray::kMaxCells + 1}}), HostError);
  // A single row is still bounded by the cell limit.
  EXPECT_THROW(HostArray::Doubles(1, 2147483647), HostError);
  // A zero-row array holds no cells however many columns it has.
  EXPECT_EQ(HostArray::Doubles(0, 2147483647).CellCount(), 0);
}

}  // namespace
}  // namespace quorbit
