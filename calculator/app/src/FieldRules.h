#pragma once
// The rules by which the calculator's three calculation tabs keep their
// prevalence and number-of-diseased fields in step. Plain functions of the
// field values, so they are tested without windows.

#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// Prevalence left: the number of diseased units at `prevalence_text` percent
// of `population`, Round(population x prevalence / 100) with halves to even;
// nothing when the text is not a number in [0, 100] ("Invalid prevalence").
std::optional<int> DiseasedFromPrevalence(std::string_view prevalence_text, int population);

// Diseased count changed: the prevalence 100 x D / population in percent with
// three decimals ("2.500"); nothing when the population is below 1, where no
// prevalence follows from D.
std::optional<std::string> PrevalenceTextFromDiseased(int diseased, int population);

// The number of diseased units a calculation uses, from a tab's fields as they
// stand: the diseased spin edit with the diseased option, else the prevalence
// rule above; nothing when the prevalence text is not valid.
std::optional<int> DiseasedForCalculation(bool diseased_option, std::string_view prevalence_text,
                                          int population, int diseased_value);

}  // namespace quintara
