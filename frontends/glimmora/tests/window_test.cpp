// Glimmora's window driven offscreen through its controls, with a recording
// message interface and a stand-in QKV2.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>
#include <string>

#include <signal.h>

#include "control_steps.h"
#include "frontends/beta_fit_hint.h"
#include "frontends/engine_progress_dialog.h"
#include "frontends/plot_image.h"
#include "glimmora/density_plot.h"
#include "glimmora_test_support.h"
#include "glimmora_window.h"
#include "platform/ui/qt_test_support.h"
#include "platform/ui/qt_ui_services.h"
#include "progress_run_support.h"
#include "window_pictures.h"

namespace glimmora {
namespace {

using testing::GlimmoraTest;
using testing::QkvOutputText;

using frontends::testing::Click;
using frontends::testing::Find;
using frontends::testing::Text;
using frontends::testing::Type;
// A synthetic double-click at (2, 2) inside the label, mapped to global coordinates, is sent
// straight to the label. sendEvent delivers it at once, so the handler has run before this
// returns.
void DoubleClick(QWidget* w, const char* name) {
  QLabel* label = Find<QLabel>(w, name);
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(label, &event);
}

class GlimmoraWindowTest : public GlimmoraTest {
 protected:
  GlimmoraWindow window_{services_};
  void SetUp() override { window_.show(); }
};

// The quantile bar covers 1 to 199, the values PercentileLabel turns into 99.5 % to .5 %, and
// stays hidden until label 3 is double-clicked.
TEST_F(GlimmoraWindowTest, ShowsTheDefaults) {
  EXPECT_EQ(window_.windowTitle(), "Glimmora");
  EXPECT_EQ(Text(&window_, "txtper_0"), "95");
  EXPECT_EQ(Find<QComboBox>(&window_, "cboper_0")->currentText(), "greater than");
  EXPECT_EQ(Text(&window_, "txtp1_0"), "0.7");
  EXPECT_EQ(Text(&window_, "txtmode_0"), "0.9");
  EXPECT_EQ(Find<QScrollBar>(&window_, "vscper")->value(), 5);
  EXPECT_EQ(Find<QScrollBar>(&window_, "vscp1")->value(), 30);
  EXPECT_EQ(Find<QScrollBar>(&window_, "vscmode")->value(), 10);
  auto* stat = Find<QScrollBar>(&window_, "vscstat");
  EXPECT_EQ(stat->value(), 195);
  EXPECT_EQ(stat->minimum(), 1);
  EXPECT_EQ(stat->maximum(), 199);
  EXPECT_EQ(stat->pageStep(), 10);
  EXPECT_FALSE(stat->isVisible());
  EXPECT_EQ(Find<QComboBox>(&window_, "cboDensity_0")->currentText(), "    Beta");
  EXPECT_TRUE(Find(&window_, "txtpara1_0")->isReadOnly());
  EXPECT_TRUE(Find(&window_, "txtpara2_0")->isReadOnly());
  EXPECT_EQ(Find<QLabel>(&window_, "lblstat_1")->text(), "Variance :");
}

// The bars write texts as the form does: 20 → 80, 75 → 0.25, 100 → 0.
TEST_F(GlimmoraWindowTest, ScrollBarsAndTheQuantileLabel) {
  Find<QScrollBar>(&window_, "vscper")->setValue(20);
  EXPECT_EQ(Text(&window_, "txtper_0"), "80");
  Find<QScrollBar>(&window_, "vscp1")->setValue(75);
  EXPECT_EQ(Text(&window_, "txtp1_0"), "0.25");
  Find<QScrollBar>(&window_, "vscmode")->setValue(100);
  EXPECT_EQ(Text(&window_, "txtmode_0"), "0");

  DoubleClick(&window_, "lblstat_3");
  auto* stat = Find<QScrollBar>(&window_, "vscstat");
  EXPECT_TRUE(stat->isVisible());
  for (const auto& [value, label] : {std::pair{1, " 99.5% :"}, {100, " 50% :"}, {195, " 2.5% :"}, {199, " .5% :"}}) {
    stat->setValue(value);
    EXPECT_EQ(Find<QLabel>(&window_, "lblstat_3")->text(), label);
    // With no run yet, the bar changes only the label and leaves the field empty.
    EXPECT_EQ(Text(&window_, "txtstat_3"), "");  // no run yet
  }
  DoubleClick(&window_, "lblstat_3");
  EXPECT_FALSE(stat->isVisible());
}

TEST_F(GlimmoraWindowTest, DensityDoubleClickSwitchesToTypedShapes) {
  auto* label = Find<QLabel>(&window_, "lbldensity_0");
  // No answer is queued, so the recorded question gets the default answer and the statement stays.
  DoubleClick(&window_, "lbldensity_0");  // asks first: Return keeps the statement
  ASSERT_EQ(Messages(), std::vector<std::string>{std::string(kToShapesQuestion)});
  EXPECT_FALSE(label->font().bold());
  EXPECT_EQ(Text(&window_, "txtper_0"), "95");
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  DoubleClick(&window_, "lbldensity_0");
  EXPECT_TRUE(label->font().bold());
  // Typed-shapes mode shows the label bold and red and disables the statement's group.
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_FALSE(Find<QGroupBox>(&window_, "frmp1_0")->isEnabled());
  EXPECT_EQ(Text(&window_, "txtper_0"), "");
  EXPECT_FALSE(Find(&window_, "txtpara1_0")->isReadOnly());
  DoubleClick(&window_, "lbldensity_0");
  EXPECT_FALSE(label->font().bold());
  EXPECT_TRUE(Find<QGroupBox>(&window_, "frmp1_0")->isEnabled());
  EXPECT_TRUE(Find(&window_, "txtpara2_0")->isReadOnly());
}

TEST_F(GlimmoraWindowTest, SetPriorsShowsTheResultsAndSavesThePicture) {
  Engine(QkvOutputText(15.034212345678, 2.559387654321));
  Click(&window_, "cmdset");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(inputs_.at(0), " .95     0     .7     .9    0    0    0 \r\n");
  EXPECT_EQ(Text(&window_, "txtpara1_0"), "15.0342");
  EXPECT_EQ(Text(&window_, "txtpara2_0"), "2.5594");
  EXPECT_EQ(Text(&window_, "txtstat_0"), "0.8545");
  EXPECT_EQ(Text(&window_, "txtstat_2"), "0.25");
  EXPECT_EQ(ui_.waitCursorShown, 0);  // the program's runner shows a progress dialog instead

  const QImage saved(QString::fromStdString(std::string(kPicture)));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), window_.Picture().size());
  // Outside the plot area the picture shows the window background; inside it, white.
  EXPECT_EQ(saved.pixelColor(2, 2), QColor(192, 255, 255));      // background outside the plot area
  EXPECT_EQ(saved.pixelColor(200, 200), QColor(255, 255, 255));  // plot area
  EXPECT_FALSE(Find<QLabel>(&window_, "Pic1")->pixmap().isNull());

