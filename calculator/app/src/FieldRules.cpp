/*
 * Turns a prevalence percent into a diseased count and back: a population of 150 at "2.5" gives
 * 3.75, rounded to 4, while 100 at "2.5" gives exactly 2.5, rounded to the even 2.
 */
#include "FieldRules.h"

#include <calc/NumberText.h>

namespace quintara {

std::optional<int> DiseasedFromPrevalence(std::string_view prevalence_text, int population) {
    const std::optional<double> prevalence = calc::ParseNumber(prevalence_text);
    if (!prevalence || *prevalence < 0 || *prevalence > 100) return std::nullopt;
    return static_cast<int>(calc::RoundHalfEven(population * *prevalence / 100.0));
}

std::optional<std::string> PrevalenceTextFromDiseased(int diseased, int population) {
    if (population < 1) return std::nullopt;
    return calc::FixedText(100.0 * diseased / population, 0, 3);
}

std::optional<int> DiseasedForCalculation(bool diseased_option, std::string_view prevalence_text,
                                          int population, int diseased_value) {
    // With the diseased option, the spin value is taken as it stands, without a check.
    if (diseased_option) return diseased_value;
    return DiseasedFromPrevalence(prevalence_text, population);
}

}  // namespace quintara
