// Korvex's windows driven offscreen through their controls, with a recording
// message interface and a stand-in engine runner.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <csignal>
#include <filesystem>

#include <signal.h>

#include "control_steps.h"
#include "frontends/engine_progress_dialog.h"
#include "herd_posterior_window.h"
#include "korvex_program.h"
#include "korvex_test_support.h"
#include "platform/ui/list_font.h"
#include "platform/ui/qt_test_support.h"
#include "platform/ui/qt_ui_services.h"
#include "progress_run_support.h"
#include "sample_size_window.h"
#include "start_window.h"
#include "test_support.h"
#include "window_pictures.h"

namespace korvex {
namespace {

using testing::KorvexTest;
using testing::Record;

using frontends::testing::Click;
using frontends::testing::Find;
using frontends::testing::Text;
using frontends::testing::Type;

// Drives Korvex's start, herd-posterior and sample-size windows offscreen by finding controls by
// object name, typing, clicking and pressing keys, then checks field texts, enabling, focus, tabs,
// recorded messages and the files and engine names of the recorded runs. Most tests derive from
// KorvexTest, whose services_, ui_, runs_, Engine and Messages the windows share: Engine sets what
// the next runs write before a click, and ui_.Clear resets the messages between steps. Program
// tests go through KorvexProgram, and Flush delivers deferred deletions after each navigation so
// the replaced form is gone before Current is read. A few tests use the real Qt interface, or a
// progress-dialog runner over shell-script engines, and save pictures to the artifact folder.
void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Types `text` into a field as the user does (the edit signal runs).
void Edit(QWidget* w, const char* name, const char* text) {
  QLineEdit* edit = Find(w, name);
  edit->setText(text);
  // In Qt, setText alone does not emit textEdited, so the signal is sent by hand; the windows'
  // reactions to a user's edit, such as dropping results, hang on that signal.
  emit edit->textEdited(edit->text());
}

// A picture of a window for the test artifacts.
void Picture(QWidget* w, const char* name) {
  // Pending layout and paint events run first, so the grab shows the window as it now stands.
  QApplication::processEvents();
  // Written as <name>.png under KORVEX_ARTIFACT_DIR; a failed save fails the test instead of
  // passing unnoticed.
  EXPECT_TRUE(w->grab().save(QString("%1/%2.png").arg(KORVEX_ARTIFACT_DIR).arg(name)));
}

// A check that fails after a click, and where it leaves the form.
struct FailedCheck {
  // Streamed with every expectation, so a failure names its case.
  const char* name;
  std::function<void(QWidget*)> change;  // from fields that pass
  const char* button;
  // The tab that must be current for the button to be enabled, since the windows enable buttons by
  // the current tab.
  int buttonTab;
  const char* field;
  // The tab the window must switch to, so that the failed field is on screen.
  int fieldTab;
  const char* selected;  // the refused text, kept and selected
};

// Makes the change, clicks the button on its tab and expects one message and
// the focus on the field, on its tab, with its text selected.
void ExpectTheFocusOnTheFailedField(QWidget* form, const FailedCheck& c, platform::ui::testing::RecordingUi& ui) {
  // The change runs on a form already filled with passing values, so only this change can make the
  // click fail.
  c.change(form);
  auto* tabs = Find<QTabWidget>(form, "SSTab1");
  tabs->setCurrentIndex(c.buttonTab);
  // Earlier messages are dropped, so the count below holds only what this click produced.
  ui.Clear();
  Click(form, c.button);
  // Exactly one message: the refusal, and nothing from later checks or from a run.
  EXPECT_EQ(ui.MessageTexts().size(), 1u) << c.name;
  EXPECT_EQ(tabs->currentIndex(), c.fieldTab) << c.name;
  EXPECT_EQ(form->focusWidget(), Find(form, c.field)) << c.name;
  EXPECT_EQ(Find(form, c.field)->selectedText(), c.selected) << c.name;
}

// Adds nothing to KorvexTest; it groups the tests that go through KorvexProgram.
class ProgramTest : public KorvexTest {};

TEST_F(ProgramTest, StartFormLeadsToOneWorkingFormAtATime) {
  KorvexProgram program(services_);
  program.ShowStart();
  // ShowStart makes the start form current; each later button puts a working form in its place.
  QWidget* start = program.Current();
  ASSERT_NE(qobject_cast<StartWindow*>(start), nullptr);
  EXPECT_EQ(start->windowTitle(), "Vuvudedazidur");
  EXPECT_EQ(Find<QPushButton>(start, "cmdQX0_0")->text(), "Vuvudedazidur1");
  EXPECT_EQ(Find<QPushButton>(start, "cmdQX0_1")->text(), "Vuvudedazidur2");
  EXPECT_EQ(Find<QPushButton>(start, "cmdQX0_2")->text(), "Exit");
  EXPECT_EQ(Find<QLabel>(start, "lblQX0_1")->text(),
            "Click Here if you want to determine the sample size that is necessary to make a "
            "decision about \" disease freedom\" based on sampling a single herd");
  EXPECT_EQ(Find<QLabel>(start, "lblQX0_2")->text(), "Exit The Bayes Quintara Program");

  Click(start, "cmdQX0_0");
  // Deferred deletions are delivered before Current is read.
  Flush();
  auto* herd = qobject_cast<HerdPosteriorWindow*>(program.Current());
  ASSERT_NE(herd, nullptr);
  EXPECT_TRUE(herd->isVisible());
  EXPECT_EQ(herd->windowTitle(), "Vuvudedazidur1");
  // With nothing typed, the form is left without a question, as the main-menu test below also
  // shows.
  Click(herd, "cmdexit");
  Flush();
  ASSERT_NE(qobject_cast<StartWindow*>(program.Current()), nullptr);

  Click(program.Current(), "cmdQX0_1");
  Flush();
  auto* sample = qobject_cast<SampleSizeWindow*>(program.Current());
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->windowTitle(), "Vuvudedazidur2");
  sample->close();  // closing a working form shows the start form
  Flush();
  EXPECT_NE(qobject_cast<StartWindow*>(program.Current()), nullptr);
}

// Fields of the herd-posterior window that pass every check: the priors of
// se and sp as parameters and as statements, n = 10, x = 1, prev0 0.1.
void FillHerd(QWidget* w) {
  // Covers the priors of se and sp both as parameters and as statements, so both Set Priors and
  // Calculate pass with these values.
  for (const auto& [field, text] : {std::pair{"txtpara1_0", "20"},
                                    {"txtpara2_0", "2"},
                                    {"txtpara1_1", "50"},
                                    {"txtpara2_1", "1"},
                                    {"txtpi0", "0.1"},
                                    {"txtx", "1"},
                                    {"txtsn", "10"},
                                    {"txtp1_0", "0.8"},
                                    {"txtmode_0", "0.9"},
                                    {"txtp1_1", "0.9"},
                                    {"txtmode_1", "0.95"}})
    Type(w, field, text);
}

class HerdWindowTest : public KorvexTest {
 protected:
  // A fresh window for each test, built from the fixture's services with a default Navigation,
  // outside any program.
  HerdPosteriorWindow w_{services_, Navigation{}};
};

TEST_F(HerdWindowTest, ShowsTheDefaultsAndEnablingRules) {
  EXPECT_EQ(Text(&w_, "txtper_0"), "95");
  EXPECT_EQ(Text(&w_, "txtper_2"), "50");
  EXPECT_EQ(Find<QComboBox>(&w_, "cboper_2")->currentText(), "less than");
  EXPECT_EQ(Text(&w_, "txtp1_2"), "0.5");
  EXPECT_EQ(Text(&w_, "txtCI"), "95");
  EXPECT_EQ(Text(&w_, "txtMC"), "20000");
  EXPECT_TRUE(Find<QRadioButton>(&w_, "optmethod_1")->isChecked());
  // optmethod_1 starts checked, so txtPN and txtMaxPN stay disabled until optmethod_0 is clicked.
  EXPECT_FALSE(Find(&w_, "txtPN")->isEnabled());
  EXPECT_FALSE(Find(&w_, "txtMaxPN")->isEnabled());
  auto* tabs = Find<QTabWidget>(&w_, "SSTab1");
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabText(1), "Options and Output");
  // cmdset is enabled only on tab 0 and cmdcal only on tab 1; switching tabs swaps their enabling.
  EXPECT_TRUE(Find<QPushButton>(&w_, "cmdset")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(&w_, "cmdcal")->isEnabled());
  tabs->setCurrentIndex(1);
  EXPECT_FALSE(Find<QPushButton>(&w_, "cmdset")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(&w_, "cmdcal")->isEnabled());
  Click(&w_, "optmethod_0");
  EXPECT_TRUE(Find(&w_, "txtPN")->isEnabled());
}

