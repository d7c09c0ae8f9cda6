/*
 * Tests the toolkit-independent parts of the UI services, with RecordingUi in place of real
 * windows. It covers filter parsing, finding and opening help files in a scratch folder,
 * executable and install-folder lookup, the wait-cursor guard, RecordingUi's own scripting, and
 * UiServices' default RunWithProgress. HelpFolder gives each test a fresh scratch folder. Its
 * Touch writes a placeholder file, since only a file's existence matters for the lookup.
 */
#include "platform/ui/ui_services.h"
#include "platform/testing/scratch_folder.h"
#include "platform/ui/install_layout.h"
#include "platform/ui/recording_ui.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace platform::ui;
using platform::ui::testing::RecordingUi;

namespace {

class HelpFolder : public ::testing::Test {
 protected:
  void Touch(const std::string& name) { scratch_.Write(name, "help"); }
  platform::testing::ScratchFolder scratch_{"ui-services-test"};
  // A reference into scratch_, which is declared first and so is built before it.
  const fs::path& folder_ = scratch_.Path();
};

}  // namespace

TEST(ParseFilter, SplitsPairsAndMapsEveryFileToStar) {
  struct Case {
    const char* filter;
    std::vector<FileFilter> expected;
  };
  // An empty filter gives no entries. "*.*" maps to "*". The description is kept as written,
  // parentheses and semicolons included. Patterns split on ';'. A trailing description with no
  // patterns ("Dangling") is dropped.
  const Case cases[] = {
      {"", {}},
      {"Text File|*.txt|All Files|*.*", {{"Text File", {"*.txt"}}, {"All Files", {"*"}}}},
      {"Data (*.txt;*.dat)|*.txt;*.dat", {{"Data (*.txt;*.dat)", {"*.txt", "*.dat"}}}},
      {"Text|*.txt|Dangling", {{"Text", {"*.txt"}}}},
  };
  for (const Case& c : cases) {
    const std::vector<FileFilter> got = ParseFilter(c.filter);
    ASSERT_EQ(got.size(), c.expected.size()) << c.filter;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].description, c.expected[i].description) << c.filter;
      EXPECT_EQ(got[i].patterns, c.expected[i].patterns) << c.filter;
    }
  }
}

TEST_F(HelpFolder, NoHelpFileShowsAMessageAndOpensNothing) {
  // An unrelated page in the folder still counts as no help for the program named.
  Touch("Other.html");
  RecordingUi ui;
  ShowHelp(ui, "Quintara", "idh_input", folder_);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "No help file is installed for Quintara.");
  EXPECT_EQ(ui.messages[0].caption, "Quintara");
  EXPECT_TRUE(ui.opened.empty());
}

TEST_F(HelpFolder, HtmlHelpOpensAtTheTopic) {
  Touch("Quintara.hlp");
  // With both .hlp and .html present, the .html file is chosen and opened at the topic.
  Touch("Quintara.html");  // preferred over the other formats
  RecordingUi ui;
  ShowHelp(ui, "Quintara", "idh_Analysis", folder_);
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0].file, folder_ / "Quintara.html");
  EXPECT_EQ(ui.opened[0].fragment, "idh_Analysis");
}

TEST_F(HelpFolder, OtherFormatsOpenAtTheStartAndAFailedOpenIsReported) {
  Touch("Korvex.pdf");
  RecordingUi ui;
  // A PDF opens without a fragment. The forced failure of the open yields exactly one message.
  ui.SetOpenDocumentResult(false);
  ShowHelp(ui, "Korvex", "anything", folder_);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0].file, folder_ / "Korvex.pdf");
  EXPECT_EQ(ui.opened[0].fragment, "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("could not be opened"), std::string::npos);
}

