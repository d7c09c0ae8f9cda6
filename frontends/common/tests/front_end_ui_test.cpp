/*
 * Checks the messages a front-end shows. The caption and icon depend on the program constant
 * passed in. Help opens the file named after the caption beside the program, or shows a message if
 * there is none. A job that runs an engine through the Services runner reports a non-zero exit as
 * one message, and on success hands the output file to a reader callback.
 */
#include "frontends/front_end_ui.h"

#include <gtest/gtest.h>

#include "platform/ui/recording_ui.h"
#include "test_support.h"

namespace frontends {
namespace {

using platform::ui::Icon;
using platform::ui::testing::RecordingUi;
using testing::ScratchFolder;
using testing::WorkingDirectory;
using testing::WriteFile;

TEST(FrontEndUi, MessagesCarryTheProgramsCaptionAndIcon) {
  RecordingUi ui;
  ShowMessage(ui, kKorvex, "Please enter valid P1!");
  ShowMessage(ui, kGlimmora, "Please enter valid parameter a.");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].caption, "Korvex");
  // Korvex messages carry no icon, while Glimmora messages carry the warning icon.
  EXPECT_EQ(ui.messages[0].icon, Icon::None);
  EXPECT_EQ(ui.messages[1].caption, "Glimmora");
  EXPECT_EQ(ui.messages[1].icon, Icon::Warning);
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Please enter valid P1!", "Please enter valid parameter a."}));
}

TEST(FrontEndUi, HelpOpensTheFileBesideTheProgramOrSaysNoneIsInstalled) {
  ScratchFolder folder;
  RecordingUi ui;
  // The folder has no help file, so nothing is opened and one message shows instead.
  ShowHelp(ui, kGlimmora, "glimmora", folder.Path());
  EXPECT_TRUE(ui.opened.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].caption, "Glimmora");

  // The help file takes the program's caption, Korvex.chm, whatever topic is asked for.
  WriteFile(folder.Path() / "Korvex.chm", "help");
  ui.Clear();
  ShowHelp(ui, kKorvex, "start", folder.Path());
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0].file, folder.Path() / "Korvex.chm");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(FrontEndUi, FailedRunShowsOneMessageNamingTheEngine) {
  ScratchFolder work;
  WorkingDirectory cd(work.Path());
  RecordingUi ui;
  const EngineJob job{"kiv2", "bhinput.txt", " 0     1 \r\n", "bhoutput.txt"};
  // The runner returns 3 without starting any process, and that exit code alone makes RunJob fail.
  EXPECT_FALSE(RunJob(Services{ui, kKorvex, [](std::string_view) { return 3; }}, job, {}));
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"The engine kiv2 failed with exit code 3."});
  EXPECT_EQ(ui.messages[0].caption, "Korvex");

  ui.Clear();
  // Writes the output file as an engine would, so the reader sees " .5" and reads it as 0.5.
  const auto writeOutput = [](std::string_view) {
    WriteFile("bhoutput.txt", " .5 .1 .2 .3\r\n");
    return 0;
  };
  double first = 0;
  EXPECT_TRUE(RunJob(Services{ui, kKorvex, writeOutput}, job, [&](DataReader& r) { first = r.ReadDouble(); }));
  EXPECT_EQ(first, 0.5);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace frontends
