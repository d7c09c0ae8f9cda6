// The examples of the engines' files in the user guide (docs/user-guide.md),
// run as a user would run them: each input the guide shows is written into an
// empty folder as it stands, the engine it names runs there with
// ENGINE_SEED=1, and the output file must hold the lines the guide shows
// ("..." in the guide stands for lines left out). A change of an engine that
// alters an example fails here until the guide says what the engine gives.
//
// The guide marks each block with an HTML comment on the line before it:
//   <!-- example: kiv2 reads bhinput.txt -->     the input of a run
//   <!-- example: kiv2 writes bhoutput.txt -->   an output of that run
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engines/testing/program_run.h"
#include "platform/testing/scratch_folder.h"

namespace {

using engines::testing::ProgramOptions;
using engines::testing::ProgramResult;
using engines::testing::RunProgram;
using platform::testing::ReadFile;
using platform::testing::ScratchFolder;

const std::map<std::string, std::string>& Programs() {
  static const std::map<std::string, std::string> kPrograms = {
      {"tovrel4", TOVREL4_PROGRAM},   {"tovrel4a", TOVREL4A_PROGRAM}, {"mastik1", MASTIK1_PROGRAM},
      {"mastik1a", MASTIK1A_PROGRAM}, {"wendo1", WENDO1_PROGRAM},     {"kiv2", KIV2_PROGRAM},
      {"QKV2", QKV2_PROGRAM},         {"ZWG2", ZWG2_PROGRAM},
  };
  return kPrograms;
}

struct Block {
  std::string file;
  std::vector<std::string> lines;
};

// One run of the guide: the engine, its input and the outputs shown.
struct Example {
  int line = 0;  // of the guide, where the input is marked
  std::string engine;
  Block input;
  std::vector<Block> outputs;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The words of a marker line, "<!-- example: kiv2 reads bhinput.txt -->":
// the engine, "reads" or "writes", the file; nothing when the line is none.
std::optional<std::array<std::string, 3>> MarkerWords(const std::string& line) {
  constexpr std::string_view kOpen = "<!-- example: ", kClose = " -->";
  if (!line.starts_with(kOpen) || !line.ends_with(kClose)) return std::nullopt;
  std::istringstream words(line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size()));
  std::array<std::string, 3> w;
  std::string more;
  if (!(words >> w[0] >> w[1] >> w[2]) || (words >> more) || (w[1] != "reads" && w[1] != "writes")) return std::nullopt;
  return w;
}

// The marked blocks of the guide, in order. A marker that does not parse, or
// that no fenced block follows, fails the test.
std::vector<Example> ReadExamples(const std::vector<std::string>& guide) {
  std::vector<Example> examples;
  for (std::size_t i = 0; i < guide.size(); ++i) {
    if (guide[i].find("<!-- example") == std::string::npos) continue;
    const auto marker = MarkerWords(guide[i]);
    if (!marker) {
      ADD_FAILURE() << "line " << i + 1 << ": a marker the test cannot read: " << guide[i];
      continue;
    }
    const auto& [engine, verb, file] = *marker;
    Block block{file, {}};
    if (i + 1 >= guide.size() || guide[i + 1].rfind("```", 0) != 0) {
      ADD_FAILURE() << "line " << i + 1 << ": no block follows the marker";
      continue;
    }
    std::size_t j = i + 2;
    for (; j < guide.size() && guide[j].rfind("```", 0) != 0; ++j) block.lines.push_back(guide[j]);
    if (verb == "reads") {
      examples.push_back({static_cast<int>(i + 1), engine, block, {}});
    } else if (examples.empty() || examples.back().engine != engine) {
      ADD_FAILURE() << "line " << i + 1 << ": an output of " << engine << " without its input before it";
    } else {
      examples.back().outputs.push_back(block);
    }
    i = j;
  }
  return examples;
}

// Whether `lines` are `shown`, where a shown "..." stands for any number of
// lines (none too).
bool Matches(const std::vector<std::string>& shown, std::size_t s, const std::vector<std::string>& lines,
             std::size_t l) {
  if (s == shown.size()) return l == lines.size();
  if (shown[s] == "...") {
    for (std::size_t k = l; k <= lines.size(); ++k)
      if (Matches(shown, s + 1, lines, k)) return true;
    return false;
  }
  return l < lines.size() && lines[l] == shown[s] && Matches(shown, s + 1, lines, l + 1);
}

// At most `most` of `lines` for a message: the last ones where the guide
// leaves out the lines before those it shows, else the first ones.
std::string Excerpt(const std::vector<std::string>& lines, bool last, std::size_t most = 12) {
  const std::size_t n = std::min(most, lines.size());
  const std::size_t from = last ? lines.size() - n : 0;
  std::string text = last && from > 0 ? "(" + std::to_string(from) + " lines before)\n" : "";
  for (std::size_t i = from; i < from + n; ++i) text += lines[i] + "\n";
  if (!last && n < lines.size()) text += "(" + std::to_string(lines.size() - n) + " lines more)\n";
  return text;
}

TEST(UserGuideExamples, EveryEngineWritesWhatTheGuideShows) {
  const std::vector<Example> examples = ReadExamples(Lines(ReadFile(USER_GUIDE_FILE)));
  ASSERT_FALSE(examples.empty()) << "no marked example in " << USER_GUIDE_FILE;
  for (const Example& e : examples) {
    SCOPED_TRACE("the example of " + e.engine + " at line " + std::to_string(e.line) + " of the guide");
    const auto program = Programs().find(e.engine);
    ASSERT_NE(program, Programs().end()) << "no engine " << e.engine;
    EXPECT_FALSE(e.outputs.empty()) << "the guide shows no output of this run";
    ScratchFolder folder;
    // As typed by hand: the lines as the guide shows them, each ended by LF.
    std::string input;
    for (const std::string& line : e.input.lines) input += line + "\n";
    folder.Write(e.input.file, input);
    ProgramOptions options;
    options.seed = "1";
    options.timeLimitSeconds = 120;
    const ProgramResult run = RunProgram(program->second, folder.Path(), options);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    for (const Block& output : e.outputs) {
      ASSERT_TRUE(folder.Exists(output.file)) << output.file << " was not written:\n" << folder.Listing();
      const std::string bytes = folder.Read(output.file);
      const std::vector<std::string> lines = Lines(bytes);
      const bool tail = !output.lines.empty() && output.lines.front() == "...";
      EXPECT_TRUE(Matches(output.lines, 0, lines, 0)) << output.file << " holds\n"
                                                      << Excerpt(lines, tail) << "where the guide shows\n"
                                                      << Excerpt(output.lines, false, output.lines.size());
      // Every record ends with CR LF, as the guide says.
      std::size_t crLf = 0;
      for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++crLf;
      EXPECT_EQ(crLf, lines.size()) << output.file << " has records that do not end with CR LF";
    }
  }
}

}  // namespace