TEST_F(HerdWindowTest, CalculateThroughTheControls) {
  Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(1);
  Click(&w_, "cmdcal");  // the defaults stop at the sensitivity prior
  testing::ExpectRefusal(Messages(), "Please enter valid para1 for se");
  ui_.Clear();
  Type(&w_, "txtpara1_0", "20");
  Type(&w_, "txtpara2_0", "2");
  Type(&w_, "txtpara1_1", "50");
  Type(&w_, "txtpara2_1", "1");
  Type(&w_, "txtpi0", "0.1");
  Type(&w_, "txtx", "1");
  Type(&w_, "txtsn", "10");
  Click(&w_, "optmethod_0");
  Type(&w_, "txtPN", "20");
  // The engine's one line holds four numbers, and they land out of order below: the first in
  // txtout_0, the third in txtout_1, the second in txtout_2 written as 0.0185, and the fourth in
  // txtout_3.
  Engine({{"bhoutput.txt", "  0.51698  0.01850  0.14629  0.39795\r\n"}});
  Click(&w_, "cmdcal");
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_.size(), 1u);
  // The last line carries PN 20, n 10, x 1, prev0 written as .1 and the CI of 95 written as .95
  // with no leading zero, then a 0.
  EXPECT_EQ(runs_[0].files.at("bhinput.txt"),
            " 0     0 \r\n 1     1 \r\n 20     2 \r\n 50     1 \r\n 20     10     1     .1     .95     0 \r\n");
  EXPECT_EQ(Text(&w_, "txtout_0"), "0.51698");
  EXPECT_EQ(Text(&w_, "txtout_1"), "0.14629");
  EXPECT_EQ(Text(&w_, "txtout_2"), "0.0185");
  EXPECT_EQ(Text(&w_, "txtout_3"), "0.39795");

  // A non-numeric sample size is refused before any run, so runs_ stays at one.
  Type(&w_, "txtsn", "abc");
  Click(&w_, "cmdcal");
  testing::ExpectRefusal(Messages(), "Please enter valid sample size!");
  EXPECT_EQ(Text(&w_, "txtsn"), "abc");  // kept for the user to mend
  EXPECT_EQ(runs_.size(), 1u);
}

TEST_F(HerdWindowTest, SetPriorsFillsTheParameterFields) {
  Type(&w_, "txtp1_0", "0.8");
  Type(&w_, "txtmode_0", "0.9");
  Type(&w_, "txtp1_1", "0.9");
  Type(&w_, "txtmode_1", "0.95");
  // One Set Priors click makes three runs; the first gets the se statement: txtper_0's 95 as .95,
  // then .8 and .9.
  Engine({{"ZWGoput.txt", "     42.573212345678          5.619187000000\r\n"}});
  Click(&w_, "cmdset");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(runs_.size(), 3u);
  EXPECT_EQ(runs_[0].files.at("ZWGinput.txt"), " .95     0     .8     .9    0    0    0     0 \r\n");
  // Fitted parameters are shown to four decimals: 42.573212345678 becomes 42.5732 and 5.619187
  // becomes 5.6192.
  EXPECT_EQ(Text(&w_, "txtpara1_0"), "42.5732");
  EXPECT_EQ(Text(&w_, "txtpara2_0"), "5.6192");
}

TEST_F(HerdWindowTest, TheFocusLandsOnTheFieldThatFailed) {
  // Button tab and field tab are given apart: for txtMC the form must move from tab 1, where
  // Calculate is, to tab 2, where the field is.
  const FailedCheck cases[] = {
      {"field rule, on the extra options", [](QWidget* f) { Type(f, "txtMC", "99"); }, "cmdcal", 1, "txtMC", 2, "99"},
      {"prior parameter", [](QWidget* f) { Type(f, "txtpara2_1", "0"); }, "cmdcal", 1, "txtpara2_1", 1, "0"},
      {"comparison", [](QWidget* f) { Type(f, "txtsn", "2001"); },  // above the maximum sample size
       "cmdcal", 1, "txtsn", 1, "2001"},
      {"prior statement", [](QWidget* f) { Type(f, "txtp1_0", "0.95"); },  // above its mode
       "cmdset", 0, "txtp1_0", 0, "0.95"},
  };
  for (const FailedCheck& c : cases) {
    // A fresh form per case, so one case's bad value cannot fail the next; it is shown so that
    // focus can be given.
    HerdPosteriorWindow form(services_, Navigation{});
    form.show();
    FillHerd(&form);
    ExpectTheFocusOnTheFailedField(&form, c, ui_);
  }
  // No case reaches the engine: every refusal comes before a run.
  EXPECT_TRUE(runs_.empty());
}