// An installed suite: programs in <prefix>/bin, help pages in
// <prefix>/share/surveillance-suite/help, for any prefix.
TEST_F(HelpFolder, InstalledHelpFolderIsTheFallbackBesideWins) {
  const fs::path bin = folder_ / "bin";
  const fs::path help = folder_ / "share" / "surveillance-suite" / "help";
  fs::create_directories(bin);
  fs::create_directories(help);
  scratch_.Write("share/surveillance-suite/help/Korvex.html", "help");
  // From bin, the help folder is the sibling share path and the engine folder is under lib. An
  // empty path gives an empty result.
  EXPECT_EQ(InstalledHelpDir(bin), help);
  EXPECT_EQ(InstalledEngineDir(bin), folder_ / "lib" / "surveillance-suite");
  EXPECT_EQ(InstalledHelpDir(fs::path{}), fs::path{});

  RecordingUi ui;
  ShowHelp(ui, "Korvex", "idh_priors", bin);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0].file, help / "Korvex.html");
  EXPECT_EQ(ui.opened[0].fragment, "idh_priors");

  // Once a page exists beside the program, it wins over the installed help folder; the same
  // recorder now holds two opens.
  scratch_.Write("bin/Korvex.html", "help");
  ShowHelp(ui, "Korvex", "idh_priors", bin);
  ASSERT_EQ(ui.opened.size(), 2u);
  EXPECT_EQ(ui.opened[1].file, bin / "Korvex.html");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(ExecutableDir, IsTheFolderOfThisTestProgram) {
  const fs::path dir = ExecutableDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(fs::is_directory(dir));
  // An empty folder finds no help file.
  EXPECT_EQ(FindHelpFile(fs::path{}, "Quintara"), std::nullopt);
}

TEST(WaitCursor, IsRestoredWhenTheGuardedWorkThrows) {
  RecordingUi ui;
  try {
    WaitCursor outer(ui);
    WaitCursor inner(ui);
    // Each guard adds one level. Unwinding after the throw ends both.
    EXPECT_EQ(ui.waitCursorDepth, 2);
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(ui.waitCursorDepth, 0);
  // Two Begin calls were made; End never lowers this count.
  EXPECT_EQ(ui.waitCursorShown, 2);
}

TEST(RecordingUi, AnswersFromTheScriptThenWithDefaults) {
  RecordingUi ui;
  // One scripted No is used by the first question. The second question gets the first button, Yes,
  // and the third gets its named default, No.
  ui.AnswerNextMessage(Answer::No);
  ui.ChooseNextSaveFile("/tmp/table.txt");
  EXPECT_FALSE(ui.AskYesNo("Continue?", "Quintara"));
  EXPECT_TRUE(ui.AskYesNo("Continue?", "Quintara"));              // unscripted: first button
  EXPECT_FALSE(ui.AskYesNo("Convert?", "Quintara", Answer::No));  // unscripted: the default named
  // Index 2 is the "Convert?" question; its offered default is kept in the record.
  EXPECT_EQ(ui.messages[2].defaultButton, Answer::No);
  EXPECT_EQ(ui.MessageBox("Invalid input", "Error", Icon::Error, Buttons::Ok), Answer::Ok);
  EXPECT_EQ(ui.messages[0].icon, Icon::Question);
  EXPECT_EQ(ui.messages[0].buttons, Buttons::YesNo);

  SaveFileRequest request{"Save Table As", "Text File|*.txt|All Files|*.*", "txt", true, ""};
  // One scripted name serves the first call; the second finds the queue empty and gets nullopt.
  EXPECT_EQ(ui.SaveFileName(request), "/tmp/table.txt");
  EXPECT_EQ(ui.SaveFileName(request), std::nullopt);  // unscripted: cancelled
  EXPECT_EQ(ui.OpenFileName({"Open", "", ""}), std::nullopt);
  ASSERT_EQ(ui.saveRequests.size(), 2u);
  EXPECT_EQ(ui.saveRequests[0].caption, "Save Table As");
  // Texts come back in call order, the Ok box included.
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Continue?", "Continue?", "Convert?", "Invalid input"}));
}

// A question whose Yes changes what the user typed: Return (the recorder's
// unscripted answer) keeps it.
TEST(RecordingUi, QuestionsWithDefaultNoAnswerNoUnlessScripted) {
  RecordingUi ui;
  // Unscripted, the named default No answers; a scripted Yes then overrides it.
  EXPECT_FALSE(ui.AskYesNo("Change it?", "Program", Answer::No));
  ui.AnswerNextMessage(Answer::Yes);
  EXPECT_TRUE(ui.AskYesNo("Change it?", "Program", Answer::No));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].defaultButton, Answer::No);
  EXPECT_EQ(ui.messages[0].buttons, Buttons::YesNo);
  EXPECT_EQ(ui.messages[0].answer, Answer::No);
}