  // The quantile bar reads the new table.
  DoubleClick(&window_, "lblstat_3");
  // Bar value 100 reads row 100, whose quantile is 0.5² = 0.25.
  Find<QScrollBar>(&window_, "vscstat")->setValue(100);
  EXPECT_EQ(Text(&window_, "txtstat_3"), "0.25");

  // A failed fit says so and empties the results and the picture.
  Engine(testing::kFailedFit);
  Click(&window_, "cmdset");
  EXPECT_EQ(Messages(), std::vector<std::string>{frontends::NoBetaFitText({0.95, true, 0.7, 0.9})});
  EXPECT_EQ(Text(&window_, "txtpara1_0"), "");
  EXPECT_EQ(Text(&window_, "txtstat_0"), "");
  EXPECT_TRUE(window_.Picture().isNull());
  EXPECT_TRUE(Find<QLabel>(&window_, "Pic1")->pixmap().isNull());
}

// Each statistic field must be wider than nine decimals need, so typed-mode values show whole.
TEST_F(GlimmoraWindowTest, StatisticsShowWholeAndThePictureCanBeSaved) {
  window_.show();
  QApplication::processEvents();
  for (int i = 0; i < 5; ++i) {
    QLineEdit* statistic = Find(&window_, QString("txtstat_%1").arg(i).toUtf8().constData());
    EXPECT_GT(statistic->width(), statistic->fontMetrics().horizontalAdvance("0.123456789")) << i;
  }
  auto* save = window_.findChild<QAction*>("savePicture");
  ASSERT_NE(save, nullptr);
  // With nothing drawn there is nothing to save: the window gives one message and asks for no
  // file.
  save->trigger();  // nothing drawn yet
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(ui_.saveRequests.empty());

  ui_.Clear();
  Engine(QkvOutputText(2, 3));
  Click(&window_, "cmdset");
  // This queues the file the next save dialog returns.
  ui_.ChooseNextSaveFile((std::filesystem::current_path() / "prior.png").string());
  save->trigger();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(QImage("prior.png").size(), window_.Picture().size());
}

