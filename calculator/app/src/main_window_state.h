#pragma once
// The number of diseased units a calculation uses, from a tab's fields as they
// stand at the click (never a value left from an earlier synchronisation).

#include <optional>
#include <string_view>

namespace quintara {

// With the diseased option, the diseased spin edit; otherwise the
// prevalence-left rule applied to the prevalence text; nothing when that text
// is not a valid prevalence.
std::optional<int> DiseasedForCalculation(bool diseased_option, std::string_view prevalence_text, int population,
                                          int diseased_value);

}  // namespace quintara