class SampleWindowTest : public KorvexTest {
 public:
  // Fields that pass every check of the search.
  static void Fill(QWidget* w) {
    Type(w, "txtpara1_0", "20");
    Type(w, "txtpara2_0", "2");
    Type(w, "txtpara1_1", "50");
    Type(w, "txtpara2_1", "1");
    Type(w, "txtpara1_2", "0.1");
    Type(w, "txtpi0", "0.1");
    Type(w, "txtpr_0", "0.95");
    Type(w, "txtpr_1", "0.95");
  }

 protected:
  void FillValid() { Fill(&w_); }
  SampleSizeWindow w_{services_, Navigation{}};
};

TEST_F(SampleWindowTest, DefaultsAndSeparateRadioGroups) {
  auto* tabs = Find<QTabWidget>(&w_, "SSTab1");
  // Six tabs in this order; tests below index them both by number and by the SampleSizeForm
  // constants.
  ASSERT_EQ(tabs->count(), 6);
  const char* names[] = {"Priors", "Input", "Result", "Fixed n", "Extra Options", "Graph"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tabs->tabText(i), names[i]);
  EXPECT_EQ(Find<QComboBox>(&w_, "cboper_2")->currentText(), "singleton");
  EXPECT_EQ(Find<QComboBox>(&w_, "cboDensity_2")->currentText(), "Singleton");
  // With the singleton density the second parameter is hidden; isVisibleTo is used because w_ is
  // never shown in this test.
  EXPECT_FALSE(Find(&w_, "txtpara2_2")->isVisibleTo(&w_));
  EXPECT_TRUE(Find<QCheckBox>(&w_, "chkapp")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(&w_, "optmethod_2")->isChecked());
  // opttype_0 and opttype_2 are checked at once, so they sit in different groups; the fixed-method
  // pair starts with neither checked.
  EXPECT_TRUE(Find<QRadioButton>(&w_, "opttype_0")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(&w_, "optpriorf_0")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(&w_, "opttype_2")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(&w_, "optmethodf_0")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(&w_, "optmethodf_1")->isChecked());
  EXPECT_EQ(Text(&w_, "txtMCx"), "30000");
  // The engine's fixed-width records line up on any desktop's monospace font.
  EXPECT_TRUE(platform::ui::HasOneAdvanceWidth(Find<QPlainTextEdit>(&w_, "txtoutput")->font()));

  // Method, type, fixed method, fixed type and "priors as before" are five groups.
  Click(&w_, "optmethod_0");
  Click(&w_, "opttype_1");
  Click(&w_, "optmethodf_1");
  Click(&w_, "opttype_2");
  Click(&w_, "optpriorf_0");
  // Every click is still checked after the later ones, which holds only if the five buttons are in
  // five separate exclusive groups.
  for (const char* on : {"optmethod_0", "opttype_1", "optmethodf_1", "opttype_2", "optpriorf_0"})
    EXPECT_TRUE(Find<QRadioButton>(&w_, on)->isChecked()) << on;
  EXPECT_TRUE(Find(&w_, "txtPN")->isEnabled());
  // txtPNf follows the fixed method, where optmethodf_1 was chosen, not the search method.
  EXPECT_FALSE(Find(&w_, "txtPNf")->isEnabled());

  // Tab 3 is Fixed n, where Set Priors is disabled.
  tabs->setCurrentIndex(3);
  EXPECT_FALSE(Find<QPushButton>(&w_, "cmdset")->isEnabled());
  Click(&w_, "optpriorf_1");  // "No" goes to the "Input" tab
  EXPECT_EQ(tabs->currentIndex(), 1);

  auto* density = Find<QComboBox>(&w_, "cboDensity_2");
  density->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
  // signal the window listens to is sent by hand.
  emit density->activated(0);
  EXPECT_TRUE(Find(&w_, "txtpara2_2")->isVisibleTo(&w_));
  EXPECT_TRUE(Find<QLabel>(&w_, "lblpara2_2")->isVisibleTo(&w_));
}

TEST_F(SampleWindowTest, SearchShowsTheResultDrawsAndSavesTheCurve) {
  FillValid();
  Click(&w_, "optmethod_1");
  Find<QCheckBox>(&w_, "chkapp")->setChecked(false);
  std::string text;
  // Record i carries i, i / 10 and i / 40, at most 0.725 for i = 29; only record 30 carries 0.96,
  // and the window reports that record: 30 and its integer 30 / 10 = 3.
  for (int i = 1; i <= 30; ++i) text += Record(i, i / 10, i == 30 ? 0.96 : i / 40.0);
  Engine({{"boutput.txt", text}});
  Click(&w_, "cmdcal");
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_EQ(runs_.size(), 1u);
  // optmethod_1 with chkapp cleared runs mastik1, which is set up to write boutput.txt.
  EXPECT_EQ(runs_[0].engine, "mastik1");
  EXPECT_EQ(Text(&w_, "txtsn"), "30");
  EXPECT_EQ(Text(&w_, "txtrecx"), "3");
  // The form keeps the listing as the engine wrote it, with \r\n; the text box shows it with the
  // carriage returns removed.
  EXPECT_EQ(w_.Form().listing.text, text);
  EXPECT_EQ(Find<QPlainTextEdit>(&w_, "txtoutput")->toPlainText(), QString::fromStdString(text).remove('\r'));
  // The search saves its curve as Plumex.bmp in the working folder, at the size of the window's
  // picture.
  QImage saved("Plumex.bmp");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), w_.Picture().size());
  // The saved picture shows the blue curve.
  bool blue = false;
  for (int y = 0; y < saved.height() && !blue; ++y)
    for (int x = 0; x < saved.width() && !blue; ++x) blue = saved.pixelColor(x, y) == QColor(0, 0, 255);
  EXPECT_TRUE(blue);
  EXPECT_FALSE(Find<QLabel>(&w_, "Pic1")->pixmap().isNull());

  // A failed run clears the result and the picture.
  Engine({}, 1);
  Click(&w_, "cmdcal");
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Text(&w_, "txtsn"), "");
  EXPECT_EQ(Find<QPlainTextEdit>(&w_, "txtoutput")->toPlainText(), "");
}

