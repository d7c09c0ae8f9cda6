#pragma once
// Test fixture of Glimmora's handlers: a fresh current directory per test, a
// recording message interface and a stand-in QKV2 that records the input file
// it found and writes a canned "QKVoput.txt".

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "glimmora/form.h"
#include "platform/ui/recording_ui.h"
#include "test_support.h"

namespace glimmora::testing {

// The shapes record as QKV2 writes it (F20.12, 5X, F20.12) and CR LF.
inline std::string ShapesRecord(double a, double b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%20.12f     %20.12f\r\n", a, b);
  return buf;
}

// One table row (F20.4, 5X, F20.12, 5X, F20.12) with the density as given.
inline std::string TableRow(double x, const std::string& density, double quantile) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%20.4f     %20s     %20.12f\r\n", x, density.c_str(), quantile);
  return buf;
}

inline std::string Fixed12(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12f", v);
  return buf;
}

// A whole output file for shapes a, b with `rows` table rows: density
// 1 + x, quantile x squared (so each row's value tells which row was read).
inline std::string QkvOutputText(double a, double b, int rows = kTableRows) {
  std::string text = ShapesRecord(a, b);
  for (int i = 0; i < rows; ++i) {
    const double x = i / 200.0;
    text += TableRow(x, Fixed12(1 + x), x * x);
  }
  return text;
}

inline const std::string kFailedFit = "       -1            -1\r\n";

class GlimmoraTest : public ::testing::Test {
 protected:
  // The stand-in engine writes `output` (nothing when empty) and returns
  // `exitCode`.
  void Engine(std::optional<std::string> output, int exitCode = 0) {
    output_ = std::move(output);
    exitCode_ = exitCode;
  }

  std::vector<std::string> Messages() const { return ui_.MessageTexts(); }
  std::string Input() const { return frontends::testing::ReadFile(kQkvInput); }

  frontends::testing::ScratchFolder dir_;
  frontends::testing::WorkingDirectory cwd_{dir_.Path()};
  platform::ui::testing::RecordingUi ui_;
  std::vector<std::string> runs_;    // engine names, in order
  std::vector<std::string> inputs_;  // "QKVinput.txt" as each run found it
  Services services_{ui_, frontends::kGlimmora, [this](std::string_view engine) {
                       runs_.emplace_back(engine);
                       inputs_.push_back(frontends::testing::ReadFile(kQkvInput));
                       if (output_) frontends::testing::WriteFile(kQkvOutput, *output_);
                       return exitCode_;
                     }};

 private:
  std::optional<std::string> output_;
  int exitCode_ = 0;
};

}  // namespace glimmora::testing
