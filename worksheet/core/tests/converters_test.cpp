// Host values into matrices, vectors and string lists.
#include <gtest/gtest.h>

#include <QLocale>

#include <initializer_list>
#include <limits>
#include <optional>

#include "quorbit/host_conversions.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using namespace testing_support;

// A range whose every member call fails, as a host that went away.
class FailingRange : public HostObject {
 public:
  HostValue Get(std::string_view, std::span<const HostValue>) override { throw HostError("host call failed"); }
  void Put(std::string_view, const HostValue&) override { throw HostError("host call failed"); }
};

class Converters : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  std::shared_ptr<Worksheet> sheet_ = Worksheet::Create();
};

TEST_F(Converters, RangeToMatrixReadsEveryKindOfInput) {
  sheet_->Fill(1, 1, {{D(1), D(2), D(3)}, {D(4), D(5), D(6)}});
  Matrix m;
  std::int32_t r = -1, c = -1;

  ASSERT_TRUE(RangeToMatrix(sheet_->Range(1, 1, 2, 3), m, r, c));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(m[2][3], 6.0L);
  EXPECT_EQ(m[1][2], 2.0L);

  ASSERT_TRUE(RangeToMatrix(HostValue::Smallint(-4), m, r, c));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(m[1][1], -4.0L);

  // An array of one dimension is a column.
  HostArray col(kVarDouble, {{1, 3}});
  col.Set(3, D(9));
  ASSERT_TRUE(RangeToMatrix(HostValue::Array(col), m, r, c));
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(m[3][1], 9.0L);

  // RangeToMatrix0 places cell (i, j) at [i-1][j-1].
  ASSERT_TRUE(RangeToMatrix0(sheet_->Range(1, 1, 2, 3), m, r, c));
  EXPECT_EQ(m.RowUb(), 1);
  EXPECT_EQ(m.ColUb(), 2);
  EXPECT_EQ(m[1][2], 6.0L);
  EXPECT_EQ(m[0][0], 1.0L);
  EXPECT_FALSE(RangeToMatrix0(HostValue::Array(col), m, r, c));  // two dimensions needed
  // A scalar fills [0][0] and leaves the counts as the caller set them.
  r = 5;
  c = 6;
  ASSERT_TRUE(RangeToMatrix0(HostValue::Integer(8), m, r, c));
  EXPECT_EQ(m[0][0], 8.0L);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(c, 6);
}

TEST_F(Converters, RangeToMatrixFailures) {
  Matrix m;
  std::int32_t r, c;
  // One cell: its Value is a scalar and cannot be indexed.
  sheet_->SetValue(1, 1, D(3));
  EXPECT_FALSE(RangeToMatrix(sheet_->Range(1, 1, 1, 1), m, r, c));
  EXPECT_EQ(r, 1);

  // A text cell stays 0, the others are read.
  sheet_->Fill(2, 1, {{D(1), T("x")}, {D(3), D(4)}});
  EXPECT_FALSE(RangeToMatrix(sheet_->Range(2, 1, 3, 2), m, r, c));
  EXPECT_EQ(m[1][2], 0.0L);
  EXPECT_EQ(m[2][1], 3.0L);
  EXPECT_EQ(m[2][2], 4.0L);

  for (const HostValue& v : {T("5"), HostValue(), HostValue::Null(), HostValue::Boolean(true),
                             HostValue::Object(std::make_shared<FailingRange>())}) {
    EXPECT_FALSE(RangeToMatrix(v, m, r, c)) << v.Type();
  }
  // Upper bounds below the lower ones describe no block.
  EXPECT_FALSE(RangeToMatrix(HostValue::Array(HostArray(kVarDouble, {{-3, -4}, {1, 2}})), m, r, c));
}

// A NaN or an infinity is not a number, in a cell or as the value itself.
TEST_F(Converters, NaNAndInfinitiesAreNotNumbers) {
  Matrix m;
  Vector v;
  std::int32_t r, c;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {nan, inf, -inf}) {
    EXPECT_FALSE(RangeToMatrix(Grid(1, 2, {D(1), D(x)}), m, r, c)) << x;
    EXPECT_EQ(m[1][2], 0.0L) << x;  // the cell stays 0, as any cell that is not a number
    EXPECT_FALSE(RangeToMatrix(D(x), m, r, c)) << x;
    EXPECT_FALSE(RangeToMatrix0(Grid(1, 2, {D(1), D(x)}), m, r, c)) << x;
    EXPECT_FALSE(RangeToVector(Grid(2, 1, {D(1), D(x)}), v, r, c)) << x;
    EXPECT_FALSE(RangeToVector0(D(x), v, r, c)) << x;
    EXPECT_FALSE(RangeToVector(HostValue::Nested(D(x)), v, r, c)) << x;
    EXPECT_FALSE(IsNumericValue(D(x))) << x;
    EXPECT_THROW(HostValueToExtended(HostValue::Single(static_cast<float>(x))), HostError) << x;
  }
  sheet_->Fill(1, 1, {{D(1), D(inf)}});
  EXPECT_FALSE(RangeToMatrix(sheet_->Range(1, 1, 1, 2), m, r, c));
  EXPECT_TRUE(IsNumericValue(D(1e308)));
}