TEST_F(SampleWindowTest, FixedSampleRun) {
  FillValid();
  Type(&w_, "txtpi0f", "0.1");
  Type(&w_, "txtpr_2", "0.9");
  Type(&w_, "txtsnf", "25");
  Click(&w_, "optmethodf_0");
  Type(&w_, "txtPNf", "100");
  // With optmethodf_0 the fixed-sample run uses tovrel4 and reads houtputf.txt; the record's 2
  // goes to txtrecxf and its 0.87654 to txtpr_3.
  Engine({{"houtputf.txt", Record(25, 2, 0.87654)}});
  Click(&w_, "cmdcalf");
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].engine, "tovrel4");
  EXPECT_EQ(Text(&w_, "txtrecxf"), "2");
  EXPECT_EQ(Text(&w_, "txtpr_3"), "0.87654");
  // Both buttons are enabled again once the run is over.
  EXPECT_TRUE(Find<QPushButton>(&w_, "cmdcalf")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(&w_, "cmdexit")->isEnabled());
}

// True as soon as one pixel is pure blue, the curve's colour; an empty image gives false.
bool HasBlue(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(0, 0, 255)) return true;
  return false;
}

TEST_F(SampleWindowTest, GraphIsEmptyAfterAnApproximateRunThatFollowedAnExactOne) {
  FillValid();
  Click(&w_, "optmethod_1");
  Find<QCheckBox>(&w_, "chkapp")->setChecked(false);
  // Two records, the second at 0.96, give a curve to begin from.
  Engine({{"boutput.txt", Record(1, 0, 0.5) + Record(2, 0, 0.96)}});
  Click(&w_, "cmdcal");
  ASSERT_TRUE(HasBlue(w_.Picture()));

  Find<QCheckBox>(&w_, "chkapp")->setChecked(true);
  // With chkapp ticked the search runs mastik1a and reads boutputa.txt; the picture must then lose
  // the earlier curve.
  Engine({{"boutputa.txt", Record(17, 2, 0.96)}});
  Click(&w_, "cmdcal");
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(runs_.back().engine, "mastik1a");
  EXPECT_EQ(Text(&w_, "txtsn"), "17");
  EXPECT_FALSE(HasBlue(w_.Picture()));
  EXPECT_FALSE(std::filesystem::exists("Plumex.bmp"));  // the earlier curve went with its search
}

