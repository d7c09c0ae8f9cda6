/*
 * Checks the refusal text of CheckWorkBudget through Refusal, which returns the EngineError
 * message or "accepted". Work equal to kWorkBudget passes, so the limit is inclusive. The estimate
 * is printed with two significant digits (3.25e13 as 3.2e+13). With no fields, the message carries
 * no "reduce" clause.
 */
#include "engines/work_budget.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/engine_error.h"

namespace engines {
namespace {

std::string Refusal(double work, std::initializer_list<WorkField> fields) {
  try {
    CheckWorkBudget("binput.txt", work, fields);
  } catch (const EngineError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(CheckWorkBudget, RefusesMoreThanTheBudgetNamingTheMostHelpfulCut) {
  EXPECT_EQ(Refusal(kWorkBudget, {{"MC", 1.0}}), "accepted");
  EXPECT_EQ(Refusal(3.25e13, {{"the kept Gibbs rounds MC (line 1)", 2e12}, {"the range (line 7)", 4e10}}),
            "binput.txt: the run would take about 3.2e+13 steps, more than the 1e+12 an engine takes on; reduce the "
            "range (line 7)");
  EXPECT_EQ(Refusal(2e12, {}),
            "binput.txt: the run would take about 2e+12 steps, more than the 1e+12 an engine takes on");
}

}  // namespace
}  // namespace engines
