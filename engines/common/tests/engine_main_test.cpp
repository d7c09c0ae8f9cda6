#include "engines/engine_main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/engine_error.h"
#include "engines/testing/program_run.h"
#include "engines/testing/test_files.h"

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

// An output name that holds a named pipe, a link to a device or a directory
// is left as it is: replaced by a regular file, the pipe's reader would wait
// for ever and the link would become a file of its own.
TEST(WriteOutputFile, RefusesATargetThatIsNoRegularFile) {
  using testing::SpecialFile;
  const struct {
    SpecialFile kind;
    const char* problem;
  } kinds[] = {
      {SpecialFile::NamedPipe, "houtput.txt: is a named pipe, not a regular file, so it was left as it was"},
      {SpecialFile::DeviceLink, "houtput.txt: is a device, not a regular file, so it was left as it was"},
      {SpecialFile::Directory, "houtput.txt: is a directory, not a regular file, so it was left as it was"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.problem);
    ScratchFolder dir;
    const std::filesystem::path path = dir.Path() / "houtput.txt";
    testing::MakeSpecialFile(path, kind.kind);
    const auto type = std::filesystem::symlink_status(path).type();
    EXPECT_EQ(testing::ErrorText([&] { WriteOutputFile(path, "new\r\n"); }), kind.problem);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
    EXPECT_EQ(dir.Listing(), "houtput.txt\n");
  }
}

// The temporary files that killed runs left are removed by the next write of
// the same output: only regular files of this user named as that output's
// temporaries whose process has ended. A running writer's file, other names,
// links and (as the superuser can make them) other users' files stay.
TEST(WriteOutputFile, RemovesTheTemporariesThatEndedRunsLeft) {
  ScratchFolder dir;
  const std::string ended = std::to_string(testing::EndedProcessId());
  const std::string running = std::to_string(::getpid());
  const std::vector<std::string> removed = {".houtput.txt." + ended + ".0.tmp", ".houtput.txt." + ended + ".17.tmp"};
  std::vector<std::string> kept = {
      ".houtput.txt." + running + ".0.tmp",   // a writer that runs
      ".houtputf.txt." + ended + ".0.tmp",    // another output's
      ".houtput.txt." + ended + ".0.tmp.x",   // other names
      "houtput.txt." + ended + ".0.tmp",      //
      ".houtput.txt." + ended + ".tmp",       //
      ".houtput.txt.x" + ended + ".0.tmp",    //
      ".houtput.txt.-" + ended + ".0.tmp",    //
      ".houtput.txt." + ended + ".0x.tmp",    //
      ".houtput.txt." + ended + ".link.tmp",  // a link (below)
  };
  for (const std::string& name : removed) dir.Write(name, "part of an output");
  for (const std::string& name : kept) dir.Write(name, "another file");
  std::filesystem::remove(dir.Path() / kept.back());
  kept.back() = ".houtput.txt." + ended + ".9.tmp";
  std::filesystem::create_symlink("houtput.txt", dir.Path() / kept.back());
  if (::geteuid() == 0) {
    kept.push_back(".houtput.txt." + ended + ".1.tmp");
    dir.Write(kept.back(), "another user's file");
    ASSERT_EQ(::chown((dir.Path() / kept.back()).c_str(), 4242, 4242), 0);
  }
  WriteOutputFile(dir.Path() / "houtput.txt", "new\r\n");
  EXPECT_EQ(dir.Read("houtput.txt"), "new\r\n");
  for (const std::string& name : removed) EXPECT_FALSE(dir.Exists(name)) << name;
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::symlink_status(dir.Path() / name).type() != std::filesystem::file_type::not_found)
        << name;
  }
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