TEST_F(SampleWindowTest, ResultsAreReadableAndThePictureCanBeSavedUnderAnyName) {
  w_.show();
  FillValid();
  // With the default method the search reads noutput.txt.
  Engine({{"noutput.txt", Record(1, 0, 0.5) + Record(2, 0, 0.96)}});
  Click(&w_, "cmdcal");
  QPlainTextEdit* listing = Find<QPlainTextEdit>(&w_, "txtoutput");
  EXPECT_TRUE(listing->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  listing->selectAll();
  listing->copy();
  // Selecting and copying through the widget puts exactly its plain text on the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), listing->toPlainText());

  auto* save = w_.findChild<QAction*>("savePicture");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(Find<QLabel>(&w_, "Pic1")->actions().contains(save));  // also the picture's context menu
  // The recording interface answers the next save dialog with this path, so no dialog opens.
  ui_.ChooseNextSaveFile((std::filesystem::current_path() / "my curve.png").string());
  save->trigger();
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  // The dialog is offered Plumex.bmp as its starting name, but the picture is written under the
  // name chosen.
  EXPECT_EQ(ui_.saveRequests[0].initialName, "Plumex.bmp");
  const QImage saved("my curve.png");
  EXPECT_EQ(saved.size(), w_.Picture().size());
  EXPECT_TRUE(HasBlue(saved));
}

TEST(HerdWindowLayout, ResultFieldsShowTheirLongestText) {
  platform::ui::testing::RecordingUi ui;
  // Built from its own RecordingUi and an empty runner, outside the fixture, since only the layout
  // is checked.
  Services services{ui, frontends::kKorvex, {}};
  HerdPosteriorWindow w(services, Navigation{});
  w.show();
  Find<QTabWidget>(&w, "SSTab1")->setCurrentIndex(1);
  QApplication::processEvents();
  QLineEdit* result = Find(&w, "txtout_0");
  // The field must be wider than an 18-character number drawn in its own font, so long results are
  // not cut.
  EXPECT_GT(result->width(), result->fontMetrics().horizontalAdvance("0.0123456789012345"));
}

TEST_F(SampleWindowTest, TheFocusLandsOnTheFieldThatFailed) {
  const FailedCheck cases[] = {
      {"field rule, on another tab", [](QWidget* f) { Type(f, "txtpi0", "101"); }, "cmdcal", 2, "txtpi0", 1, "101"},
      {"field rule, on the extra options", [](QWidget* f) { Type(f, "txtMC", "50"); }, "cmdcal", 2, "txtMC", 4, "50"},
      {"comparison",
       [](QWidget* f) {
         // The comparison only applies with optmethod_0, which enables txtPN.
         Click(f, "optmethod_0");
         Type(f, "txtPN", "2001");
       },
       "cmdcal", 2, "txtPN", 1, "2001"},
      {"fixed sample size",
       [](QWidget* f) {
         Type(f, "txtpi0f", "0.1");
         Type(f, "txtpr_2", "0.9");
         // 2500 is refused on Fixed n itself, the tab where cmdcalf is.
         Type(f, "txtsnf", "2500");
       },
       "cmdcalf", 3, "txtsnf", 3, "2500"},
      {"prior statement",
       [](QWidget* f) {
         Type(f, "txtp1_0", "0.95");  // above its mode: "Lower CI Value should be less than Mode!"
         Type(f, "txtmode_0", "0.9");
         Type(f, "txtp1_1", "0.9");
         Type(f, "txtmode_1", "0.95");
       },
       "cmdset", 0, "txtp1_0", 0, "0.95"},
  };
  for (const FailedCheck& c : cases) {
    SampleSizeWindow form(services_, Navigation{});
    form.show();
    Fill(&form);
    ExpectTheFocusOnTheFailedField(&form, c, ui_);
  }
  EXPECT_TRUE(runs_.empty());
}

// The program's own help window (the page installed beside the tests) at
// each window's topic, pictured for the test artifacts.
TEST(KorvexHelpWindow, EachWindowOpensThePageAtItsTopic) {
  // The real Qt interface, so the help window actually opens on Korvex.html.
  platform::ui::QtUiServices qt;
  Services services{qt, frontends::kKorvex, {}};
  StartWindow start(services, Navigation{});
  HerdPosteriorWindow herd(services, Navigation{});
  SampleSizeWindow sample(services, Navigation{});
  const std::pair<QWidget*, std::string_view> windows[] = {
      {&start, kStartHelpTopic}, {&herd, kHerdPosteriorHelpTopic}, {&sample, kSampleSizeHelpTopic}};
  // Starts below any scroll position, so the first topic passes at 0; each later topic must scroll
  // further, so the array keeps the page's order.
  int scrolled = -1;
  for (const auto& [window, topic] : windows) {
    window->show();
    Click(window, "cmdhelp");
    auto* help = qobject_cast<QTextBrowser*>(qt.HelpWindow());
    ASSERT_NE(help, nullptr) << "no Korvex.html beside the tests";
    EXPECT_EQ(help->windowTitle(), "Korvex Help");
    EXPECT_EQ(help->source().fragment().toStdString(), topic);
    EXPECT_GT(help->verticalScrollBar()->value(), scrolled) << topic;  // each section further down
    scrolled = help->verticalScrollBar()->value();
    QApplication::processEvents();
    // One picture per topic, the window beside its help, named by the topic.
    const QString file = QString("%1/korvex-%2-help.png").arg(KORVEX_ARTIFACT_DIR).arg(QString::fromUtf8(topic));
    EXPECT_TRUE(platform::ui::testing::SaveSideBySide(file, window, help));
    // Hidden again, so the next window is the one clicked and pictured.
    window->hide();
  }
}

// The program's own runner (progress dialog) over stand-in engines in a
// folder of their own.
class ResponsiveRunTest : public KorvexTest {
 protected:
  // Shown at once, because the run checks that the window keeps painting while the engine runs.
  ResponsiveRunTest() { w_.show(); }
  void WriteEngine(const std::string& name, const std::string& body) {
    frontends::testing::WriteEngine(engines_.Path(), name, body);
  }
  // The engines live in a scratch folder of their own, which the runner below is given as its
  // engine path.
  platform::testing::ScratchFolder engines_{"korvex-engines"};
  // A second Services over the same recording interface, but with the progress-dialog runner in
  // place of the fixture's.
  Services dialogServices_{ui_, frontends::kKorvex, frontends::ProgressDialogRunner("Korvex", engines_.Path())};
  SampleSizeWindow w_{dialogServices_, Navigation{}};
};

TEST_F(ResponsiveRunTest, SlowEngineKeepsTheWindowPaintingAndCancelIsAFailedRun) {
  // The script writes its process id, then reports progress on stderr 2000 times 0.05 s apart,
  // about 100 s, long past the point where the test cancels.
  WriteEngine("wendo1",
              "echo $$ > wendo1.pid; i=0; while [ $i -lt 2000 ]; do i=$((i+1)); echo \"progress $i 2000\" >&2; "
              "sleep 0.05; done");
  SampleWindowTest::Fill(&w_);
  // A value in txtsn lets the test see the cancelled run clear it.
  Type(&w_, "txtsn", "40");                             // a result shown before
  Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(2);  // "Result", where Calculate is
  QString engine;
  // The callback gets the progress dialog: it reads the note naming the engine and pictures the
  // dialog beside the window.
  const frontends::testing::CancelOncePainted cancel(&w_, [&](QDialog& dialog) {
    engine = dialog.findChild<QLabel*>("progressNote")->text();
    EXPECT_TRUE(
        platform::ui::testing::SaveSideBySide(QString(KORVEX_ARTIFACT_DIR) + "/korvex-progress.png", &w_, &dialog));
  });
  Click(&w_, "cmdcal");
  EXPECT_TRUE(cancel.PaintedDuringTheRun());
  EXPECT_EQ(engine, "Running the engine wendo1 ...");
  EXPECT_EQ(Messages(), std::vector<std::string>{"The run of the engine wendo1 was cancelled."});
  EXPECT_EQ(Text(&w_, "txtsn"), "");
  EXPECT_EQ(w_.Form().listing.text, "");
  // kill with signal 0 only tests for the process; -1 means the engine's process is no longer
  // there after the cancel.
  EXPECT_EQ(::kill(std::stoi(testing::ReadFile("wendo1.pid")), 0), -1);
  // The cancelled run leaves no noutput.txt behind.
  EXPECT_FALSE(std::filesystem::exists("noutput.txt"));
}

TEST_F(ResponsiveRunTest, TheEnginesOwnMessageAndItsSignalReachTheUser) {
  struct Case {
    const char* engine;
    const char* message;
  };
  // A non-zero exit, a crash by signal and a plain termination; the engine's stderr follows the
  // first line, and with no stderr only the first line remains.
  const Case cases[] = {
      {"printf 'wendo1: ninput.txt: line 6: p2 is not a number\\n' >&2; exit 1",
       "The engine wendo1 failed with exit code 1.\n"
       "wendo1: ninput.txt: line 6: p2 is not a number"},
      {"echo 'wendo1: out of memory' >&2; kill -SEGV $$",
       "The engine wendo1 was stopped by the signal SIGSEGV (Segmentation fault).\n"
       "wendo1: out of memory"},
      {"kill -TERM $$", "The engine wendo1 was stopped by the signal SIGTERM (Terminated)."},
  };
  SampleWindowTest::Fill(&w_);
  for (const Case& c : cases) {
    // Rewritten for each case under the same name, the engine the window runs.
    WriteEngine("wendo1", c.engine);
    ui_.Clear();
    Click(&w_, "cmdcal");
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
}

// ---- answers that belong to the inputs on screen ------------------------------

class HerdAnswerTest : public HerdWindowTest {
 protected:
  void SetUp() override {
    w_.show();
    // Starts on Options and Output, where Calculate is enabled, with only the fields the
    // calculation needs.
    Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(1);
    for (const auto& [field, text] : {std::pair{"txtpara1_0", "20"},
                                      {"txtpara2_0", "2"},
                                      {"txtpara1_1", "50"},
                                      {"txtpara2_1", "1"},
                                      {"txtpi0", "0.1"},
                                      {"txtx", "1"},
                                      {"txtsn", "10"}})
      Type(&w_, field, text);
  }
  void CalculateWell() {
    // The same four-number output as above, so txtout_0 reads 0.51698 after every good run.
    Engine({{"bhoutput.txt", "  0.51698  0.01850  0.14629  0.39795\r\n"}});
    ui_.Clear();
    Click(&w_, "cmdcal");
    // ASSERT stops the test at the step that gave no results, not at a later check.
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_EQ(Text(&w_, "txtout_0"), "0.51698");
  }
  void ExpectNoResults(const char* when) {
    // All four results must be empty; `when` names the step in any failure.
    for (const char* out : {"txtout_0", "txtout_1", "txtout_2", "txtout_3"}) EXPECT_EQ(Text(&w_, out), "") << when;
  }
};

TEST_F(HerdAnswerTest, ResultsGoWhenAnInputChangesAndOnFailedOrCancelledRuns) {
  CalculateWell();
  Edit(&w_, "txtCI", "90");  // the interval no longer belongs to the label's percent
  ExpectNoResults("CI% edited");
  Picture(&w_, "korvex-herd-results-cleared");

  // Back to 95, so the next calculation starts from a passing value.
  Type(&w_, "txtCI", "95");
  CalculateWell();
  Click(&w_, "optmethod_0");  // an option is an input as well
  ExpectNoResults("method changed");

  Click(&w_, "optmethod_1");
  CalculateWell();
  // A failing run must also clear what the earlier good run showed.
  Engine({}, 1);
  Click(&w_, "cmdcal");
  EXPECT_EQ(Messages().size(), 1u);
  ExpectNoResults("failed run");

  CalculateWell();
  // The next run is cancelled as a user would cancel it.
  CancelNextRun();
  Click(&w_, "cmdcal");
  ExpectNoResults("cancelled run");

  CalculateWell();
  Type(&w_, "txtsn", "abc");
  Click(&w_, "cmdcal");  // refused before any run
  ExpectNoResults("refused field");
}

TEST_F(HerdAnswerTest, APercentBelowOneAsksOnceForTheOtherUnitReturnKeepingIt) {
  // 0.95 in the CI field looks like a proportion, so the window asks about 95 %.
  Type(&w_, "txtCI", "0.95");
  Engine({{"bhoutput.txt", "  0.51698  0.01850  0.14629  0.39795\r\n"}});
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  Click(&w_, "cmdcal");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Did you mean 95 %"), std::string::npos) << Messages()[0];
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(ui_.messages[0].defaultButton, platform::ui::Answer::No);  // Return keeps what was typed
  // Yes rewrites the field to 95, and the run gets .95 as for a typed 95.
  EXPECT_EQ(Text(&w_, "txtCI"), "95");
  EXPECT_NE(runs_.back().files.at("bhinput.txt").find(" .95 "), std::string::npos);

  // "No" (Return) takes 0.5 as typed, and the same value is not asked about again.
  Type(&w_, "txtCI", "0.5");
  ui_.Clear();
  Click(&w_, "cmdcal");
  Click(&w_, "cmdcal");
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Text(&w_, "txtCI"), "0.5");
  // 0.5 kept as a percent reaches the engine as .005.
  EXPECT_NE(runs_.back().files.at("bhinput.txt").find(" .005 "), std::string::npos);

  // A design prevalence of 0.5 % is ordinary: no question.
  ui_.Clear();
  Type(&w_, "txtpi0", "0.005");
  Click(&w_, "cmdcal");
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

TEST_F(HerdAnswerTest, MainMenuAsksBeforeTypedValuesGoAndThePriorsPassOn) {
  KorvexProgram program(services_);
  program.ShowStart();
  // Opens the herd form through the start form.
  Click(program.Current(), "cmdQX0_0");
  Flush();
  QWidget* herd = program.Current();
  Type(herd, "txtpara1_0", "20");
  Type(herd, "txtpara2_0", "2");
  ui_.Clear();
  // No to the leave question keeps the form and its typed values.
  ui_.AnswerNextMessage(platform::ui::Answer::No);
  Click(herd, "cmdexit");
  Flush();
  EXPECT_EQ(program.Current(), herd);  // stays
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], kLeaveQuestion);

  Click(herd, "cmdexit");  // "Yes"
  Flush();
  ASSERT_NE(qobject_cast<StartWindow*>(program.Current()), nullptr);
  Click(program.Current(), "cmdQX0_1");
  Flush();
  // The se prior typed on the herd form turns up in the sample-size form opened next.
  EXPECT_EQ(Text(program.Current(), "txtpara1_0"), "20");
  EXPECT_EQ(Text(program.Current(), "txtpara2_0"), "2");
  EXPECT_EQ(Text(program.Current(), "txtpara1_3"), "1");  // the prevalence prior of the herd form

  ui_.Clear();
  Click(program.Current(), "cmdexit");  // nothing typed: no question
  Flush();
  EXPECT_TRUE(Messages().empty());
}

