// Small checks shared by the population and ordination tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/clipboard.h"
#include "quorbit/host_conversions.h"
#include "quorbit/library_state.h"
#include "quorbit/services.h"

namespace quorbit::testing_support {

// The result is a column [1..n, 1..1] of doubles within tol of `expected`.
inline ::testing::AssertionResult ColumnNear(const HostValue& result, const std::vector<double>& expected, double tol) {
  if (!result.IsArray() || result.AsArray().ElementType() != kVarDouble)
    return ::testing::AssertionFailure() << "not an array of doubles: " << result;
  const HostArray& a = result.AsArray();
  const auto n = static_cast<std::int32_t>(expected.size());
  if (a.Bound(1) != ArrayBound{1, n} || a.Bound(2) != ArrayBound{1, 1})
    return ::testing::AssertionFailure() << "shape " << result;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double got = a.Get(i, 1).AsDouble();
    if (!(std::fabs(got - expected[i - 1]) <= tol))
      return ::testing::AssertionFailure() << "cell " << i << ": " << got << " expected " << expected[i - 1];
  }
  return ::testing::AssertionSuccess();
}

// The one-cell result of a table put on the clipboard.
inline HostValue SavedToClipboard() {
  HostArray a = HostArray::HostValues(1, 1);
  a.Set(1, 1, HostValue::Text("Results saved to clipboard. Paste them somewhere in a worksheet"));
  return HostValue::Array(std::move(a));
}

// Sets the host's major version for the length of a test.
class HostVersion {
 public:
  explicit HostVersion(std::int32_t version) : saved_(Library.hostMajorVersion) { Library.hostMajorVersion = version; }
  ~HostVersion() { Library.hostMajorVersion = saved_; }
  HostVersion(const HostVersion&) = delete;
  HostVersion& operator=(const HostVersion&) = delete;

 private:
  std::int32_t saved_;
};

// The text holds `lines` lines, each ended by CR LF and holding `cells`
// TAB-ended cells, and begins with `head`.
inline ::testing::AssertionResult TabText(const std::string& text, std::size_t lines, std::size_t cells,
                                          const std::string& head) {
  if (text.rfind(head, 0) != 0) return ::testing::AssertionFailure() << "begins " << text.substr(0, 40);
  std::size_t count = 0;
  for (std::size_t start = 0; start < text.size(); ++count) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "line " << count + 1 << " has no CR LF";
    const std::string line = text.substr(start, end - start);
    const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
    if (tabs != cells || line.back() != '\t')
      return ::testing::AssertionFailure() << "line " << count + 1 << " has " << tabs << " cells: " << line;
    start = end + 2;
  }
  if (count != lines) return ::testing::AssertionFailure() << count << " lines";
  return ::testing::AssertionSuccess();
}

// A clipboard of the process installed for the length of a test.
class ClipboardProbe {
 public:
  ClipboardProbe() { Services().clipboard = &board_; }
  ~ClipboardProbe() { Services().clipboard = nullptr; }
  ClipboardProbe(const ClipboardProbe&) = delete;
  ClipboardProbe& operator=(const ClipboardProbe&) = delete;
  [[nodiscard]] std::string Text() { return board_.Text(); }

 private:
  platform::ui::MemoryClipboard board_;
};

}  // namespace quorbit::testing_support
