#include "main_window_state.h"

#include <calc/calculation_state.h>

namespace quintara {

std::optional<int> DiseasedForCalculation(bool diseased_option, std::string_view prevalence_text, int population,
                                          int diseased_value) {
  if (diseased_option) return diseased_value;
  return calc::DiseasedCountFromPrevalence(population, prevalence_text);
}

}  // namespace quintara