class SampleAnswerTest : public SampleWindowTest {
 protected:
  void SetUp() override {
    w_.show();
    FillValid();
    // An exact search: optmethod_1 with the approximation box cleared, reading boutput.txt.
    Click(&w_, "optmethod_1");
    Find<QCheckBox>(&w_, "chkapp")->setChecked(false);
  }
  void SearchWell() {
    std::string text;
    // The same 30 records as the search test: only the 30th, at 0.96, so txtsn reads 30.
    for (int i = 1; i <= 30; ++i) text += Record(i, i / 10, i == 30 ? 0.96 : i / 40.0);
    Engine({{"boutput.txt", text}});
    ui_.Clear();
    Click(&w_, "cmdcal");
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    ASSERT_EQ(Text(&w_, "txtsn"), "30");
  }
  void ExpectNoResult(const char* when) {
    EXPECT_EQ(Text(&w_, "txtsn"), "") << when;
    EXPECT_EQ(Text(&w_, "txtrecx"), "") << when;
    EXPECT_EQ(Find<QPlainTextEdit>(&w_, "txtoutput")->toPlainText(), "") << when;
    // The curve must be gone from the picture as well.
    EXPECT_FALSE(HasBlue(w_.Picture())) << when;
  }
};

TEST_F(SampleAnswerTest, ResultListingAndCurveGoWhenAnInputChangesAndOnCancel) {
  SearchWell();
  // Editing p2 drops the result, the listing and the curve together.
  Edit(&w_, "txtpr_1", "0.99");
  ExpectNoResult("p2 edited");
  Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(SampleSizeForm::kResultTab);
  Picture(&w_, "korvex-sample-results-cleared");

  Type(&w_, "txtpr_1", "0.95");
  SearchWell();
  // Ticking chkapp changes the method, which counts as an input as well.
  Click(&w_, "chkapp");
  ExpectNoResult("approximate method ticked");

  Click(&w_, "chkapp");
  SearchWell();
  CancelNextRun();
  Click(&w_, "cmdcal");
  ExpectNoResult("cancelled run");

  // The fixed-sample result goes with its own inputs.
  Click(&w_, "optmethodf_1");
  Type(&w_, "txtpi0f", "0.1");
  Type(&w_, "txtpr_2", "0.9");
  Type(&w_, "txtsnf", "30");
  // A record of 30, 3 and 0.91234 fills txtpr_3 and txtrecxf.
  Engine({{"boutputf.txt", "        30         3          0.91234\r\n"}});
  Click(&w_, "cmdcalf");
  ASSERT_NE(Text(&w_, "txtpr_3"), "") << (Messages().empty() ? "" : Messages()[0]);
  // Editing the fixed sample size clears the fixed results.
  Edit(&w_, "txtsnf", "31");
  EXPECT_EQ(Text(&w_, "txtpr_3"), "");
  EXPECT_EQ(Text(&w_, "txtrecxf"), "");
}

