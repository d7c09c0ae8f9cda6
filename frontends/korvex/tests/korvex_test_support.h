#pragma once
// Test fixture of Korvex's handlers: a fresh current directory per test, a
// recording message interface and a stand-in engine runner that records each
// run with the input file it found and writes a canned output file.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontends/engine_run.h"
#include "korvex/fields.h"
#include "korvex/herd_posterior_form.h"
#include "korvex/sample_size_form.h"
#include "platform/testing/scratch_folder.h"
#include "platform/ui/recording_ui.h"

namespace korvex::testing {

// True when `engine` is built beside the test program (the build's bin
// folder), where the real runs find it.
inline bool Built(const char* engine) {
  return frontends::FindEngine(engine, platform::ui::ExecutableDir()).has_value();
}

// Skips a test whose engine is not built yet.
#define NEED(engine) \
  if (!::korvex::testing::Built(engine)) GTEST_SKIP() << engine << " is not built beside the tests"

using platform::testing::ReadFile;
using platform::testing::WriteFile;

// One 45-character sample-size record and its CR LF.
inline std::string Record(int n, int x, double prob) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "      %5d          %6d          %8.5f\r\n", n, x, prob);
  return buf;
}

// One refusal: the program's own message, then (for a field's range) the
// sentence naming the field and what it accepts.
inline void ExpectRefusal(const std::vector<std::string>& messages, const std::string& message) {
  ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(messages[0].substr(0, message.size()), message);
  if (messages[0].size() > message.size()) {
    EXPECT_EQ(messages[0].substr(message.size(), 2), "\n\n");
  }
}

// A form as it opens with two fields of the sensitivity and specificity
// rows typed: `texts` holds sensitivity's `first` and `second`, then
// specificity's.
template <class Form>
Form OpenedWith(TextField PriorRow::*first, TextField PriorRow::*second, const std::array<const char*, 4>& texts) {
  Form f;
  f.Activate();
  for (std::size_t row = 0; row < 2; ++row) {
    (f.rows[row].*first).text = texts[2 * row];
    (f.rows[row].*second).text = texts[2 * row + 1];
  }
  return f;
}

// A form as it opens with the priors the runs here start from: sensitivity
// Beta(20, 2), specificity Beta(50, 1).
template <class Form>
Form FormWithTestPriors() {
  return OpenedWith<Form>(&PriorRow::shapeA, &PriorRow::shapeB, {"20", "2", "50", "1"});
}

// The herd-posterior form with those priors and the data n = 10, x = 1,
// prev0 0.1.
inline HerdPosteriorForm HerdPosteriorTestForm() {
  auto f = FormWithTestPriors<HerdPosteriorForm>();
  f.designPrevalence.text = "0.1";
  f.reactors.text = "1";
  f.sampleSize.text = "10";
  return f;
}

// The sample-size form with those priors and the true prevalence as a
// singleton value.
inline SampleSizeForm SampleSizeTestForm(const char* truePrevalence) {
  auto f = FormWithTestPriors<SampleSizeForm>();
  f.rows[2].shapeA.text = truePrevalence;
  return f;
}

struct EngineRun {
  std::string engine;
  std::map<std::string, std::string> files;  // every *.txt file present when it ran
};

class KorvexTest : public ::testing::Test {
 protected:
  // The stand-in engine: records the run, then writes `output` (file name to
  // text) and returns `exitCode`.
  void Engine(std::map<std::string, std::string> output, int exitCode = 0) {
    outputs_.assign(1, std::move(output));
    exitCode_ = exitCode;
  }
  // Successive runs write successive outputs (the last one repeats).
  void Engines(std::vector<std::map<std::string, std::string>> outputs) {
    outputs_.assign(outputs.begin(), outputs.end());
    exitCode_ = 0;
  }

  std::vector<std::string> Messages() const { return ui_.MessageTexts(); }

  platform::ui::testing::RecordingUi ui_;
  std::vector<EngineRun> runs_;
  std::function<void()> duringRun_;  // called while the engine "runs"
  Services services_{ui_, frontends::kKorvex, [this](std::string_view engine) -> frontends::EngineOutcome {
                       EngineRun run{std::string(engine), {}};
                       for (const auto& e : std::filesystem::directory_iterator("."))
                         run.files[e.path().filename().string()] = ReadFile(e.path());
                       runs_.push_back(std::move(run));
                       if (duringRun_) duringRun_();
                       if (std::exchange(cancelNext_, false)) {
                         frontends::EngineOutcome cancelled;
                         cancelled.end = frontends::EngineOutcome::End::Cancelled;
                         return cancelled;
                       }
                       if (!outputs_.empty()) {
                         for (const auto& [name, text] : outputs_.front()) WriteFile(name, text);
                         if (outputs_.size() > 1) outputs_.pop_front();
                       }
                       return exitCode_;
                     }};
  // The next run ends as if the user pressed Cancel.
  void CancelNextRun() { cancelNext_ = true; }

 private:
  platform::testing::ScratchFolder dir_{"korvex"};
  platform::testing::WorkingDirectory cwd_{dir_.Path()};
  std::deque<std::map<std::string, std::string>> outputs_;
  int exitCode_ = 0;
  bool cancelNext_ = false;
};

}  // namespace korvex::testing