// After a good typed fit, a 150-row output must give the unusable-file message and drop the
// picture of the earlier fit.
TEST_F(GlimmoraWindowTest, TypedShapesAndAFailedRun) {
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  DoubleClick(&window_, "lbldensity_0");
  ui_.Clear();
  Type(&window_, "txtpara1_0", "2");
  Type(&window_, "txtpara2_0", "3");
  Engine(QkvOutputText(2, 3));
  Click(&window_, "cmdset");
  EXPECT_EQ(inputs_.at(0), " 0     0     0     0    1    2    3 \r\n");
  EXPECT_EQ(Text(&window_, "txtstat_1"), "0.04");
  EXPECT_FALSE(window_.Picture().isNull());

  Type(&window_, "txtpara1_0", "2");
  Type(&window_, "txtpara2_0", "3");
  Engine(QkvOutputText(2, 3, 150));
  Click(&window_, "cmdset");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            "The engine QKV2 wrote an unusable output file: QKVoput.txt holds fewer than the 201 "
            "rows of the density table.");
  EXPECT_EQ(ui_.messages[0].caption, "Glimmora");
  EXPECT_TRUE(window_.Picture().isNull());
}

TEST_F(GlimmoraWindowTest, RefusedValueIsKeptSelectedWithTheFocus) {
  Type(&window_, "txtmode_0", "101");
  Click(&window_, "cmdset");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Please enter valid number!\n\nThe mode must be a proportion between 0 "
                                     "and 1 (both included)."});
  EXPECT_EQ(Text(&window_, "txtmode_0"), "101");
  EXPECT_EQ(window_.focusWidget(), Find(&window_, "txtmode_0"));
  EXPECT_EQ(Find(&window_, "txtmode_0")->selectedText(), "101");

  // The statement that cannot hold: the percentile, kept and selected.
  ui_.Clear();
  // Mode 0 with percentile 0.06 breaks 1 - 0.95 > 0.06. The refused percentile is the field that
  // gets the focus and the selection.
  Type(&window_, "txtmode_0", "0");
  Type(&window_, "txtp1_0", "0.06");
  Click(&window_, "cmdset");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind(kModeEdgeMessage, 0), 0u);
  EXPECT_EQ(window_.focusWidget(), Find(&window_, "txtp1_0"));
  EXPECT_EQ(Find(&window_, "txtp1_0")->selectedText(), "0.06");

  // Typed shapes.
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  DoubleClick(&window_, "lbldensity_0");
  ui_.Clear();
  Type(&window_, "txtpara1_0", "2");
  // 100001 is refused: the message names it as the bound, and only values below it pass.
  Type(&window_, "txtpara2_0", "100001");
  Click(&window_, "cmdset");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please enter valid parameter b.\n\nb must be a number between 0 and "
                                                 "100001."});
  EXPECT_EQ(window_.focusWidget(), Find(&window_, "txtpara2_0"));
  EXPECT_TRUE(runs_.empty());
}

TEST_F(GlimmoraWindowTest, HelpSaysWhenNoHelpFileIsInstalled) {
  // Either a message says no help file is installed, or the page is opened; exactly one of the two
  // happens.
  Click(&window_, "cmdhelp");
  ASSERT_EQ(ui_.messages.size() + ui_.opened.size(), 1u);
}

// The program's own help window (the page installed beside the tests),
// pictured for the test artifacts.
TEST(GlimmoraHelpWindow, OpensThePageAtItsTopic) {
  // The real Qt services are needed here, because only they create a help window this test can
  // inspect.
  platform::ui::QtUiServices qt;
  GlimmoraWindow window(Services{qt, frontends::kGlimmora, {}});
  window.show();
  Click(&window, "cmdhelp");
  auto* help = qobject_cast<QTextBrowser*>(qt.HelpWindow());
  ASSERT_NE(help, nullptr) << "no Glimmora.html beside the tests";
  EXPECT_EQ(help->windowTitle(), "Glimmora Help");
  EXPECT_EQ(help->source().fragment().toStdString(), kHelpTopic);
  QApplication::processEvents();
  EXPECT_TRUE(
      platform::ui::testing::SaveSideBySide(QString(GLIMMORA_ARTIFACT_DIR) + "/glimmora-help.png", &window, help));
}

