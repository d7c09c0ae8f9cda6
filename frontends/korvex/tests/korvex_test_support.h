#pragma once
// Test fixture of Korvex's handlers: a fresh current directory per test, a
// recording message interface and a stand-in engine runner that records each
// run with the input file it found and writes a canned output file.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "korvex/fields.h"
#include "platform/ui/recording_ui.h"

namespace korvex::testing {

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void Spit(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// One 45-character sample-size record and its CR LF.
inline std::string Record(int n, int x, double prob) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "      %5d          %6d          %8.5f\r\n", n, x, prob);
  return buf;
}

struct EngineRun {
  std::string engine;
  std::map<std::string, std::string> files;  // every *.txt file present when it ran
};

class KorvexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("korvex-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // The stand-in engine: records the run, then writes `output` (file name to
  // text) and returns `exit_code`.
  void Engine(std::map<std::string, std::string> output, int exit_code = 0) {
    outputs_.assign(1, std::move(output));
    exit_code_ = exit_code;
  }
  // Successive runs write successive outputs (the last one repeats).
  void Engines(std::vector<std::map<std::string, std::string>> outputs) {
    outputs_.assign(outputs.begin(), outputs.end());
    exit_code_ = 0;
  }

  std::vector<std::string> Messages() const { return ui.message_texts(); }

  platform::ui::testing::RecordingUi ui;
  std::vector<EngineRun> runs;
  std::function<void()> during_run;  // called while the engine "runs"
  Services services{ui, frontends::kKorvex, [this](std::string_view engine) {
                      EngineRun run{std::string(engine), {}};
                      for (const auto& e : std::filesystem::directory_iterator("."))
                        run.files[e.path().filename().string()] = Slurp(e.path());
                      runs.push_back(std::move(run));
                      if (during_run) during_run();
                      if (!outputs_.empty()) {
                        for (const auto& [name, text] : outputs_.front()) Spit(name, text);
                        if (outputs_.size() > 1) outputs_.pop_front();
                      }
                      return exit_code_;
                    }};

 private:
  std::filesystem::path dir_, old_;
  std::deque<std::map<std::string, std::string>> outputs_;
  int exit_code_ = 0;
};

}  // namespace korvex::testing