// Work run with progress: here and now; the recorder keeps its reports, cancels
// it when scripted, and runs the update after each report and at the end, also
// after a failure.
TEST(RecordingUi, RunsWorkWithProgressAndCancelsItWhenScripted) {
  RecordingUi ui;
  int updates = 0;
  // Cancellation is checked before each report. With a threshold of 2, reports 0 and 1 are
  // recorded and the third check throws. Updates: 5 reports plus 1 at the end give 6, then 2
  // reports plus 1 after the throw give 9.
  const auto work = [](platform::Progress& progress) {
    for (int step = 0; step < 5; ++step) {
      platform::ThrowIfCancelled(&progress);
      progress.Report(step, 5, "step " + std::to_string(step));
    }
  };
  ui.RunWithProgress("Counting", work, [&] { ++updates; });
  ASSERT_EQ(ui.progressRuns.size(), 1u);
  EXPECT_EQ(ui.progressRuns[0].caption, "Counting");
  EXPECT_EQ(ui.progressRuns[0].reports.size(), 5u);
  EXPECT_EQ(ui.progressRuns[0].reports[2], "2/5 step 2");
  EXPECT_FALSE(ui.progressRuns[0].cancelled);
  EXPECT_EQ(updates, 6);

  ui.CancelNextRunAfter(2);
  EXPECT_THROW(ui.RunWithProgress("Counting", work, [&] { ++updates; }), platform::Cancelled);
  EXPECT_EQ(ui.progressRuns[1].reports.size(), 2u);
  EXPECT_TRUE(ui.progressRuns[1].cancelled);
  EXPECT_EQ(updates, 9);
  // No update is passed here.
  ui.RunWithProgress("Counting", work);  // the script was for one run
  EXPECT_FALSE(ui.progressRuns[2].cancelled);
}

// Without a window the work runs here and now, never cancelled.
TEST(UiServices, RunsWorkWithProgressHereAndNowByDefault) {
  // Only the pure virtuals are overridden, so RunWithProgress is UiServices' own.
  struct Minimal : UiServices {
    Answer MessageBox(std::string_view, std::string_view, Icon, Buttons) override { return Answer::Ok; }
    std::optional<std::string> SaveFileName(const SaveFileRequest&) override { return std::nullopt; }
    std::optional<std::string> OpenFileName(const OpenFileRequest&) override { return std::nullopt; }
    bool OpenDocument(const fs::path&, std::string_view) override { return false; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
  } ui;
  bool cancelled = true;
  int updates = 0;
  ui.RunWithProgress(
      "Work", [&](platform::Progress& progress) { cancelled = progress.CancelRequested(); }, [&] { ++updates; });
  EXPECT_FALSE(cancelled);
  // One update after the work ends. The throwing run still updates, so the count reaches 2.
  EXPECT_EQ(updates, 1);
  EXPECT_THROW(ui.RunWithProgress(
                   "Work", [](platform::Progress&) { throw std::runtime_error("failed"); }, [&] { ++updates; }),
               std::runtime_error);
  EXPECT_EQ(updates, 2);
}