// The program's own runner (progress dialog) over stand-in QKV2 scripts in a
// folder of their own.
class GlimmoraRunTest : public GlimmoraTest {
 protected:
  // fit_ holds a copy of the fit of the starting statement, in case a script needs it when the
  // real engine is absent.
  void SetUp() override {
    window_.show();
    fit_.Write("QKVoput.txt", QkvOutputText(15.034212345678, 2.559387654321));
  }
  // The script goes into engines_, the folder ProgressDialogRunner is given for looking up QKV2.
  void WriteQkv2(const std::string& body) { frontends::testing::WriteEngine(engines_.Path(), "QKV2", body); }
  // A QKV2 that fits the starting statement: the real one when it is built
  // beside the tests, else its fit copied.
  std::string Fits() const {
    // exec runs the real engine in the script's place; otherwise the copied fit is put into the
    // current folder as the output.
    if (const auto real = frontends::FindEngine("QKV2", platform::ui::ExecutableDir()))
      return "exec '" + real->string() + "'";
    return "cp '" + (fit_ / "QKVoput.txt").string() + "' .";
  }

  frontends::testing::ScratchFolder engines_{"glimmora-engines"};
  frontends::testing::ScratchFolder fit_{"glimmora-fit"};
  GlimmoraWindow window_{
      Services{ui_, frontends::kGlimmora, frontends::ProgressDialogRunner("Glimmora", engines_.Path())}};
};

// The first run must fit normally, so that the cancelled run is shown to clear results that were
// really there.
TEST_F(GlimmoraRunTest, SlowEngineKeepsTheWindowPaintingAndCancelClearsTheFit) {
  WriteQkv2(Fits());
  Click(&window_, "cmdset");
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_EQ(Text(&window_, "txtpara1_0"), "15.0342");
  ASSERT_FALSE(window_.Picture().isNull());

  // The script writes its pid, then loops up to 2000 times 0.05 s before it fits, long enough for
  // the dialog to paint and be cancelled.
  WriteQkv2("echo $$ > QKV2.pid; i=0; while [ $i -lt 2000 ]; do i=$((i+1)); sleep 0.05; done; " + Fits());
  // The dialog is cancelled once it has painted, and the window and dialog are pictured side by
  // side first.
  const frontends::testing::CancelOncePainted cancel(&window_, [&](QDialog& dialog) {
    EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(GLIMMORA_ARTIFACT_DIR) + "/glimmora-progress.png",
                                                      &window_, &dialog));
  });
  Click(&window_, "cmdset");
  EXPECT_TRUE(cancel.PaintedDuringTheRun());
  EXPECT_EQ(Messages(), std::vector<std::string>{"The run of the engine QKV2 was cancelled."});
  for (const char* field :
       {"txtpara1_0", "txtpara2_0", "txtstat_0", "txtstat_1", "txtstat_2", "txtstat_3", "txtstat_4"})
    EXPECT_EQ(Text(&window_, field), "") << field;
  EXPECT_TRUE(window_.Picture().isNull());
  EXPECT_TRUE(Find<QLabel>(&window_, "Pic1")->pixmap().isNull());
  // Signal 0 only probes; the probe fails because the script's process no longer exists once the
  // run was cancelled.
  EXPECT_EQ(::kill(std::stoi(frontends::testing::ReadFile("QKV2.pid")), 0), -1);
  // A cancelled run leaves no output file behind.
  EXPECT_FALSE(std::filesystem::exists("QKVoput.txt"));
}

// The engine's standard error follows the signal's name in the one message.
TEST_F(GlimmoraRunTest, TheEnginesOwnMessageAndItsSignalReachTheUser) {
  WriteQkv2("echo 'QKV2: QKVinput.txt: line 1: 7 items expected' >&2; kill -SEGV $$");
  Click(&window_, "cmdset");
  EXPECT_EQ(Messages(), std::vector<std::string>{"The engine QKV2 was stopped by the signal SIGSEGV (Segmentation "
                                                 "fault).\nQKV2: QKVinput.txt: line 1: 7 items expected"});
  EXPECT_EQ(ui_.messages.at(0).caption, "Glimmora");
}

