// Beta-prior fitting shared by the engines QKV2 and ZWG2: the shapes (a, b) of a
// Beta distribution from its mode and one stated probability, and the table of
// its density and quantile function.
#pragma once

#include <optional>
#include <vector>

namespace engines::betaprior {

// Search settings, replaced as a whole by the optional parameter file.
struct SearchSettings {
  float maxA = 100001.0f;  // upper limit of the first shape in the scan
  double tol = 1e-9;       // tolerance of the root search
  int maxIter = 101;       // largest number of bisection steps
  int nPoints = 200;       // the table has nPoints + 1 rows
};

// One input record. The reals are read in single precision.
struct PriorStatement {
  float conf = 0.0f;  // stated probability
  int op = 0;         // 0: conf is P(X > p1); 1: conf is P(X < p1)
  float p1 = 0.0f;    // the value of the statement
  float mode = 0.0f;  // mode of the distribution
  int given = 0;      // 1: take a and b as read
  float a = 0.0f;
  float b = 0.0f;
};

struct BetaShapes {
  double a = 0.0;
  double b = 0.0;
};

// Largest typed shape taken: beyond it the table's inverse distribution function
// slows to a standstill (typed shapes from the front-ends stay below 100001).
inline constexpr double kLargestGivenShape = 1e15;

// The shapes for a statement, or nothing when it cannot be fitted (the engines
// then write the failure record -1, -1); a search that has not converged (no
// bisection step allowed, or maxIter steps without meeting the tolerance) is
// no fit either. A result always has finite positive shapes.
std::optional<BetaShapes> FitBetaPrior(const PriorStatement& statement, const SearchSettings& settings);

// One table row as it is written: x and the density are single-precision values;
// the quantile is single precision too, except in the two cases with one shape
// equal to 1, where it is the double of the closed form. A density too large for
// single precision is the largest double, so that its field overflows (asterisks).
struct DensityRow {
  double x = 0.0;
  double density = 0.0;
  double quantile = 0.0;
};

// nPoints + 1 rows for x = i / nPoints, i = 0..nPoints; nothing when a value of the
// table cannot be computed (never for finite positive shapes up to about 1e5).
// nPoints must be at least 1.
std::optional<std::vector<DensityRow>> BetaDensityTable(double a, double b, int nPoints);

}  // namespace engines::betaprior
