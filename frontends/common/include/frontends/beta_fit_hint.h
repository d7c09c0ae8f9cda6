// What to say when no Beta prior fits a statement "c % sure that x is greater
// (less) than p1, with mode m".
//
// The fitting engines search the Beta priors with mode m from the flat one,
// Beta(1, 1), towards ever more concentrated ones. The flat prior is 1 - p1
// sure that x > p1 (p1 sure that x < p1), and a more concentrated prior with
// its mode on the stated side is surer still; so a statement less sure than
// the flat prior has no fit (more sureness or a percentile nearer the far end
// would fit), and one surer than the most concentrated prior the search
// reaches has none either (less sureness or a percentile further from the
// mode would fit).
#pragma once

#include <string>
#include <string_view>

namespace frontends {

inline constexpr std::string_view kNoBetaFit = "No Beta prior fits this statement.";

// kNoBetaFit and the change that would let a prior fit. `conf` is the
// percent sure as a fraction; `greater` for "greater than", else "less than".
std::string NoBetaFitText(double conf, bool greater, double p1, double mode);

}  // namespace frontends
