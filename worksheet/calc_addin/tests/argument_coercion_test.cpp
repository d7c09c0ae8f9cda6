// Arguments from cells into the exports' declared types.
#include "argument_coercion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quorbit/host_value_builders.h"

namespace quorbit::calc_addin {
namespace {

using testing_support::Row;

// Each case passes one host value to NumberArgument; nullopt means the value is rejected, not read
// as 0. Numbers, Booleans, empties and one-cell arrays convert, while texts (even numeric ones),
// errors, null, infinity and arrays of zero or several cells do not.
TEST(ArgumentCoercion, NumbersFromCells) {
  struct Case {
    HostValue in;
    std::optional<double> number;
  };
  const Case cases[] = {
      {HostValue::Double(2.5), 2.5},
      {HostValue::Empty(), 0.0},  // an empty cell or an omitted argument
      {HostValue::Boolean(true), 1.0},
      {HostValue::Integer(-7), -7.0},
      {HostValue::Text("2.5"), std::nullopt},  // a text is never a number
      {HostValue::Text(""), std::nullopt},
      {HostValue::Error(2042), std::nullopt},
      {HostValue::Null(), std::nullopt},
      {HostValue::Double(std::numeric_limits<double>::infinity()), std::nullopt},
      {Row({HostValue::Double(4)}), 4.0},  // a one-cell range
      {Row({HostValue::Double(4), HostValue::Double(5)}), std::nullopt},
      {HostValue::Array(HostArray::HostValues(0, 0)), std::nullopt},
  };
  // Streaming c.in names the failing input in the assertion message.
  for (const Case& c : cases) EXPECT_EQ(NumberArgument(c.in), c.number) << c.in;
}

TEST(ArgumentCoercion, WholeNumbersRoundHalfToEvenWithinTheirType) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
  EXPECT_EQ(Int32Argument(HostValue::Double(2.5)), 2);
  EXPECT_EQ(Int32Argument(HostValue::Double(3.5)), 4);
  EXPECT_EQ(Int32Argument(HostValue::Double(-2.5)), -2);
  // 2147483647 is the int32 maximum and converts; one past either end gives nothing instead of
  // wrapping.
  EXPECT_EQ(Int32Argument(HostValue::Double(2147483647.0)), 2147483647);
  EXPECT_EQ(Int32Argument(HostValue::Double(2147483648.0)), std::nullopt);
  EXPECT_EQ(Int32Argument(HostValue::Double(-2147483649.0)), std::nullopt);
  EXPECT_EQ(Int32Argument(HostValue::Text("3")), std::nullopt);
  EXPECT_EQ(Int16Argument(HostValue::Double(32767)), 32767);
  EXPECT_EQ(Int16Argument(HostValue::Double(32768)), std::nullopt);
  // A byte takes 0 through 255, so -1 is rejected.
  EXPECT_EQ(ByteArgument(HostValue::Double(255)), 255);
  EXPECT_EQ(ByteArgument(HostValue::Double(-1)), std::nullopt);
  // An empty cell counts as 0 here, as in NumberArgument.
  EXPECT_EQ(ByteArgument(HostValue::Empty()), 0);
}

TEST(ArgumentCoercion, TextsFromCells) {
  EXPECT_EQ(TextArgument(HostValue::Text("x^2")), "x^2");
  EXPECT_EQ(TextArgument(HostValue::Empty()), "");
  // The shortest text that reads back as the same double, so 12 has no decimal point.
  EXPECT_EQ(TextArgument(HostValue::Double(0.1)), "0.1");  // the shortest text of the double
  EXPECT_EQ(TextArgument(HostValue::Double(12)), "12");
  EXPECT_EQ(TextArgument(Row({HostValue::Text("a")})), "a");
  // Only a single-cell range gives its text.
  EXPECT_EQ(TextArgument(Row({HostValue::Text("a"), HostValue::Text("b")})), std::nullopt);
  EXPECT_EQ(TextArgument(HostValue::Error(2015)), std::nullopt);
}

}  // namespace
}  // namespace quorbit::calc_addin