TEST_F(SampleAnswerTest, UnmetTargetSaysSoOnTheGraph) {
  std::string text;
  // No record goes above 0.5, so no size is found and txtsn shows Not Satisfied!.
  for (int i = 1; i <= 2000; ++i) text += Record(i, 0, 0.5);
  Engine({{"boutput.txt", text}});
  Click(&w_, "cmdcal");
  EXPECT_EQ(Text(&w_, "txtsn"), "Not Satisfied!");
  Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(SampleSizeForm::kGraphTab);
  Picture(&w_, "korvex-sample-not-satisfied");
}

TEST_F(SampleAnswerTest, ATargetAboveOneAsksForTheOtherUnitAPrevalenceDoesNot) {
  // 95 for p2 is answered Yes, so it becomes 0.95, and the one record at 0.96 gives size 1.
  Type(&w_, "txtpr_1", "95");
  Engine({{"boutput.txt", Record(1, 0, 0.96)}});
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  Click(&w_, "cmdcal");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("p2 on the Input tab is a proportion between 0 and 1, not a percentage."),
            std::string::npos)
      << Messages()[0];
  EXPECT_EQ(Text(&w_, "txtpr_1"), "0.95");
  EXPECT_EQ(Text(&w_, "txtsn"), "1");

  Type(&w_, "txtpi0", "5");  // no question: the range says what is wrong
  ui_.Clear();
  Click(&w_, "cmdcal");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter valid prev0(greater than 0 and less than 1)\n\nprev0 "
                                                 "on the Input tab must be a proportion between 0 and 1."});
  EXPECT_EQ(Text(&w_, "txtpi0"), "5");
  // The refused field keeps its text, gets the focus and has the text selected for retyping.
  EXPECT_EQ(w_.focusWidget(), Find(&w_, "txtpi0"));
  EXPECT_EQ(Find(&w_, "txtpi0")->selectedText(), "5");
  Picture(&w_, "korvex-sample-refused-value");
}

TEST_F(SampleAnswerTest, SetPriorsWithoutAFitSaysSoAndKeepsTheParameters) {
  Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(SampleSizeForm::kPriorsTab);
  Type(&w_, "txtp1_0", "0.8");
  Type(&w_, "txtmode_0", "0.9");
  Type(&w_, "txtp1_1", "0.9");
  Type(&w_, "txtmode_1", "0.95");
  // An output of -1 and -1 is read as no fit, so the window keeps 20 and 2 and says so.
  Engine({{"ZWGoput.txt", "       -1            -1\r\n"}});
  Click(&w_, "cmdset");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("a_se and b_se keep their previous values on the Input tab."), std::string::npos);
  EXPECT_EQ(Text(&w_, "txtpara1_0"), "20");
  EXPECT_EQ(Text(&w_, "txtpara2_0"), "2");
  // Focus goes to txtper_0 on the Priors tab.
  EXPECT_EQ(w_.focusWidget(), Find(&w_, "txtper_0"));
}

// ---- keyboard -----------------------------------------------------------------

TEST_F(ProgramTest, TheKeyboardAloneOpensAFormAndLeavesItAsMainMenuDoes) {
  KorvexProgram program(services_);
  program.ShowStart();
  QWidget* start = program.Current();
  // Waits until the start form is active, so key events reach it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(start));
  auto* first = Find<QPushButton>(start, "cmdQX0_0");
  // The first button is the default and holds the focus, so Return alone opens the herd form.
  EXPECT_TRUE(first->isDefault());
  EXPECT_EQ(QApplication::focusWidget(), first);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Flush();
  auto* herd = qobject_cast<HerdPosteriorWindow*>(program.Current());
  ASSERT_NE(herd, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(herd));

  // Escape asks once values were typed, as "<<Main Menu" does.
  Type(herd, "txtpara1_0", "20");
  ui_.AnswerNextMessage(platform::ui::Answer::No);
  // Escape in a field leaves the form the way <<Main Menu does, asking first because a value was
  // typed.
  QTest::keyClick(Find(herd, "txtpara1_0"), Qt::Key_Escape);
  Flush();
  EXPECT_EQ(program.Current(), herd);
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kLeaveQuestion)});
  QTest::keyClick(Find(herd, "txtpara1_0"), Qt::Key_Escape);  // "Yes"
  Flush();
  EXPECT_NE(qobject_cast<StartWindow*>(program.Current()), nullptr);
}

