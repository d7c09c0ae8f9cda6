// The numerical types the worksheet layer converts host values into.
#pragma once

#include <string>
#include <vector>

#include "numlib/matrices.h"

namespace quorbit {

using extended = long double;
using numlib::TMatrix;
using numlib::TVector;
// A list of texts used from index 1 (index 0 stays empty).
using TStringVector = std::vector<std::string>;

}  // namespace quorbit
