#include "engines/decision_boundary.h"

#include <algorithm>

namespace engines {
namespace {

// The next items to decide given the bracket (lo, hi): the last known low item
// and the first known high one (-1 and count when none is known). Never empty
// while an item lies between the two.
void NextItems(int count, int lo, int hi, int width, int& stride, std::vector<int>& items) {
  const int gap = hi - lo - 1;  // undecided items between the two
  if (gap <= width) {
    for (int j = lo + 1; j < hi; ++j) items.push_back(j);
    return;
  }
  if (hi == count && lo >= 0) {  // the boundary lies above every decided item
    for (int t = 1; t <= width && lo + stride * t < hi; ++t) items.push_back(lo + stride * t);
  } else if (lo == -1 && hi < count) {  // below every decided item
    for (int t = std::min(width, hi / stride); t >= 1; --t) items.push_back(hi - stride * t);
  }
  stride *= 2;
  if (!items.empty()) return;
  for (int t = 1; t <= width; ++t) {  // gap > width: each step is at least one item
    items.push_back(lo + static_cast<int>(static_cast<long long>(gap + 1) * t / (width + 1)));
  }
}

}  // namespace

int SearchDecisionBoundary(int count, int guess, int first_width, int width, const DecideItems& decide,
                           std::vector<signed char>& low) {
  low.assign(static_cast<std::size_t>(std::max(count, 0)), kNotDecided);
  if (count <= 0) return 0;
  width = std::max(width, 1);
  int lo = -1, hi = count;
  int stride = 1;
  std::vector<int> items;
  if (guess >= 0) {
    // The items centred on the guess, the boundary falling between the middle two.
    first_width = std::max(first_width, 1);
    const int first = std::clamp(guess - (first_width + 1) / 2, 0, std::max(0, count - first_width));
    for (int j = first; j < std::min(count, first + first_width); ++j) items.push_back(j);
  }
  bool trusted = true;
  while (trusted) {
    if (items.empty()) {
      if (hi - lo <= 1) break;
      NextItems(count, lo, hi, width, stride, items);
    }
    trusted = decide(items, low);
    for (int j : items) {
      if (low[j]) {
        lo = std::max(lo, j);
      } else {
        hi = std::min(hi, j);
      }
    }
    items.clear();
    if (lo >= hi) trusted = false;
  }
  if (trusted) {
    for (int j = 0; j < count; ++j) low[j] = j < hi ? 1 : 0;
    return hi;
  }
  for (int j = 0; j < count; ++j) {
    if (low[j] == kNotDecided) items.push_back(j);
  }
  if (!items.empty()) decide(items, low);
  return -1;
}

}  // namespace engines
