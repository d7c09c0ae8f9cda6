#pragma once
// Where a Korvex window sends the user next, and the anchors of the forms'
// sections in the help page "Korvex.html".

#include <functional>
#include <string_view>

namespace korvex {

inline constexpr std::string_view kStartHelpTopic = "start";
inline constexpr std::string_view kHerdPosteriorHelpTopic = "herd_posterior";
inline constexpr std::string_view kSampleSizeHelpTopic = "sample_size";

struct Navigation {
  std::function<void()> herdPosterior;
  std::function<void()> sampleSize;
  std::function<void()> start;
  std::function<void()> exit;
};

}  // namespace korvex
