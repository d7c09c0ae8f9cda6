#pragma once
// Edit distance between two byte strings.
#include <cstdint>
#include <string_view>

namespace numlib {

class Tdistance {
 public:
  // The smallest of the three.
  [[nodiscard]] static std::int32_t Minimum3(std::int32_t a, std::int32_t b, std::int32_t c);
  // Levenshtein distance: insertion, deletion and substitution each cost 1;
  // bytes are compared as they are (case counts). Keeps two rows of the
  // table, so memory grows with the shorter string only.
  [[nodiscard]] static std::int32_t EditDistance(std::string_view s1, std::string_view s2);
};

}  // namespace numlib