TEST_F(Converters, RangeToVectorTakesTheFirstRowOrColumn) {
  Vector v;
  std::int32_t r, c;
  sheet_->Fill(1, 1, {{D(1), D(2), D(3)}, {D(4), D(5), D(6)}, {D(7), D(8), D(9)}});

  struct Case {
    std::int32_t r1, c1, r2, c2;
    std::vector<long double> expected;  // elements 1..n
  };
  const Case cases[] = {
      {1, 1, 2, 3, {1, 2, 3}},  // 2 x 3: the first row
      {1, 1, 3, 2, {1, 4, 7}},  // 3 x 2: the first column
      {1, 1, 3, 3, {1, 2, 3}},  // square: the first row
      {2, 2, 2, 2, {5}},        // one cell: one element
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(RangeToVector(sheet_->Range(k.r1, k.c1, k.r2, k.c2), v, r, c));
    ASSERT_EQ(v.Ub(), static_cast<int>(k.expected.size()));
    EXPECT_EQ(v[0], 0.0L);
    for (std::size_t i = 0; i < k.expected.size(); ++i) EXPECT_EQ(v[static_cast<int>(i) + 1], k.expected[i]);
  }

  // RangeToVector0 from index 0, length n.
  ASSERT_TRUE(RangeToVector0(sheet_->Range(1, 1, 3, 2), v, r, c));
  ASSERT_EQ(v.Ub(), 2);
  EXPECT_EQ(v[0], 1.0L);
  EXPECT_EQ(v[2], 7.0L);
  ASSERT_TRUE(RangeToVector0(D(2.5), v, r, c));
  ASSERT_EQ(v.Ub(), 0);
  EXPECT_EQ(v[0], 2.5L);
}

// Every reader of numbers takes a cell by one rule (CellNumber): the cell
// between 1 and 3 in a column, as a range of the sheet and as an array.
TEST_F(Converters, EveryReaderOfNumbersTakesCellsByOneRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    HostValue cell;
    std::optional<long double> number;  // none: not a number
  };
  const Case cases[] = {
      {HostValue(), 0.0L},  // an empty cell is 0
      {D(2.5), 2.5L},
      {HostValue::Smallint(-7), -7.0L},
      {HostValue::Currency(-15000), -1.5L},  // in units
      {HostValue::Date(2.25), 2.25L},
      {HostValue::Boolean(true), 1.0L},
      {HostValue::Boolean(false), 0.0L},
      {HostValue::Nested(D(4)), 4.0L},
      {T("13"), std::nullopt},  // a text that reads as a number is still a text
      {T(" 2.25 "), std::nullopt},
      {T("abc"), std::nullopt},
      {T(""), std::nullopt},
      {HostValue::Error(kHostErrorNA), std::nullopt},
      {HostValue::Null(), std::nullopt},
      {D(nan), std::nullopt},
      {D(inf), std::nullopt},
      {D(-inf), std::nullopt},
      {HostValue::Nested(T("1")), std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.cell));
    sheet_->Fill(1, 1, {{D(1)}, {k.cell}, {D(3)}});
    for (const HostValue& column : {sheet_->Range(1, 1, 3, 1), Grid(3, 1, {D(1), k.cell, D(3)})}) {
      Matrix m;
      Vector v;
      std::int32_t r = 0, c = 0;
      EXPECT_EQ(RangeToMatrix(column, m, r, c), k.number.has_value());
      EXPECT_EQ(m[2][1], k.number.value_or(0));  // a cell that is not a number stays 0
      EXPECT_EQ(m[3][1], 3.0L);
      EXPECT_EQ(RangeToMatrix0(column, m, r, c), k.number.has_value());
      const bool vector = RangeToVector(column, v, r, c);
      EXPECT_EQ(vector, k.number.has_value());
      if (vector) {
        EXPECT_EQ(v[2], *k.number);
      }
      EXPECT_EQ(RangeToVector0(column, v, r, c), k.number.has_value());
    }
    EXPECT_EQ(CellNumber(k.cell), k.number);
    if (k.number) {
      EXPECT_EQ(HostValueToExtended(k.cell), *k.number);
    } else {
      EXPECT_THROW(HostValueToExtended(k.cell), HostError);
    }
  }
  // A numeric text given whole is no number either, in any locale.
  Vector v;
  std::int32_t r, c;
  EXPECT_FALSE(RangeToVector(T("3.5"), v, r, c));
  ASSERT_TRUE(RangeToVector(HostValue::Date(3.5), v, r, c));
  EXPECT_EQ(v[1], 3.5L);
}

