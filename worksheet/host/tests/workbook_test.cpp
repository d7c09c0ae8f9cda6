/*
 * Drives the worksheet through the same member calls a host makes. Cells are read and written
 * through ranges by member name and by dispatch id, and a range's Parent chain is followed up to
 * the application. The tests also show how formulas, registered calculations and recalculation
 * interact: entry calculates one cell, Calculate reruns all, a failing calculation gives #VALUE!,
 * and constants clear formulas.
 */
#include "quorbit/workbook.h"

#include <gtest/gtest.h>

namespace quorbit {
namespace {

TEST(Workbook, RangeMembersByName) {
  const auto sheet = Worksheet::Create();
  // Two rows of three starting at B2 fill the block B2:D3.
  sheet->Fill(2, 2,
              {{HostValue::Double(1), HostValue::Text("a"), HostValue()},
               {HostValue::Double(4), HostValue::Boolean(false), HostValue::Double(6)}});
  const HostValue range = sheet->Range(2, 2, 3, 4);
  EXPECT_EQ(CollectionCount(range, member::kRows), 2);
  EXPECT_EQ(CollectionCount(range, member::kColumns), 3);
  // The block's Count is 2 x 3 = 6 cells.
  EXPECT_EQ(GetMember(range, member::kCount), HostValue::Integer(6));

  const HostValue value = GetMember(range, member::kValue);
  const HostArray& a = value.AsArray();
  // The value array is 1-based whatever the block's position on the sheet.
  EXPECT_EQ(a.Bound(1), (ArrayBound{1, 2}));
  EXPECT_EQ(a.Bound(2), (ArrayBound{1, 3}));
  EXPECT_EQ(a.Get(1, 2), HostValue::Text("a"));
  // The empty cell D2 comes back as the empty value.
  EXPECT_EQ(a.Get(1, 3), HostValue());
  EXPECT_EQ(a.Get(2, 3), HostValue::Double(6));

  // One cell: a scalar.
  EXPECT_EQ(GetMember(sheet->Range(3, 2, 3, 2), member::kValue), HostValue::Double(4));
  // Unknown member names throw.
  EXPECT_THROW((void)GetMember(range, "Offset"), HostError);
  // A number has no members, so the call throws.
  EXPECT_THROW((void)GetMember(HostValue::Double(1), member::kValue), HostError);
}

TEST(Workbook, ValuePutFillsTheBlock) {
  const auto sheet = Worksheet::Create();
  const HostValue range = sheet->Range(1, 1, 2, 3);
  // A scalar is written to all six cells of A1:C2.
  PutMember(range, member::kValue, HostValue::Double(7));
  EXPECT_EQ(sheet->Value(2, 3), HostValue::Double(7));

  HostArray small = HostArray::Doubles(1, 2);
  small.SetDouble(1, 1, 1);
  small.SetDouble(1, 2, 2);
  // A 1 x 2 array fills A1:B1; C1 and all of row 2 lie outside it and become #N/A.
  PutMember(range, member::kValue, HostValue::Array(small));
  EXPECT_EQ(sheet->Value(1, 2), HostValue::Double(2));
  EXPECT_EQ(sheet->Value(1, 3), HostValue::Error(kHostErrorNA));
  EXPECT_EQ(sheet->Value(2, 1), HostValue::Error(kHostErrorNA));
}

// A sheet whose C1 computes A1 + 2 B1 and whose D1 doubles C1.
TEST(Workbook, FormulasRecalculateThroughTheApplication) {
  const auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{HostValue::Double(1), HostValue::Double(2)}});
  // The callback checks the formula text and computes C1 = A1 + 2 * B1.
  sheet->SetCalculation(1, 3, [](const Worksheet& s, const std::string& f) {
    if (f != "=A1+2*B1") throw HostError("unexpected formula");
    return HostValue::Double(NumericValue(s.Value(1, 1)) + 2 * NumericValue(s.Value(1, 2)));
  });
  sheet->SetCalculation(
      1, 4, [](const Worksheet& s, const std::string&) { return HostValue::Double(2 * NumericValue(s.Value(1, 3))); });
  const HostValue c1 = sheet->Range(1, 3, 1, 3);
  // The put goes through EnterFormula, so C1 becomes 1 + 2 * 2 = 5 at once.
  PutMember(c1, member::kFormula, HostValue::Text("=A1+2*B1"));  // calculated on entry
  EXPECT_EQ(sheet->Value(1, 3), HostValue::Double(5));
  // SetFormula only stores the text; D1 has no value until the next Calculate.
  sheet->SetFormula(1, 4, "=2*C1");

  const HostValue params = sheet->Range(1, 1, 1, 2);
  HostArray x = HostArray::Doubles(1, 2);
  x.SetDouble(1, 1, 3);
  x.SetDouble(1, 2, 4);
  // The count of 1 checked below shows that the puts themselves did not recalculate.
  PutMemberById(params, dispid::kValue, HostValue::Array(x));
  const HostValue app =
      GetMemberById(GetMember(GetMemberById(params, dispid::kParent), member::kParent), dispid::kParent);
  (void)GetMember(app, member::kCalculate, {HostValue::Integer(0)});
  EXPECT_EQ(sheet->CalculateCount(), 1);
  // With A1 = 3 and B1 = 4, C1 = 3 + 8 = 11 and D1 = 2 * 11 = 22.
  EXPECT_EQ(GetMemberById(c1, dispid::kValue), HostValue::Double(11));
  EXPECT_EQ(sheet->Value(1, 4), HostValue::Double(22));

  // Formula, HasFormula, Item and Cells.
  const HostValue block = sheet->Range(1, 2, 1, 3);
  // B1 has no formula and C1 has one, so the answer is Null.
  EXPECT_EQ(GetMemberById(block, dispid::kHasFormula), HostValue::Null());
  EXPECT_EQ(GetMemberById(sheet->Range(1, 3, 1, 4), dispid::kHasFormula), HostValue::Boolean(true));
  EXPECT_EQ(GetMemberById(params, dispid::kHasFormula), HostValue::Boolean(false));
  // Item(1, 2) of B1:C1 is C1.
  const HostValue item = GetMemberById(block, dispid::kItem, {HostValue::Integer(1), HostValue::Integer(2)});
  EXPECT_EQ(GetMember(item, member::kFormula), HostValue::Text("=A1+2*B1"));
  EXPECT_EQ(GetMemberById(GetMemberById(block, dispid::kCells), dispid::kValue), GetMember(block, member::kValue));
  EXPECT_EQ(GetMemberById(GetMemberById(block, dispid::kRows), dispid::kCount), HostValue::Integer(1));

  // A calculation that fails leaves #VALUE!; a constant put replaces a formula.
  sheet->SetFormula(1, 3, "=A1/0");
  sheet->Calculate();
  EXPECT_EQ(sheet->Value(1, 3), HostValue::Error(kHostErrorValue));
  // Text without a leading '=' clears the formula and stores the text as a value.
  PutMember(c1, member::kFormula, HostValue::Text("7"));
  EXPECT_EQ(sheet->Formula(1, 3), "");
  EXPECT_EQ(sheet->Value(1, 3), HostValue::Text("7"));
  // A Value put clears D1's formula as well.
  PutMember(sheet->Range(1, 4, 1, 4), member::kValue, HostValue::Double(1));
  EXPECT_EQ(GetMember(sheet->Range(1, 4, 1, 4), member::kHasFormula), HostValue::Boolean(false));
  // An unknown dispatch id throws.
  EXPECT_THROW((void)GetMemberById(block, 999), HostError);
}

}  // namespace
}  // namespace quorbit
