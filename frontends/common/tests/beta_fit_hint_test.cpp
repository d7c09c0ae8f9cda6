// The advice given when no Beta prior fits a statement, followed step by step
// with the fitting engines' own computation (QKV2 and ZWG2 with their default
// search settings) until a prior fits; and the texts users see.
#include "frontends/beta_fit_hint.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "betaprior/beta_prior.h"

namespace frontends {
namespace {

std::string Said(const BetaStatement& s) {
  std::ostringstream os;
  os << s.conf * 100 << " % sure that x is " << (s.greater ? "greater" : "less") << " than " << s.p1 << ", mode "
     << s.mode;
  return os.str();
}

bool Fits(const BetaStatement& s) {
  engines::betaprior::PriorStatement statement;
  statement.conf = static_cast<float>(s.conf);
  statement.op = s.greater ? 0 : 1;
  statement.p1 = static_cast<float>(s.p1);
  statement.mode = static_cast<float>(s.mode);
  return engines::betaprior::FitBetaPrior(statement, {}).has_value();
}

// The mode on the statement's side of the value ("greater than" a value below
// the mode): the only statements the prior forms of Korvex take.
bool ModeOnItsSide(const BetaStatement& s) { return s.greater ? s.p1 <= s.mode : s.p1 >= s.mode; }

// Follows the advice to change `quantity`, asking for it again after every
// step: into the advised interval, a quarter of the way in from its nearer
// end. True once a prior fits.
bool FollowUntilItFits(BetaStatement s, FitQuantity quantity) {
  const bool wasOnItsSide = ModeOnItsSide(s);
  for (int step = 0; step < 10; ++step) {
    if (Fits(s)) return true;
    const FitHint hint = NoBetaFitHint(s);
    const FitChange* change = nullptr;
    for (const FitChange& c : hint.changes)
      if (c.quantity == quantity) change = &c;
    if (!change) {
      ADD_FAILURE() << "no advice on this quantity for " << Said(s) << ":\n" << hint.text;
      return false;
    }
    double& value = quantity == FitQuantity::PercentSure ? s.conf : s.p1;
    if (value > change->lo && value < change->hi) {
      ADD_FAILURE() << "advised to stay where no prior fits: " << Said(s) << ":\n" << hint.text;
      return false;
    }
    value =
        value <= change->lo ? change->lo + (change->hi - change->lo) / 4 : change->hi - (change->hi - change->lo) / 4;
    EXPECT_GT(value, 0) << Said(s);
    EXPECT_LT(value, 1) << Said(s);
    if (wasOnItsSide) {
      EXPECT_TRUE(ModeOnItsSide(s)) << "moved past the mode: " << Said(s);
    }
  }
  return false;
}

TEST(NoBetaFitAdvice, FollowedStepByStepItReachesAFit) {
  struct Case {
    BetaStatement statement;
    bool valueAdvised;  // besides the percent sure
    bool percentAdvised = true;
  };
  const Case cases[] = {
      {{0.0095, true, 0.7, 0.9}, false},  // the flat prior is surer; the value could move only past the mode
      {{0.6, true, 0.3, 0.9}, true},      // ... and the value may move towards the mode
      {{0.5, false, 0.6, 0.2}, true},       {{0.3, false, 0.4, 0.3}, false},
      {{0.99, false, 0.95, 0.99}, false},    // the value below the mode: the flat prior is the surest
      {{0.99, true, 0.95, 0.9}, true},       // the same above it
      {{0.9999, true, 0.899, 0.9}, true},    // surer than the most concentrated prior reached
      {{0.01, true, 0.9001, 0.9}, true},     // less sure than it
      {{0.7, true, 0.9, 0.9}, true},         // the value at the mode: at most about 50 % sure
      {{0.7, true, 0.5, 0.5}, true, false},  // at the mode 0.5 a prior is always 50 % sure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Said(c.statement));
    ASSERT_FALSE(Fits(c.statement)) << Said(c.statement);
    const FitHint hint = NoBetaFitHint(c.statement);
    bool percent = false, value = false;
    for (const FitChange& change : hint.changes) (change.quantity == FitQuantity::PercentSure ? percent : value) = true;
    EXPECT_EQ(percent, c.percentAdvised) << hint.text;
    EXPECT_EQ(value, c.valueAdvised) << hint.text;
    if (percent) {
      EXPECT_TRUE(FollowUntilItFits(c.statement, FitQuantity::PercentSure)) << Said(c.statement);
    }
    if (value) {
      EXPECT_TRUE(FollowUntilItFits(c.statement, FitQuantity::Value)) << Said(c.statement);
    }
  }
}

TEST(NoBetaFitAdvice, Texts) {
  const struct {
    BetaStatement statement;
    const char* text;
  } cases[] = {
      {{0.0095, true, 0.7, 0.9},
       "A flat prior is already 30 % sure that x is greater than 0.7, and every prior with its mode at 0.9 is "
       "surer. Raise the percent sure above 30 %."},
      {{0.99, false, 0.95, 0.99},
       "A flat prior is 95 % sure that x is less than 0.95, and every prior with its mode at 0.99 is less sure. "
       "Lower the percent sure below 95 %."},
      {{0.6, true, 0.3, 0.9},
       "A flat prior is already 70 % sure that x is greater than 0.3, and every prior with its mode at 0.9 is "
       "surer. Raise the percent sure above 70 %, or put the value between 0.4 and the mode 0.9."},
      // Both limits from beta_fit_hint_reference.py (scipy): 99.955325 and 0.898880.
      {{0.9999, true, 0.899, 0.9},
       "No prior with its mode at 0.9 that the search reaches is more than 99.9553 % sure that x is greater than "
       "0.899. Lower the percent sure below 99.9553 %, or put the value between 0.0001 and 0.8988 (towards the mode "
       "0.9)."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NoBetaFitText(c.statement), std::string(kNoBetaFit) + "\n\n" + c.text) << Said(c.statement);
}

// A mode of 0 or 1: the rule a statement breaks, and what to change.
TEST(ModeEdgeRule, SaysWhichRuleBreaksAndWhatToChange) {
  const struct {
    BetaStatement statement;
    int rule;  // 0: it holds
    const char* text;
  } cases[] = {
      {{0.95, true, 0.04, 0}, 0, ""},  // 1 - 0.95 = 0.05 > 0.04
      {{0.95, true, 0.06, 0},
       2,
       "With its mode at 0, a prior is less than 94 % sure that x is greater than 0.06: lower the percent sure "
       "below 94 %, or lower the value below 0.05."},
      {{0.95, false, 0.9, 0}, 0, ""},
      {{0.95, false, 0.96, 0},
       1,
       "With its mode at 0, a prior is more than 96 % sure that x is less than 0.96: raise the percent sure above "
       "96 %, or lower the value below 0.95."},
      {{0.95, true, 0.06, 1}, 0, ""},
      {{0.95, true, 0.04, 1},
       2,
       "With its mode at 1, a prior is more than 96 % sure that x is greater than 0.04: raise the percent sure "
       "above 96 %, or raise the value above 0.05."},
      {{0.95, false, 0.96, 1}, 0, ""},
      {{0.95, false, 0.9, 1},
       1,
       "With its mode at 1, a prior is less than 90 % sure that x is less than 0.9: lower the percent sure below "
       "90 %, or raise the value above 0.95."},
      {{0.95, true, 0.9, 0.5}, 0, ""},  // a mode inside (0, 1) has no such rule
  };
  for (const auto& c : cases) {
    const auto breach = ModeEdgeRule(c.statement);
    EXPECT_EQ(breach ? breach->rule : 0, c.rule) << Said(c.statement);
    if (breach) {
      EXPECT_EQ(breach->text, c.text);
    }
  }
}

}  // namespace
}  // namespace frontends