// Empty cells are 0, but a range of nothing but empty cells holds no data;
// an array without cells converts, its counts showing that it is empty.
TEST_F(Converters, ARangeOfEmptyCellsHoldsNoData) {
  Matrix m;
  Vector v;
  std::int32_t r, c;
  const HostValue empty = sheet_->Range(1, 1, 2, 2);
  EXPECT_FALSE(RangeToMatrix(empty, m, r, c));
  EXPECT_FALSE(RangeToMatrix0(empty, m, r, c));
  EXPECT_FALSE(RangeToVector(empty, v, r, c));
  EXPECT_FALSE(RangeToVector(sheet_->Range(1, 1, 1, 1), v, r, c));
  EXPECT_FALSE(RangeToVector0(Grid(2, 1, {HostValue(), HostValue()}), v, r, c));
  // The texts of the same range are empty texts.
  StringVector s;
  ASSERT_TRUE(RangeToTexts(empty, s, r, c));
  EXPECT_EQ(s, (StringVector{"", "", ""}));

  sheet_->SetValue(2, 2, D(5));
  ASSERT_TRUE(RangeToMatrix(empty, m, r, c));
  EXPECT_EQ(m[2][2], 5.0L);
  EXPECT_EQ(m[1][1], 0.0L);

  ASSERT_TRUE(RangeToMatrix(HostValue::Array(HostArray::Doubles(0, 2)), m, r, c));
  EXPECT_EQ(r, 0);
  ASSERT_TRUE(RangeToVector(HostValue::Array(HostArray(kVarDouble, {ArrayBound{1, 0}})), v, r, c));
  EXPECT_EQ(v.Ub(), 0);
}

TEST_F(Converters, AHeadingOfAWholeReferenceIsSkippedWhenNumbersAreRead) {
  Matrix m;
  Vector v;
  std::int32_t r, c;
  // Whole columns: the first row of texts (an empty cell among them) is a heading.
  sheet_->Fill(1, 1, {{T("Weight"), HostValue()}, {D(42.5), D(1)}, {D(40.5), HostValue()}});
  const HostValue columns = sheet_->WholeColumns(1, 2);
  ASSERT_TRUE(RangeToMatrix(columns, m, r, c));
  EXPECT_EQ(r, 2);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(m[1][1], 42.5L);
  EXPECT_EQ(m[2][2], 0.0L);
  ASSERT_TRUE(RangeToMatrix0(columns, m, r, c));
  EXPECT_EQ(m[1][0], 40.5L);
  ASSERT_TRUE(RangeToVector(columns, v, r, c));  // 2 x 2 after the heading: the first row
  EXPECT_EQ(v.Ub(), 2);
  EXPECT_EQ(v[1], 42.5L);
  // The readers of texts and cells keep it: it may be names.
  StringVector s;
  ASSERT_TRUE(RangeToStrings(columns, s, r, c));
  EXPECT_EQ(s[1], "Weight");
  HostValue cells;
  ASSERT_TRUE(RangeToHostValueArray(columns, cells, r, c));
  EXPECT_EQ(r, 3);
  // The same block given as a range reads its text, and fails.
  EXPECT_FALSE(RangeToMatrix(sheet_->Range(1, 1, 3, 2), m, r, c));
  EXPECT_FALSE(RangeToVector(sheet_->Range(1, 1, 3, 2), v, r, c));

  // Whole rows: the first column.
  auto rows = Worksheet::Create();
  rows->Fill(1, 1, {{T("Weight"), D(2), D(4), D(9)}});
  ASSERT_TRUE(RangeToVector(rows->WholeRows(1, 1), v, r, c));
  EXPECT_EQ(v.Ub(), 3);
  EXPECT_EQ(v[1], 2.0L);
  EXPECT_EQ(c, 3);

  // No heading: a first row with a number in it, a first row alone, the
  // first column of whole columns (labels of the rows), the first row of
  // whole rows.
  struct Case {
    const char* what;
    std::initializer_list<std::initializer_list<HostValue>> cells;
    bool wholeRows;
  };
  const Case cases[] = {
      {"a number in the first row", {{T("Site"), D(2019)}, {D(1), D(2)}}, false},
      {"a first row alone", {{T("Weight")}}, false},
      {"texts down the first column", {{T("a"), D(2)}, {T("b"), D(4)}}, false},
      {"texts along the first row of whole rows", {{T("a"), T("b")}, {D(3), D(4)}}, true},
  };
  for (const Case& k : cases) {
    auto sheet = Worksheet::Create();
    sheet->Fill(1, 1, k.cells);
    const HostValue whole = k.wholeRows ? sheet->WholeRows(1, 2) : sheet->WholeColumns(1, 2);
    EXPECT_FALSE(RangeToMatrix(whole, m, r, c)) << k.what;
    EXPECT_FALSE(RangeToVector(whole, v, r, c)) << k.what;
  }
}

