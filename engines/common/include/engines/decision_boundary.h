#pragma once
// The boundary of decisions made along an ordered list (the distinct reactor
// counts of a sample size, ascending) when the decisions switch once: every
// item before the boundary has the decision of the first item ("low"), every
// item from it on the other one ("high"). The sample-size engines decide only
// the items that place the boundary and take the others from it.
#include <functional>
#include <span>
#include <vector>

namespace engines {

inline constexpr signed char kNotDecided = -1;

// Fills low[j] (1 low, 0 high) for every j in `items` (ascending, each not yet
// decided); returns false when the decisions seen cannot be trusted to switch
// once, and the search then decides every item.
using DecideItems = std::function<bool(std::span<const int> items, std::vector<signed char>& low)>;

// Finds the boundary of `count` items: the number of low items. The search
// first decides the `first_width` items around `guess` (the expected
// boundary, -1 when none is known), then, while the boundary lies beyond every
// decided item, `width` items at a time outwards in strides that double, and
// then divides the bracket evenly. Items it does not decide get the decision their side of the boundary gives.
// When the decided items switch more than once (a low item after a high one),
// or `decide` returns false, every item is decided and -1 is returned. On
// return low[j] holds every item's decision.
int SearchDecisionBoundary(int count, int guess, int first_width, int width, const DecideItems& decide,
                           std::vector<signed char>& low);

}  // namespace engines