// The shapes, statistics and picture belong to the statement on screen: they
// go as soon as it changes, by typing, a scroll bar or the relation.
TEST_F(GlimmoraWindowTest, ResultsAndPictureGoWhenTheStatementChanges) {
  // The fit lambda's ASSERTs return only from the lambda, so a failed fit lets the checks that
  // follow report their own failures too.
  window_.show();
  const auto fit = [&] {
    Engine(QkvOutputText(2, 3));
    Click(&window_, "cmdset");
    ASSERT_EQ(Text(&window_, "txtstat_0"), "0.4");
    ASSERT_FALSE(window_.Picture().isNull());
  };
  const auto expectCleared = [&](const char* when) {
    EXPECT_EQ(Text(&window_, "txtpara1_0"), "") << when;
    EXPECT_EQ(Text(&window_, "txtpara2_0"), "") << when;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Text(&window_, QString("txtstat_%1").arg(i).toUtf8().constData()), "") << when;
    EXPECT_TRUE(window_.Picture().isNull()) << when;
    EXPECT_TRUE(Find<QLabel>(&window_, "Pic1")->pixmap().isNull()) << when;
  };
  fit();
  QLineEdit* percent = Find(&window_, "txtper_0");
  percent->setText("90");
  // setText does not emit textEdited, so the test emits it as a user's typing would.
  emit percent->textEdited(percent->text());
  expectCleared("percent sure typed");
  QApplication::processEvents();
  EXPECT_TRUE(window_.grab().save(QString(GLIMMORA_ARTIFACT_DIR) + "/glimmora-results-cleared.png"));

  fit();
  Find<QScrollBar>(&window_, "vscmode")->setValue(20);
  expectCleared("mode scroll bar");

  fit();
  auto* relation = Find<QComboBox>(&window_, "cboper_0");
  relation->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which fires only on a user's choice, so the test
  // emits it itself.
  emit relation->activated(1);
  expectCleared("relation");
}

// Types `text` into a field as the user does (the edit signal runs).
void Edit(QWidget* w, const char* name, const char* text) {
  // A field changed only by setText would not clear results or move its bar, because the window
  // reacts to textEdited.
  QLineEdit* edit = Find(w, name);
  edit->setText(text);
  emit edit->textEdited(edit->text());
}

// A click on a scroll bar's arrow steps from the value typed in its field.
TEST_F(GlimmoraWindowTest, ScrollBarArrowsStepFromTheTypedValue) {
  auto* percent = Find<QScrollBar>(&window_, "vscper");
  Edit(&window_, "txtper_0", "50");
  // The up arrow lowers the bar value, which raises the percent from 50 to 51.
  percent->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
  EXPECT_EQ(Text(&window_, "txtper_0"), "51");
  Edit(&window_, "txtper_0", "50.5");
  percent->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the down arrow
  EXPECT_EQ(Text(&window_, "txtper_0"), "50");

  auto* value = Find<QScrollBar>(&window_, "vscp1");
  Edit(&window_, "txtp1_0", "0.98");
  // Four steps up from 0.98 stop at 0.99, the value at the bar's minimum of 1, and one step down
  // returns to 0.98.
  for (int i = 0; i < 4; ++i) value->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(Text(&window_, "txtp1_0"), "0.99");  // the bar's end
  value->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Text(&window_, "txtp1_0"), "0.98");
}

// Return in any statement field does what the Set Priors button does.
TEST_F(GlimmoraWindowTest, ReturnInAFieldSetsThePriors) {
  Engine(QkvOutputText(15.034212345678, 2.559387654321));
  QTest::keyClick(Find(&window_, "txtmode_0"), Qt::Key_Return);
  EXPECT_EQ(runs_, std::vector<std::string>{"QKV2"});
  EXPECT_EQ(Text(&window_, "txtpara1_0"), "15.0342");
}

TEST_F(GlimmoraWindowTest, FieldsAreLabelledByTheirDescriptions) {
  // This maps each field to the text of the label whose buddy it is.
  std::map<const QWidget*, QString> labelOf;
  for (QLabel* label : window_.findChildren<QLabel*>())
    if (label->buddy()) labelOf[label->buddy()] = label->text();
  int checked = 0;
  for (QLineEdit* edit : window_.findChildren<QLineEdit*>()) {
    const TextField* field = window_.FieldOf(edit);
    // Fields with no spec label, such as the statistics, are not checked.
    if (!field || !field->spec || field->spec->label.empty()) continue;
    EXPECT_EQ(labelOf[edit].toStdString(), std::string(field->spec->label)) << edit->objectName().toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 4);  // % sure, mode, a and b
}

