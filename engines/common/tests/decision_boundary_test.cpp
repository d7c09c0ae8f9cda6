/*
 * Tests SearchDecisionBoundary with a Pattern whose decider fills `low` from a '1'/'0' string and
 * counts the items it decides. Each batch is checked to be ascending and undecided. The tests
 * check the returned boundary and `low` over many counts, guesses and widths. They also check how
 * few items are decided near a right guess, the -1 result for non-monotone patterns and untrusted
 * batches, and zero items.
 */
#include "engines/decision_boundary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engines {
namespace {

// Decisions read from a pattern ('1' low, '0' high), counting the items decided.
struct Pattern {
  std::string text;
  int decided = 0;
  // The lambda captures this, so the Pattern must outlive the decider; decided accumulates over
  // every call.
  DecideItems Decider() {
    return [this](std::span<const int> items, std::vector<signed char>& low) {
      int previous = -1;
      for (int j : items) {
        EXPECT_GT(j, previous);  // ascending
        // low starts empty in each test, so this index and check rely on the search having sized
        // it with kNotDecided entries.
        EXPECT_EQ(low[j], kNotDecided) << "item " << j << " decided twice";
        previous = j;
        low[j] = text[j] == '1' ? 1 : 0;
        ++decided;
      }
      // Always reports the batch as trusted; the untrusted-batch test wraps this decider to return
      // false.
      return true;
    };
  }
};

std::vector<signed char> Expected(const std::string& text) {
  std::vector<signed char> low;
  for (char c : text) low.push_back(c == '1' ? 1 : 0);
  return low;
}

TEST(DecisionBoundary, FindsEveryBoundaryFromEveryGuessAndWidth) {
  for (int count : {1, 2, 3, 7, 40}) {
    for (int boundary = 0; boundary <= count; ++boundary) {
      // boundary is the number of leading '1's. For example, count 3 and boundary 1 give "100",
      // and the search must return 1.
      const std::string text = std::string(boundary, '1') + std::string(count - boundary, '0');
      // Guesses run from -1 to count, so they include one position past each end.
      for (int guess = -1; guess <= count; ++guess) {
        for (int first_width : {1, 2, 7}) {
          for (int width : {1, 2, 8}) {
            Pattern pattern{text};
            std::vector<signed char> low;
            SCOPED_TRACE(text + " guess " + std::to_string(guess) + " widths " + std::to_string(first_width) + "/" +
                         std::to_string(width));
            EXPECT_EQ(SearchDecisionBoundary(count, guess, first_width, width, pattern.Decider(), low), boundary);
            // Every entry must match the pattern, including items the decider never saw, as the
            // next test shows happens.
            EXPECT_EQ(low, Expected(text));
          }
        }
      }
    }
  }
}

TEST(DecisionBoundary, DecidesOnlyTheItemsBesideARightGuess) {
  const std::string text = std::string(25, '1') + std::string(75, '0');
  for (int first_width : {2, 8}) {
    Pattern pattern{text};
    std::vector<signed char> low;
    EXPECT_EQ(SearchDecisionBoundary(100, 25, first_width, 2, pattern.Decider(), low), 25);
    // With the guess at the true boundary, only the first batch of first_width items reaches the
    // decider.
    EXPECT_EQ(pattern.decided, first_width);
  }
  // Far from the guess, the strides double: a fifth of the items, not all of them.
  Pattern far{text};
  std::vector<signed char> low;
  // A guess of 99 against a boundary at 25 must still decide at most 20 of the 100 items.
  EXPECT_EQ(SearchDecisionBoundary(100, 99, 2, 2, far.Decider(), low), 25);
  EXPECT_LE(far.decided, 20);
}

TEST(DecisionBoundary, ASecondSwitchSeenDecidesEveryItem) {
  // Low items after a high one: the search sees it and decides all.
  for (const std::string text : {"1101000", "0000001", "1110111", "1010101"}) {
    Pattern pattern{text};
    std::vector<signed char> low;
    SCOPED_TRACE(text);
    // Each pattern has a '1' after a '0', so the result is -1 and all 7 items are decided.
    EXPECT_EQ(SearchDecisionBoundary(7, 3, 7, 2, pattern.Decider(), low), -1);
    EXPECT_EQ(pattern.decided, 7);
    EXPECT_EQ(low, Expected(text));
  }
}

TEST(DecisionBoundary, AnUntrustedBatchDecidesEveryItem) {
  const std::string text = "1111000000";
  Pattern pattern{text};
  int calls = 0;
  const DecideItems decide = [&](std::span<const int> items, std::vector<signed char>& low) {
    pattern.Decider()(items, low);
    // The first batch returns false (untrusted) and later ones true, which gives -1 with all 10
    // items decided.
    return ++calls > 1;
  };
  std::vector<signed char> low;
  EXPECT_EQ(SearchDecisionBoundary(10, 4, 2, 2, decide, low), -1);
  EXPECT_EQ(pattern.decided, 10);
  EXPECT_EQ(low, Expected(text));
}

TEST(DecisionBoundary, NoItems) {
  Pattern pattern{""};
  std::vector<signed char> low;
  // Zero items return 0 without calling the decider.
  EXPECT_EQ(SearchDecisionBoundary(0, -1, 2, 2, pattern.Decider(), low), 0);
  EXPECT_EQ(pattern.decided, 0);
}

}  // namespace
}  // namespace engines
