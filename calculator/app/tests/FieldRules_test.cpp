/*
 * Checks three field rules against tables of cases. The first turns a prevalence text and a
 * population into a count of diseased units, rounding halves to even and giving nothing for text
 * that is not a percentage from 0 to 100. The second turns a count back into a prevalence text
 * with three decimals, giving nothing without a population. The third chooses which count a
 * calculation uses.
 */
#include "FieldRules.h"

#include <gtest/gtest.h>

using namespace quintara;

// Reference values by exact decimal arithmetic with halves rounded to even, e.g.
//   /usr/bin/python3 -c "from fractions import Fraction as F; print(round(F(250)*F('5')/100))"
TEST(DiseasedFromPrevalence, RoundsHalvesToEvenAndRejectsBadPrevalences) {
    // A case pairs a prevalence text and a population with the count expected, where std::nullopt
    // means the text is rejected. A population of 0 still yields 0 for a valid text, so rejection
    // rests on the text alone.
    struct Case {
        const char* text;
        int population;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"5", 250, 12},         // 12.5 -> 12
        {"5", 270, 14},         // 13.5 -> 14
        {"2.5", 100, 2},        // 2.5 -> 2
        {"0", 250, 0},
        {"100", 250, 250},
        {"33.3333", 99999999, 33333300},
        {"5", 0, 0},
        {"abc", 250, std::nullopt},
        {"", 250, std::nullopt},
        {"-0.1", 250, std::nullopt},
        {"100.0001", 250, std::nullopt},
        {"5,5", 250, std::nullopt},  // only a period separates decimals
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiseasedFromPrevalence(c.text, c.population), c.expected)
            << '"' << c.text << "\" of " << c.population;
}

// 1 of 3 gives 33.333 and 2 of 3 gives 66.667, so the third decimal is rounded, not cut. A
// population of 0 gives std::nullopt instead of a division.
TEST(PrevalenceTextFromDiseased, ThreeDecimalsAndNothingWithoutAPopulation) {
    struct Case {
        int diseased;
        int population;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {10, 400, "2.500"},
        {1, 3, "33.333"},
        {2, 3, "66.667"},
        {400, 400, "100.000"},
        {0, 100, "0.000"},
        {10, 0, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrevalenceTextFromDiseased(c.diseased, c.population), c.expected)
            << c.diseased << " of " << c.population;
}

// With the diseased option the spin edit's 7 is used even beside an unreadable prevalence. Without
// it, 5 % of 500 gives 25, and unreadable text gives std::nullopt whatever the spin edit holds.
TEST(DiseasedForCalculation, TakesTheSpinEditWithTheDiseasedOptionElseThePrevalence) {
    EXPECT_EQ(DiseasedForCalculation(true, "abc", 500, 7), 7);
    EXPECT_EQ(DiseasedForCalculation(false, "5", 500, 7), 25);
    EXPECT_EQ(DiseasedForCalculation(false, "abc", 500, 7), std::nullopt);
}