// The window after a fit of typed shapes, and the picture saved: drawn at
// the screen's pixel ratio, with the statement's legend and a density scale.
TEST_F(GlimmoraWindowTest, FitAndPictureAtTheScreensScale) {
  Engine(QkvOutputText(15.034212345678, 2.559387654321));
  Click(&window_, "cmdset");
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const double ratio = window_.devicePixelRatioF();
  const QImage saved(QString::fromStdString(std::string(kPicture)));
  EXPECT_EQ(saved.size(), window_.Picture().size());
  EXPECT_EQ(saved.width(), qRound(frontends::TwipsToPixel(kDensityPlotWidth) * ratio));
  EXPECT_DOUBLE_EQ(Find<QLabel>(&window_, "Pic1")->pixmap().devicePixelRatio(), ratio);
  // The legend's text in the strip above the curve, the scale's left of the plot area.
  const auto darkIn = [&](double x0, double y0, double x1, double y1) {
    int dark = 0;
    for (int y = static_cast<int>(y0 / 15 * ratio); y < static_cast<int>(y1 / 15 * ratio); ++y)
      for (int x = static_cast<int>(x0 / 15 * ratio); x < static_cast<int>(x1 / 15 * ratio); ++x)
        if (qGray(saved.pixel(x, y)) < 100) ++dark;
    return dark;
  };
  // The legend's strip, above the curve and right of the left margin, must hold dark text.
  EXPECT_GT(darkIn(kDensityLeftMargin + 90, kDensityMargin + 15, 4000, kDensityMargin + 400), 50);
  // The strip left of the plot area, where the density scale is drawn, must hold dark text.
  EXPECT_GT(darkIn(0, kDensityMargin, kDensityLeftMargin - 60, kDensityPlotHeight - 800), 20);
  frontends::testing::ExpectWholeTexts(&window_, "fitted");
  EXPECT_TRUE(window_.grab().save(
      QString("%1/glimmora-fit%2.png").arg(GLIMMORA_ARTIFACT_DIR).arg(frontends::testing::ScaleSuffix(&window_))));

  // Typed shapes of a few hundred show whole.
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);
  DoubleClick(&window_, "lbldensity_0");
  // Shapes of a few hundred must fit their fields whole.
  Type(&window_, "txtpara1_0", "212.1178");
  Type(&window_, "txtpara2_0", "3.1325");
  frontends::testing::ExpectWholeTexts(&window_, "typed");
}

// The advice when no prior fits, as the program's own message box shows it.
TEST(GlimmoraMessages, NoFitAdviceAtTheScreensScale) {
  // Without the fixture, the test makes its own scratch folder and current directory, so the
  // output file is written there.
  frontends::testing::ScratchFolder dir;
  frontends::testing::WorkingDirectory cwd(dir.Path());
  platform::ui::QtUiServices qt;
  GlimmoraWindow window(Services{qt, frontends::kGlimmora, [](std::string_view) {
                                   frontends::testing::WriteFile(kQkvOutput, testing::kFailedFit);
                                   return frontends::EngineOutcome(0);
                                 }});
  window.show();
  // A percent of 0.95 makes Set Priors ask about the unit first; both message boxes are then
  // pictured in turn.
  Type(&window, "txtper_0", "0.95");
  const QString suffix = frontends::testing::ScaleSuffix(&window);
  frontends::testing::PictureTheMessageBoxes(
      {QString("%1/glimmora-unit-question%2.png").arg(GLIMMORA_ARTIFACT_DIR).arg(suffix),
       QString("%1/glimmora-no-fit%2.png").arg(GLIMMORA_ARTIFACT_DIR).arg(suffix)},
      [&] { Click(&window, "cmdset"); });
  // The question's default answer was taken, so 0.95 stays, and the failed fit leaves no shapes.
  EXPECT_EQ(Text(&window, "txtper_0"), "0.95");  // Return kept it
  EXPECT_EQ(Text(&window, "txtpara1_0"), "");    // no fit
}

}  // namespace
}  // namespace glimmora