TEST_F(HerdWindowTest, ReturnInAFieldDoesWhatTheTabsButtonDoes) {
  w_.show();
  FillHerd(&w_);
  // Two outputs are set up: ZWGoput.txt for Set Priors and bhoutput.txt for Calculate.
  Engine({{"ZWGoput.txt", "  20  2\r\n"}, {"bhoutput.txt", "  0.51698  0.01850  0.14629  0.39795\r\n"}});
  QTest::keyClick(Find(&w_, "txtmode_1"), Qt::Key_Return);  // "Determine Priors": Set Priors
  // Return on tab 0 runs Set Priors: three runs, ZWG2 first.
  ASSERT_EQ(runs_.size(), 3u);
  EXPECT_EQ(runs_[0].engine, "ZWG2");
  Find<QTabWidget>(&w_, "SSTab1")->setCurrentIndex(HerdPosteriorForm::kOptionsTab);
  QTest::keyClick(Find(&w_, "txtsn"), Qt::Key_Return);  // "Options and Output": Calculate
  // Return on the options tab adds one Calculate run, kiv2.
  ASSERT_EQ(runs_.size(), 4u);
  EXPECT_EQ(runs_[3].engine, "kiv2");
  EXPECT_EQ(Text(&w_, "txtout_0"), "0.51698");
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

TEST_F(SampleWindowTest, TheTabBarTakesTheKeyboardFocus) {
  w_.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w_));
  auto* tabs = Find<QTabWidget>(&w_, "SSTab1");
  Find(&w_, "txtper_0")->setFocus();
  bool reached = false;
  // Tabs through at most 60 widgets until the tab bar has focus, so the test fails instead of
  // looping if the bar is left out of the chain.
  for (int i = 0; i < 60 && !reached; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached = QApplication::focusWidget() == tabs->tabBar();
  }
  ASSERT_TRUE(reached);
  // The right arrow on the bar moves one tab right, to Input, and that tab's enabling rules apply
  // as after a click.
  QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
  EXPECT_EQ(tabs->currentIndex(), SampleSizeForm::kInputTab);
  EXPECT_FALSE(Find<QPushButton>(&w_, "cmdset")->isEnabled());  // the tab's own rules follow
}

// ---- one description per field ---------------------------------------------------

// Every field is labelled as its description says, the words its refusals use.
template <class Window>
void ExpectLabelsFromDescriptions(Window& w, std::size_t described) {
  // Maps each labelled widget to its label's text through the label's buddy.
  std::map<const QWidget*, QString> labelOf;
  for (QLabel* label : w.template findChildren<QLabel*>())
    if (label->buddy()) labelOf[label->buddy()] = label->text();
  std::size_t checked = 0;
  for (QLineEdit* edit : w.template findChildren<QLineEdit*>()) {
    const TextField* field = w.FieldOf(edit);
    // Fields with no description or an empty label are neither compared nor counted.
    if (!field || !field->spec || field->spec->label.empty()) continue;
    // operator[] gives an empty text for a field with no buddy label, so a described field without
    // a label fails here.
    EXPECT_EQ(labelOf[edit].toStdString(), std::string(field->spec->label)) << edit->objectName().toStdString();
    ++checked;
  }
  // The count catches fields that lose their descriptions, which the loop would otherwise skip in
  // silence.
  EXPECT_EQ(checked, described);
}

TEST_F(SampleWindowTest, FieldsAreLabelledByTheirDescriptions) {
  ExpectLabelsFromDescriptions(w_, 29);
  HerdPosteriorWindow herd(services_, Navigation{});
  ExpectLabelsFromDescriptions(herd, 21);
}

// ---- the screen's scale ---------------------------------------------------------

// The sample-size window after a search by the normal approximation: every
// field shows its value whole, x_c says what it is, and the curve is drawn
// at the screen's pixel ratio.
TEST_F(SampleWindowTest, ResultsAndCurveAtTheScreensScale) {
  w_.show();
  FillValid();
  Type(&w_, "txtpara1_1", "212.1178");
  Type(&w_, "txtpara2_1", "3.1325");
  std::string text;
  // Records reach at most 279 / 300 = 0.93 until the 280th, at 0.95123.
  for (int i = 1; i <= 280; ++i) text += Record(i, i / 10, i == 280 ? 0.95123 : i / 300.0);
  Engine({{"noutput.txt", text}});
  Click(&w_, "cmdcal");
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  auto* note = Find<QLabel>(&w_, "lblxcnote");
  EXPECT_EQ(note->text().toStdString(), kTransformedCutPoint);

  const double ratio = w_.devicePixelRatioF();
  const QPixmap shown = Find<QLabel>(&w_, "Pic1")->pixmap();
  EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), ratio);
  // The picture is kept in device pixels: its device-independent size times the ratio, rounded by
  // toSize.
  EXPECT_EQ(w_.Picture().size(), (QSizeF(w_.Picture().deviceIndependentSize()) * ratio).toSize());
  // The saved Plumex.bmp has the same device-pixel size.
  EXPECT_EQ(QImage("Plumex.bmp").size(), w_.Picture().size());

  auto* tabs = Find<QTabWidget>(&w_, "SSTab1");
  // The screen's scale goes into the names of the pictures saved below.
  const QString suffix = frontends::testing::ScaleSuffix(&w_);
  const char* names[] = {"priors", "input", "result", "fixed", "extra", "graph"};
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    // Each tab's fields must show their texts whole.
    frontends::testing::ExpectWholeTexts(&w_, names[tab]);
    if (tab == SampleSizeForm::kResultTab || tab == SampleSizeForm::kGraphTab || tab == SampleSizeForm::kInputTab) {
      // The x_c note is only required to be visible on the Result tab.
      EXPECT_TRUE(note->isVisibleTo(&w_) || tab != SampleSizeForm::kResultTab);
      Picture(&w_, ("korvex-sample-" + QString(names[tab]) + suffix).toUtf8().constData());
    }
  }
}

// A refusal with a long text, as the program's own message box shows it.
TEST(KorvexMessages, ARefusalWithItsRangeAtTheScreensScale) {
  platform::ui::QtUiServices qt;
  Services services{qt, frontends::kKorvex, {}};
  SampleSizeWindow w(services, Navigation{});
  w.show();
  // Filled by the static Fill, since this window is outside any fixture.
  SampleWindowTest::Fill(&w);
  Type(&w, "txtpi0f", "0.1");
  Type(&w, "txtpr_2", "0.9");
  // 2001 for the fixed sample size is refused, and the refusal states the range.
  Type(&w, "txtsnf", "2001");
  Find<QTabWidget>(&w, "SSTab1")->setCurrentIndex(SampleSizeForm::kFixedTab);
  // Pictures the message box the click brings up, at the screen's scale, through the real
  // interface.
  frontends::testing::PictureTheMessageBoxes(
      {QString("%1/korvex-refusal%2.png").arg(KORVEX_ARTIFACT_DIR).arg(frontends::testing::ScaleSuffix(&w))},
      [&] { Click(&w, "cmdcalf"); });
  // After the box, the focus is on the refused field.
  EXPECT_EQ(w.focusWidget(), Find(&w, "txtsnf"));
}

}  // namespace
}  // namespace korvex
