#pragma once
// The worked examples of a program's help page, for the tests that compute
// them again with the program's own code, so the page cannot drift from what
// the program gives. A value of the page is the text of the element that
// carries its id: <span id="ss-n">191</span>.
#include <optional>
#include <string>
#include <string_view>

namespace platform::testing {

// The text of the element with id="`id`" up to the next tag, or nothing when
// the page has no such element.
inline std::optional<std::string> HelpValue(std::string_view page, std::string_view id) {
  const std::string attribute = "id=\"" + std::string(id) + "\"";
  const auto at = page.find(attribute);
  if (at == std::string_view::npos) return std::nullopt;
  const auto start = page.find('>', at);
  if (start == std::string_view::npos) return std::nullopt;
  const auto end = page.find('<', start);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(page.substr(start + 1, end - start - 1));
}

// True when the page has the anchor a Help button opens it at.
inline bool HasHelpAnchor(std::string_view page, std::string_view name) {
  return page.find("<a name=\"" + std::string(name) + "\"") != std::string_view::npos;
}

}  // namespace platform::testing
