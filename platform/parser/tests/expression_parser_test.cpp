/*
 * Tests ExpressionParser as callers use it: evaluating with the variables' current values,
 * refusing bad expressions and names while staying usable, and floating-point flags. A division by
 * zero raises its flag in Value(), but the trial evaluation inside SetExpression leaves the
 * caller's flags as they were.
 */
#include "platform/expression_parser.h"

#include <cfenv>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::ExpressionParser;
using platform::ParserError;

TEST(ExpressionParser, EvaluatesWithTheCurrentVariables) {
  ExpressionParser p;
  p.SetVariable("a", 2);
  p.SetVariable("b_2", 3);
  p.SetExpression("a*b_2 + a^2 - sqrt(b_2*3)/ln(_e)");
  // With a = 2 and b_2 = 3: 6 + 4 - sqrt(9)/1 = 7.
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Value()), 7.0);
  // Changing a variable needs no new assignment of the expression.
  p.SetVariable("a", -1);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Value()), -3 + 1 - 3);
  EXPECT_EQ(p.Expression(), "a*b_2 + a^2 - sqrt(b_2*3)/ln(_e)");
}

TEST(ExpressionParser, AVariableDefinedAfterTheExpressionKeepsItCompiled) {
  ExpressionParser p;
  p.SetVariable("x", 4);
  p.SetExpression("x/2");
  // T is new after compiling; Value must still work and give 4/2.
  p.SetVariable("T", 10);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Value()), 2.0);
}

TEST(ExpressionParser, RefusesBadExpressionsWhenAssigned) {
  // With only "a" defined, "y" and "A" are unknown names, since names are case-sensitive.
  for (const char* text : {"", "a+", "(a", "a)", "a b", "y", "A", "1,2", "sin()", "a=", "2..3", "\"s\""}) {
    ExpressionParser p;
    p.SetVariable("a", 1);
    EXPECT_THROW(p.SetExpression(text), ParserError) << text;
    // Nothing usable is left behind.
    EXPECT_THROW(p.Value(), ParserError) << text;
    EXPECT_EQ(p.Expression(), "");
  }
}

TEST(ExpressionParser, RefusesNamesItCannotHold) {
  ExpressionParser p;
  // SetVariable drops the slot it added when DefineVar refuses a name, so later calls still work.
  for (const char* name : {"", "1a", "a b", "a-b", "_pi"}) EXPECT_THROW(p.SetVariable(name, 1), ParserError) << name;
  // The parser is still usable afterwards.
  p.SetVariable("ok", 5);
  p.SetExpression("ok+1");
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Value()), 6.0);
}

TEST(ExpressionParser, ValueWithoutAnExpressionIsAnError) {
  ExpressionParser p;
  EXPECT_THROW(p.Value(), ParserError);
}

TEST(ExpressionParser, ADivisionByZeroRaisesTheFloatingPointFlag) {
  ExpressionParser p;
  p.SetVariable("d", 1);
  p.SetExpression("1/d");
  p.SetVariable("d", 0);
  // Cleared first, so only Value's own division can set FE_DIVBYZERO.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isinf(static_cast<double>(p.Value())));
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  std::feclearexcept(FE_ALL_EXCEPT);
}

// Assigning compiles by a trial evaluation at the current values; its faults
// are not the caller's, and the caller's own flags survive it.
TEST(ExpressionParser, AssigningLeavesTheCallersFlagsAsTheyWere) {
  ExpressionParser p;
  p.SetVariable("a", 0);
  p.SetVariable("b", 0);
  std::feclearexcept(FE_ALL_EXCEPT);
  // At a = b = 0 the trial evaluation computes 0/0, which would raise FE_INVALID without
  // TrialFlags.
  p.SetExpression("a/(a+b)");
  EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO));
  // Raised beforehand to show that restoring the environment keeps this flag while dropping the
  // trial's division by zero.
  std::feraiseexcept(FE_OVERFLOW);
  p.SetExpression("1/a");
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
  std::feclearexcept(FE_ALL_EXCEPT);
  p.SetVariable("a", 1);
  p.SetVariable("b", 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Value()), 1.0);
}

}  // namespace
