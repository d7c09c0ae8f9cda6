// The numerical types the worksheet layer converts host values into.
#pragma once

#include <string>
#include <vector>

#include "numlib/matrices.h"

namespace quorbit {

using extended = long double;
using numlib::Matrix;
using numlib::Vector;
// A list of texts used from index 1 (index 0 stays empty).
using StringVector = std::vector<std::string>;

}  // namespace quorbit
