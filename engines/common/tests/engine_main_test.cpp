#include "engines/engine_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engines/engine_error.h"
#include "engines/testing/program_run.h"

namespace engines {
namespace {

using platform::testing::ScratchFolder;

TEST(WriteOutputFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
  ScratchFolder dir;
  dir.Write("houtput.txt", "an older, much longer output file\r\n");
  WriteOutputFile(dir.Path() / "houtput.txt", "new\r\n");
  EXPECT_EQ(dir.Read("houtput.txt"), "new\r\n");
  EXPECT_EQ(dir.Listing(), "houtput.txt\n");
}

TEST(WriteOutputFile, UnwritableDirectoryIsAnErrorNamingTheFile) {
  try {
    WriteOutputFile("/nonexistent-dir/houtput.txt", "x");
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "houtput.txt: cannot be written (No such file or directory)");
  }
}

TEST(WriteOutputFile, KeepsTheModeAndRefusesAReadOnlyFile) {
  ScratchFolder dir;
  dir.Write("boutput.txt", "old\r\n");
  const std::filesystem::path path = dir.Path() / "boutput.txt";
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  WriteOutputFile(path, "new\r\n");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.Read("boutput.txt"), "new\r\n");

  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  try {
    WriteOutputFile(path, "newer\r\n");
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(std::string(e.what()), "boutput.txt: is read-only (no write permission), so it was left as it was");
  }
  EXPECT_EQ(dir.Read("boutput.txt"), "new\r\n");
  EXPECT_EQ(dir.Listing(), "boutput.txt\n");
}

// Text from a file made fit for one terminal line: the quoted-item limit of
// the reader's messages, UTF-8 kept where it is well formed and shows, every
// other byte escaped so that nothing invisible hides in a quote.
TEST(PrintableText, EscapesInvisibleCharactersAndBrokenUtf8AndCutsLongText) {
  const struct {
    const char* name;
    std::string text;
    std::size_t most;
    std::string shown;
  } cases[] = {
      {"plain", "0.95", 40, "0.95"},
      {"line breaks and tabs become blanks", "a\tb\r\nc", 40, "a b  c"},
      {"C0, DEL and escape sequences", std::string("\x00\x1b[2J\x7f", 6), 40, R"(\x00\x1B[2J\x7F)"},
      {"C1 control U+009B", "x\xc2\x9by", 40, R"(x\xC2\x9By)"},
      {"bidirectional override U+202E and line separator U+2028",
       "a\xe2\x80\xae"
       "b\xe2\x80\xa8",
       40, R"(a\xE2\x80\xAEb\xE2\x80\xA8)"},
      {"byte-order mark U+FEFF",
       "\xef\xbb\xbf"
       "0",
       40, R"(\xEF\xBB\xBF0)"},
      {"no-break space, zero-width space, soft hyphen",
       "1\xc2\xa0"
       "5\xe2\x80\x8b"
       "6\xc2\xad",
       40, R"(1\xC2\xA05\xE2\x80\x8B6\xC2\xAD)"},
      {"well-formed UTF-8 kept", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x84", 40,
       "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x84"},
      {"stray and truncated bytes",
       "\xff\xfe\x80"
       "a\xc3",
       40, R"(\xFF\xFE\x80a\xC3)"},
      {"overlong slash and surrogate", "\xc0\xaf\xed\xa0\x80", 40, R"(\xC0\xAF\xED\xA0\x80)"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 40, R"(\xF4\x90\x80\x80)"},
      {"cut after most characters", std::string(45, 'x'), 40, std::string(40, 'x') + "..."},
      {"exactly most characters", std::string(40, 'x'), 40, std::string(40, 'x')},
      {"cut counts characters, not bytes", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},
      {"an escaped character counts once",
       "\xef\xbb\xbf\xef\xbb\xbf"
       "1",
       2, R"(\xEF\xBB\xBF\xEF\xBB\xBF...)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintableText(c.text, c.most), c.shown);
    // The message line passes a quote through once more: it stays as it is.
    EXPECT_EQ(PrintableText(c.shown, 1000), c.shown);
  }
}

TEST(RunEngine, FailureLeavesTheOutputUntouchedAndReturnsNonZero) {
  ScratchFolder dir;
  dir.Write("houtput.txt", "previous result\r\n");
  ::testing::internal::CaptureStderr();
  const int status = RunEngine("tovrel4", [&] { throw FileError("hinput.txt", "line 2: \"x\" is not a number"); });
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(message, "tovrel4: hinput.txt: line 2: \"x\" is not a number\n");
  EXPECT_EQ(dir.Read("houtput.txt"), "previous result\r\n");
}

TEST(RunEngine, EveryKindOfFailureGivesOneLine) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunEngine("e", [] { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(RunEngine("e", [] { throw std::runtime_error("two\nlines"); }), 1);
  EXPECT_EQ(RunEngine("e", [] { throw 3; }), 1);
  EXPECT_EQ(RunEngine("e", [] {}), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "e: not enough memory for this input\ne: two lines\ne: unexpected failure\n");
}

}  // namespace
}  // namespace engines
