#include "numlib/edit_distance.h"

#include <utility>
#include <vector>

namespace numlib {

std::int32_t Tdistance::Minimum3(std::int32_t a, std::int32_t b, std::int32_t c) {
  std::int32_t m = a < b ? a : b;
  return c < m ? c : m;
}

std::int32_t Tdistance::EditDistance(std::string_view s1, std::string_view s2) {
  // The distance is symmetric: let the row run over the shorter string.
  if (s2.size() > s1.size()) std::swap(s1, s2);
  const auto n = static_cast<std::int32_t>(s1.size());
  const auto m = static_cast<std::int32_t>(s2.size());
  if (n == 0) return m;
  if (m == 0) return n;
  // prev holds row i - 1 of the table D, cur row i; D[i][0] = i, D[0][j] = j.
  std::vector<std::int32_t> prev(static_cast<std::size_t>(m) + 1), cur(static_cast<std::size_t>(m) + 1);
  for (std::int32_t j = 0; j <= m; ++j) prev[j] = j;
  for (std::int32_t i = 1; i <= n; ++i) {
    cur[0] = i;
    const char ci = s1[i - 1];
    for (std::int32_t j = 1; j <= m; ++j) {
      const std::int32_t cost = ci == s2[j - 1] ? 0 : 1;
      cur[j] = Minimum3(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost);
    }
    std::swap(prev, cur);
  }
  return prev[m];
}

}  // namespace numlib
