#include "frontends/beta_fit_hint.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <boost/math/special_functions/beta.hpp>

#include "frontends/number_text.h"

namespace frontends {

namespace {

constexpr int kDecimals = 4;

// `v` at four decimals, rounded away from the side the advice must not reach:
// up for "above v", down for "below v".
std::string Limit(double v, bool above) {
  const double scale = std::pow(10.0, kDecimals);
  const double scaled = v * scale;
  const double near = std::nearbyint(scaled);
  // A limit that is already a four-decimal number stays as it is.
  const double out = std::fabs(scaled - near) < 1e-6 ? near : (above ? std::ceil(scaled) : std::floor(scaled));
  return DecimalsText(out / scale, kDecimals);
}

std::string Percent(double fraction, bool above) { return Limit(fraction * 100, above) + " %"; }

std::string Plain(double v) { return DecimalsText(v, kDecimals); }

std::string Side(bool greater) { return greater ? "greater" : "less"; }

// The first shapes the engines scan with their default settings: 1, then
// steps of 30 below 1001, of 500 up to 10000 and of 10000 above, up to the
// first at or above 100001.
const std::vector<double>& ScannedShapes() {
  static const std::vector<double> kShapes = [] {
    constexpr float kMaxA = 100001.0f;
    std::vector<double> shapes{1.0};
    for (double a = 1; static_cast<float>(a) < kMaxA;) {
      a += a < 1001 ? 30 : (a <= 10000 ? 500 : 10000);
      shapes.push_back(a);
    }
    return shapes;
  }();
  return kShapes;
}

// Whether a prior fits `conf`, with a margin for the engines' own rounding.
bool Reaches(const StatementReach& reach, double conf) {
  const double margin = 1e-7;
  return conf > reach.lowest + margin && conf < reach.highest - margin;
}

}  // namespace

StatementReach ReachOf(bool greater, double p1, double mode) {
  // As the engines scan: on the mirrored variable 1 - x when the mode lies
  // above 1/2, the second shape following from the first and the mode.
  const bool mirrored = mode > 0.5;
  const double m = mirrored ? 1 - mode : mode;
  const double x = mirrored ? 1 - p1 : p1;
  StatementReach reach{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (const double a : ScannedShapes()) {
    const double b = (a - 1) / m + 2 - a;
    double below = 0;  // P(X' < x)
    try {
      below = boost::math::ibeta(a, b, x);
    } catch (const std::exception&) {
      continue;
    }
    const double p = greater == mirrored ? below : 1 - below;
    reach.lowest = std::min(reach.lowest, p);
    reach.highest = std::max(reach.highest, p);
  }
  return reach;
}

FitHint NoBetaFitHint(const BetaStatement& s) {
  FitHint hint;
  const double m = s.mode;
  const double flat = s.greater ? 1 - s.p1 : s.p1;
  hint.flat = flat;
  const StatementReach reach = ReachOf(s.greater, s.p1, m);
  hint.reach = reach;
  const std::string event = "sure that x is " + Side(s.greater) + " than " + Plain(s.p1);
  const bool flatIsLeast = std::fabs(reach.lowest - flat) < 1e-12;
  const bool flatIsMost = std::fabs(reach.highest - flat) < 1e-12;

  std::string why, percent;
  // A prior with its mode at 1/2 is as sure that x is above 1/2 as below it:
  // no percent sure but 50 is reached there.
  const bool percentCanMove = reach.highest - reach.lowest > 1e-9;
  if (percentCanMove) hint.changes.push_back({FitQuantity::PercentSure, reach.lowest, reach.highest});
  if (s.conf <= reach.lowest) {
    why = flatIsLeast ? "A flat prior is already " + Percent(flat, true) + " " + event +
                            ", and every prior with its mode at " + Plain(m) + " is surer."
                      : "Every prior with its mode at " + Plain(m) + " that the search reaches is at least " +
                            Percent(reach.lowest, true) + " " + event + ".";
    percent = "Raise the percent sure above " + Percent(reach.lowest, true);
  } else if (s.conf >= reach.highest) {
    why = flatIsMost ? "A flat prior is " + Percent(flat, false) + " " + event + ", and every prior with its mode at " +
                           Plain(m) + " is less sure."
                     : "No prior with its mode at " + Plain(m) + " that the search reaches is more than " +
                           Percent(reach.highest, false) + " " + event + ".";
    percent = "Lower the percent sure below " + Percent(reach.highest, false);
  } else {
    // Inside the range yet not fitted (the search's own limits, or its
    // parameter file): back towards the flat prior.
    why = "The search found no prior with its mode at " + Plain(m) + " for this statement.";
    if (percentCanMove)
      hint.changes.back() = {FitQuantity::PercentSure, std::min(flat, s.conf), std::max(flat, s.conf)};
    percent = "Move the percent sure towards " + Percent(flat, s.conf < flat) + " (a flat prior's)";
  }

  // The values from v*, of which the flat prior is exactly as sure as the
  // statement, towards the mode: as far as the search still reaches.
  const double flatValue = s.greater ? 1 - s.conf : s.conf;
  const bool modeOnItsSide = s.greater ? s.p1 < m : s.p1 > m;
  const bool crosses = modeOnItsSide && ((s.p1 < m) != (flatValue < m));
  std::string value;
  if (std::fabs(flatValue - m) > 1e-9 && !crosses) {
    const auto at = [&](double t) { return flatValue + t * (m - flatValue); };
    const auto fits = [&](double t) { return Reaches(ReachOf(s.greater, at(t), m), s.conf); };
    constexpr double kTried[] = {0.001, 0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999};
    double first = -1, last = -1, beyond = 1;
    for (const double t : kTried) {
      if (fits(t)) {
        if (first < 0) first = t;
        last = t;
      } else if (first >= 0) {
        beyond = t;
        break;
      }
    }
    if (first >= 0) {
      if (beyond < 1) {
        for (int i = 0; i < 30; ++i) {
          const double mid = (last + beyond) / 2;
          (fits(mid) ? last : beyond) = mid;
        }
      }
      const double near = at(first), far = at(last);
      hint.changes.push_back({FitQuantity::Value, std::min(near, far), std::max(near, far)});
      const bool upwards = far > near;
      const std::string farText =
          last >= 0.999 ? "the mode " + Plain(m) : Limit(far, !upwards) + " (towards the mode " + Plain(m) + ")";
      // Every value just past v* fits.
      value = "put the value between " + (first <= kTried[0] ? Limit(flatValue, upwards) : Limit(near, upwards)) +
              " and " + farText;
    }
  }

  if (!percentCanMove) percent.clear();
  std::string advice = percent;
  if (!value.empty() && advice.empty())
    advice = static_cast<char>(std::toupper(value[0])) + value.substr(1);
  else if (!value.empty())
    advice += ", or " + value;
  hint.text = std::string(kNoBetaFit) + "\n\n" + why + " " + advice + ".";
  return hint;
}

std::string NoBetaFitText(const BetaStatement& statement) { return NoBetaFitHint(statement).text; }

std::optional<ModeEdgeBreach> ModeEdgeRule(const BetaStatement& s) {
  if (s.mode != 0 && s.mode != 1) return std::nullopt;
  const bool zero = s.mode == 0;
  const std::string mode = zero ? "0" : "1";
  const double flat = s.greater ? 1 - s.p1 : s.p1;  // the flat prior's certainty, which the rule compares with
  const double flatValue = s.greater ? 1 - s.conf : s.conf;
  // With its mode at 0 a prior is less sure than the flat one that x is
  // greater than a value and surer that it is less; at 1 the other way round.
  const bool priorIsSurer = zero != s.greater;
  const bool holds = priorIsSurer ? s.conf > flat : s.conf < flat;
  if (holds) return std::nullopt;
  // Moving the value towards the mode's end lets the statement hold.
  const bool raiseValue = !zero;
  std::string text =
      "With its mode at " + mode + ", a prior is " + (priorIsSurer ? "more" : "less") + " than " +
      Percent(flat, priorIsSurer) + " sure that x is " + Side(s.greater) + " than " + Plain(s.p1) + ": " +
      (priorIsSurer ? "raise the percent sure above " : "lower the percent sure below ") + Percent(flat, priorIsSurer) +
      ", or " + (raiseValue ? "raise the value above " : "lower the value below ") + Limit(flatValue, raiseValue) + ".";
  return ModeEdgeBreach{s.greater ? 2 : 1, text};
}

}  // namespace frontends
