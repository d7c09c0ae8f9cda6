// What to say when no Beta prior fits a statement "c % sure that x is greater
// (less) than the value p1, with mode m", and when a mode of 0 or 1 cannot
// hold the statement.
//
// The geometry. The fitting engines search the Beta priors with mode m from
// the flat one, Beta(1, 1), towards ever more concentrated ones (first shape
// 1, 31, 61, ... up to 100001 with their default settings). The flat prior
// is F = 1 - p1 sure that x > p1 (F = p1 sure that x < p1); as the priors
// concentrate at m, the statement's probability moves from F towards 1 when
// the mode lies on the statement's side of the value, towards 0 when it lies
// on the other side (passing near 1/2 first when the value is close to the
// mode). The search finds a prior for a percent sure between the lowest and
// the highest probability along that path (ReachOf), so:
//  - the percent sure must move into that range;
//  - or the value must move: the flat prior is exactly c sure about the value
//    v* = 1 - c ("greater") or c ("less"), and values from v* towards the
//    mode fit, up to where the search's most concentrated prior no longer
//    reaches c.
// A change of the value never takes a value on the mode's side of the
// statement ("greater than" a value below the mode) past the mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontends {

inline constexpr std::string_view kNoBetaFit = "No Beta prior fits this statement.";

// "c % sure that x is greater (less) than p1, with mode m"; conf = c / 100.
struct BetaStatement {
  double conf = 0;
  bool greater = true;
  double p1 = 0;
  double mode = 0;
};

// The lowest and the highest probability of the statement's event over the
// priors with `mode` (0 < mode < 1) that the engines scan: a percent sure
// strictly between them is fitted.
struct StatementReach {
  double lowest;
  double highest;
};
StatementReach ReachOf(bool greater, double p1, double mode);

enum class FitQuantity { PercentSure, Value };

// One change that lets a prior fit: the percent sure (as a fraction) or the
// value moved strictly between `lo` and `hi`.
struct FitChange {
  FitQuantity quantity;
  double lo;
  double hi;
};

struct FitHint {
  double flat = 0;                 // F: how sure the flat prior is of the statement
  StatementReach reach{};          // what the search can reach
  std::vector<FitChange> changes;  // the percent sure first, then the value when one can fit
  std::string text;                // kNoBetaFit, why, and the changes in words
};

// The hint for a statement with 0 < mode < 1 that the search found no prior
// for.
FitHint NoBetaFitHint(const BetaStatement& statement);
std::string NoBetaFitText(const BetaStatement& statement);

// A statement with its mode at 0 or 1 is fitted by a formula, whose prior has
// its mode there only when (1) for "less than" the percent sure is above
// (mode 0) or below (mode 1) 100 times the value, and (2) for "greater than"
// 100 less the percent sure is above (mode 0) or below (mode 1) it. For a
// statement that breaks its rule: the rule's number and the sentence saying
// what it breaks and what to change; nothing otherwise (and for modes inside
// (0, 1)).
struct ModeEdgeBreach {
  int rule;
  std::string text;
};
std::optional<ModeEdgeBreach> ModeEdgeRule(const BetaStatement& statement);

}  // namespace frontends
