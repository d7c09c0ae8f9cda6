// The list family of the library's exports: the distinct texts of a column,
// the candidate closest to a text by edit distance, every combination of one
// item per column, presence and absence rows of sites, and two random
// allocations: items placed one by one in proportion to the remaining
// capacity of the positions they reach, and a random subset of the allowed
// cells of each row. The random ones draw from the library's selected
// generator (RandUniform, dRandInt).
//
// Error convention: dUnique and dLocations have no handler (their failures
// pass on); the others catch every failure and report it as their own
// result (see each export). The routines below throw std::out_of_range for a
// position outside their vector.
#pragma once

#include <cstdint>

#include "quorbit/host_conversions.h"

namespace quorbit {

// The smaller of a and b, taken from a.
extended TakeUpTo(extended& a, extended b);
// Takes x units from v starting at position k: all from v[k] when it holds
// them, else what v[k] holds and the rest from its neighbours, alternating
// above and below, nearest first; the search ends at the top end of v. Gives
// the units taken.
extended DrawFromNeighbourhood(Vector& v, std::int32_t k, extended x);
// Draws k entries of v[lo..hi] to its end by swaps with dRandInt(lo, h) for h
// from hi down; the last k entries then are a sample without replacement.
// Nothing when lo < 0 or hi lies beyond v. A draw outside lo..h (fixed mode's
// central value can round below lo) is taken as lo.
void PartialShuffle(Vector& v, std::int32_t lo, std::int32_t hi, std::int32_t k);

// ---- exports ------------------------------------------------------------------

// The distinct texts of the first column, sorted by the user's locale.
QUORBIT_EXPORT void dUnique(HostValue& result, const HostValue& range, std::int32_t caseSensitive);
// [1..1, 1..1] holding the candidate whose upper-cased text is nearest to
// the upper-cased text by edit distance; the first of equals, row by row.
QUORBIT_EXPORT void dFuzzy(HostValue& result, const HostValue& candidates, const HostValue& text);
// Every combination of one item from each column, the last column changing
// fastest; items are the cells of a column whose text is not empty.
QUORBIT_EXPORT void dCombinations(HostValue& result, const HostValue& range);
// [1..n, 1..4]: presence rows (x, y, "", value) from the top in site order,
// absence rows (x, "", y, value) from the bottom in reverse order.
QUORBIT_EXPORT void dPresent(HostValue& result, const HostValue& data, const HostValue& coordinates,
                             std::int32_t column, std::int32_t unused);
// The position of each item, drawn among the first Reach[k] positions in
// proportion to their remaining capacity in Available. Items and positions
// that multiply past the work budget give 999998.
QUORBIT_EXPORT void dOccurrences(HostValue& result, const HostValue& available, const HostValue& reach);
// 1 in Counts[i] randomly chosen allowed cells (Allowed > 0) of each row i.
QUORBIT_EXPORT void dLocations(HostValue& result, const HostValue& counts, const HostValue& allowed);

}  // namespace quorbit