TEST_F(Converters, RangeToVectorOfArrays) {
  Vector v;
  std::int32_t r, c;
  HostArray row(kVarVariant, {{1, 3}});
  row.Set(1, D(4));
  row.Set(2, HostValue::Smallint(5));
  row.Set(3, HostValue::Integer(6));
  ASSERT_TRUE(RangeToVector(HostValue::Array(row), v, r, c));
  EXPECT_EQ(c, 0);
  ASSERT_EQ(v.Ub(), 3);
  EXPECT_EQ(v[2], 5.0L);

  // A 1 x 1 array gives its one cell.
  ASSERT_TRUE(RangeToVector(Grid(1, 1, {D(7)}), v, r, c));
  ASSERT_EQ(v.Ub(), 1);
  EXPECT_EQ(v[1], 7.0L);

  EXPECT_FALSE(RangeToVector(HostValue::Boolean(true), v, r, c));  // neither scalar nor array
  EXPECT_FALSE(RangeToVector(HostValue::Object(std::make_shared<FailingRange>()), v, r, c));
}

TEST_F(Converters, RangeToHostValueArray) {
  HostValue out;
  std::int32_t r = 0, c = 0;
  ASSERT_TRUE(RangeToHostValueArray(D(4), out, r, c));
  EXPECT_EQ(out, D(4));
  EXPECT_EQ(r, 0);  // counts untouched

  sheet_->SetValue(1, 1, T("one"));
  ASSERT_TRUE(RangeToHostValueArray(sheet_->Range(1, 1, 1, 1), out, r, c));
  EXPECT_EQ(out, Grid(1, 1, {T("one")}));

  HostArray doubles = HostArray::Doubles(2, 1);
  doubles.SetDouble(2, 1, 3);
  ASSERT_TRUE(RangeToHostValueArray(HostValue::Array(doubles), out, r, c));
  EXPECT_EQ(out, Grid(2, 1, {D(0), D(3)}));
  EXPECT_EQ(out.Type(), kVarArray + kVarVariant);

  EXPECT_FALSE(RangeToHostValueArray(HostValue::Array(HostArray(kVarDouble, {{1, 2}})), out, r, c));
  EXPECT_FALSE(RangeToHostValueArray(T("x"), out, r, c));
}

TEST_F(Converters, RangeToStringsReadsTheFirstColumn) {
  StringVector s;
  std::int32_t r, c;
  sheet_->Fill(1, 1,
               {{T("a"), T("x"), T("x")},
                {D(2.5), T("x"), T("x")},
                {HostValue(), T("x"), T("x")},
                {HostValue::Boolean(true), T("x"), T("x")}});
  ASSERT_TRUE(RangeToStrings(sheet_->Range(1, 1, 4, 3), s, r, c));
  EXPECT_EQ(s, (StringVector{"", "a", "2.5", "", "True"}));

  ASSERT_TRUE(RangeToStrings(sheet_->Range(2, 1, 2, 1), s, r, c));
  EXPECT_EQ(s, (StringVector{"", "2.5"}));
  ASSERT_TRUE(RangeToStrings(HostValue::Integer(12), s, r, c));
  EXPECT_EQ(s, (StringVector{"", "12"}));

  sheet_->SetValue(3, 1, HostValue::Error(kHostErrorNA));
  EXPECT_FALSE(RangeToStrings(sheet_->Range(1, 1, 4, 3), s, r, c));
  EXPECT_FALSE(RangeToStrings(Grid(1, 1, {T("a")}), s, r, c));
}

}  // namespace
}  // namespace quorbit
