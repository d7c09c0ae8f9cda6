#include "frontends/beta_fit_hint.h"

#include "frontends/number_text.h"

namespace frontends {

std::string NoBetaFitText(double conf, bool greater, double p1, double mode) {
  // How sure the flat prior is of the statement.
  const double flat = greater ? 1 - p1 : p1;
  std::string text(kNoBetaFit);
  text += "\n\n";
  if (conf <= flat) {
    const std::string side = greater ? "greater" : "less";
    text += "Even a flat prior is " + StandardText(RoundDecimals(flat * 100, 4)) + " % sure that the value is " + side +
            " than " + StandardText(p1) + ", and every prior with its mode at " + StandardText(mode) +
            " is surer. Raise the percent sure above " + StandardText(RoundDecimals(flat * 100, 4)) + ", or " +
            (greater ? "raise the percentile above " : "lower the percentile below ") +
            StandardText(RoundDecimals(greater ? 1 - conf : conf, 4)) + " (but not past the mode).";
  } else {
    text +=
        "The statement is surer than the most concentrated prior the search reaches. Lower the percent sure, "
        "or move the percentile further from the mode.";
  }
  return text;
}

}  // namespace frontends
