#include "main_window_state.h"

#include <gtest/gtest.h>

using namespace quintara;

// 5 % of 500 is 25; 2.5 % of 100 is 2.5, which rounds to the even 2.
TEST(DiseasedForCalculation, TakesTheSpinEditWithTheDiseasedOptionElseThePrevalence) {
  EXPECT_EQ(DiseasedForCalculation(true, "abc", 500, 7), 7);
  EXPECT_EQ(DiseasedForCalculation(false, "5", 500, 7), 25);
  EXPECT_EQ(DiseasedForCalculation(false, "2.5", 100, 7), 2);
  EXPECT_EQ(DiseasedForCalculation(false, "abc", 500, 7), std::nullopt);
  EXPECT_EQ(DiseasedForCalculation(false, "101", 500, 7), std::nullopt);
}
