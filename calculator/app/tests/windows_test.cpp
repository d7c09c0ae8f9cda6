// Quintara's windows, run headless: defaults, each control wired to its
// handler of the window state (whose rules main_window_state_test.cpp checks),
// the result windows, keyboard, sizes by the font (also at QT_SCALE_FACTOR=2),
// work off the window's thread, help and the program body.

#include "field_widgets.h"
#include "program_windows.h"
#include "result_windows.h"

#include <calc/sample_size_search.h>
#include <platform/testing/scratch_folder.h>
#include <platform/ui/list_font.h>
#include <platform/ui/progress_dialog.h>
#include <platform/ui/qt_test_support.h>
#include <platform/ui/qt_ui_services.h>
#include <platform/ui/recording_ui.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

using namespace quintara;
using platform::ui::testing::RecordingUi;

namespace {

// The main window's widgets, found by their object names.
template <class T>
T* Find(const QObject& window, const char* name) {
  // Searches every descendant of `window` by type and object name. A missing or differently typed
  // widget records a non-fatal failure and returns nullptr, so the test goes on and stops only
  // where the pointer is used.
  T* widget = window.findChild<T*>(name);
  if (!widget) ADD_FAILURE() << "no widget " << name;
  return widget;
}

QLabel* Label(const QObject& window, const char* name) { return Find<QLabel>(window, name); }

// Holds the main window's controls, each looked up once by object name at construction. The
// default initialisers run in declaration order and read `window`, so that reference must stay
// declared before them.
struct MainWindowWidgets {
  explicit MainWindowWidgets(const MainWindow& window) : window(window) {}
  const MainWindow& window;
  FieldEdit* ssSensEdit = Find<FieldEdit>(window, "ssSensEdit");
  FieldEdit* ssSpecEdit = Find<FieldEdit>(window, "ssSpecEdit");
  FieldEdit* ssPrevEdit = Find<FieldEdit>(window, "ssPrevEdit");
  FieldEdit* sensEdit = Find<FieldEdit>(window, "SensEdit");
  FieldEdit* specEdit = Find<FieldEdit>(window, "SpecEdit");
  FieldEdit* prevEdit = Find<FieldEdit>(window, "PrevEdit");
  FieldEdit* tabSenEdit = Find<FieldEdit>(window, "TabSenEdit");
  FieldEdit* tabSpecEdit = Find<FieldEdit>(window, "TabSpecEdit");
  FieldEdit* tabPrevEdit = Find<FieldEdit>(window, "TabPrevEdit");
  FieldEdit* typeILevelEdit = Find<FieldEdit>(window, "TypeILevelEdit");
  FieldEdit* typeIiLevelEdit = Find<FieldEdit>(window, "TypeIILevelEdit");
  SpinEdit* ssPopSpinEdit = Find<SpinEdit>(window, "ssPopSpinEdit");
  SpinEdit* ssDisSpinEdit = Find<SpinEdit>(window, "ssDisSpinEdit");
  SpinEdit* popSpinEdit = Find<SpinEdit>(window, "PopSpinEdit");
  SpinEdit* samSizeSpinEdit = Find<SpinEdit>(window, "SamSizeSpinEdit");
  SpinEdit* posSpinEdit = Find<SpinEdit>(window, "PosSpinEdit");
  SpinEdit* disSpinEdit = Find<SpinEdit>(window, "DisSpinEdit");
  SpinEdit* tabPopSpinEdit = Find<SpinEdit>(window, "TabPopSpinEdit");
  SpinEdit* tabDisSpinEdit = Find<SpinEdit>(window, "TabDisSpinEdit");
  SpinEdit* ssReactorsSpinEdit = Find<SpinEdit>(window, "SSReactorsSpinEdit");
  SpinEdit* fromSpinEdit = Find<SpinEdit>(window, "FromSpinEdit");
  SpinEdit* toSpinEdit = Find<SpinEdit>(window, "ToSpinEdit");
  SpinEdit* bySpinEdit = Find<SpinEdit>(window, "BySpinEdit");
  SpinEdit* maxSsSpinEdit = Find<SpinEdit>(window, "MaxSSSpinEdit");
  SpinEdit* infPopSizeSpinEdit = Find<SpinEdit>(window, "InfPopSizeSpinEdit");
  QRadioButton* ssMinExpPrevRadioButton = Find<QRadioButton>(window, "ssMinExpPrevRadioButton");
  QRadioButton* ssNumDisRadioButton = Find<QRadioButton>(window, "ssNumDisRadioButton");
  QRadioButton* minExpPrevRadioButton = Find<QRadioButton>(window, "MinExpPrevRadioButton");
  QRadioButton* numDisRadioButton = Find<QRadioButton>(window, "NumDisRadioButton");
  QRadioButton* tabMinExpPrevRadioButton = Find<QRadioButton>(window, "TabMinExpPrevRadioButton");
  QRadioButton* tabNumDisRadioButton = Find<QRadioButton>(window, "TabNumDisRadioButton");
  QRadioButton* ssTableRadioButton = Find<QRadioButton>(window, "SSTableRadioButton");
  QRadioButton* resultsTableAnalysisButton = Find<QRadioButton>(window, "ResultsTableAnalysisButton");
  QRadioButton* testHyperRadioButton = Find<QRadioButton>(window, "TestHyperRadioButton");
  QRadioButton* testBinomRadioButton = Find<QRadioButton>(window, "TestBinomRadioButton");
  QRadioButton* testInfPopRadioButton = Find<QRadioButton>(window, "TestInfPopRadioButton");
  QPushButton* calcButton = Find<QPushButton>(window, "CalcButton");
  QPushButton* helpButton = Find<QPushButton>(window, "HelpButton");
  QPushButton* analyseCalcButton = Find<QPushButton>(window, "AnalyseCalcButton");
  QPushButton* analyseHelpButton = Find<QPushButton>(window, "AnalyseHelpButton");
  QPushButton* tableButton = Find<QPushButton>(window, "TableButton");
  QPushButton* tablesHelpButton = Find<QPushButton>(window, "TablesHelpButton");
  QListWidget* ssListBox = Find<QListWidget>(window, "SSListBox");
  QLabel* ssListHeader = Find<QLabel>(window, "SSListHeader");
  QLabel* reactorsLabel = Find<QLabel>(window, "ReactorsLabel");
  QGroupBox* tableGroupBox = Find<QGroupBox>(window, "TableGroupBox");
  QTabWidget* pageControl = Find<QTabWidget>(window, "PageControl");
  TabPage* sampleSizeSheet = Find<TabPage>(window, "SampleSizeSheet");
  TabPage* analyseSheet = Find<TabPage>(window, "AnalyseSheet");
  TabPage* tablesSheet = Find<TabPage>(window, "TablesSheet");
  TabPage* optionsSheet = Find<TabPage>(window, "OptionsSheet");
};

// Builds every window of the program over a RecordingUi, which records messages, progress runs,
// save requests and opened files instead of showing them. The main window is shown and made active
// before each test, so focus changes and key clicks reach it.
class QuintaraWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.show();
    QApplication::setActiveWindow(&form_);
    // The focus-in and focus-out events that drive the enter and leave handlers are delivered only
    // to an active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }

  // Gives `field` the focus as the user would, then moves it on to `next`,
  // so the field's enter and leave handlers run.
  void Enter(QWidget* field) {
    // The field's tab is made current first, because a widget on a hidden page cannot take the
    // focus.
    w_.pageControl->setCurrentWidget(PageOf(field));
    // TabFocusReason mimics a user tabbing in. processEvents delivers the focus events now, so the
    // enter handler has run before the caller checks anything.
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Leaving is done by giving the focus to the default button of the field's tab. processEvents
  // makes the field's leave handler run before this returns.
  void Leave(QWidget* field) {
    QWidget* next = PageOf(field) == w_.optionsSheet ? nullptr : DefaultButtonOf(field);
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // Selects the current contents first so the typed keys replace them; otherwise a spin box
  // holding 100 given "250" would get the keys added to its 100. No leave follows, so only
  // handlers that run on each keystroke fire.
  void Type(QWidget* field, const QString& text) {
    Enter(field);
    // Fields are either spin boxes or line edits, so both casts are tried and at most one matches.
    if (auto* spin = qobject_cast<QSpinBox*>(field)) spin->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    QTest::keyClicks(field, text);
  }
  void TypeAndLeave(QWidget* field, const QString& text) {
    Type(field, text);
    Leave(field);
  }
  // Walks up the parent chain to the nearest TabPage and returns nullptr for a widget outside
  // every tab.
  QWidget* PageOf(QWidget* field) const {
    for (QWidget* page = field; page; page = page->parentWidget())
      if (qobject_cast<TabPage*>(page)) return page;
    return nullptr;
  }
  // Precondition: `field` lies on a TabPage, because the page pointer is cast and used without a
  // check.
  QPushButton* DefaultButtonOf(QWidget* field) const { return static_cast<TabPage*>(PageOf(field))->DefaultButton(); }

  // Saves a picture of `window` as <name>.png in the artifacts, <name>-x2.png at QT_SCALE_FACTOR=2.
  static void Picture(QWidget& window, const QString& name) {
    // Lets pending layout and painting finish so the grab shows the settled window.
    QApplication::processEvents();
    const QString folder = QUINTARA_ARTIFACT_DIR;
    ASSERT_TRUE(QDir().mkpath(folder));
    // A device pixel ratio above 1.5 marks a run at QT_SCALE_FACTOR=2, so the two runs save
    // different files. For example, tab 0 at ratio 2.0 gives quintara-main-0-x2.png.
    const QString suffix = window.devicePixelRatioF() > 1.5 ? "-x2" : "";
    const QString file = QString("%1/%2%3.png").arg(folder, name, suffix);
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
  }

  // The order of these members matters. ui_ must exist before windows_ takes it, and w_ looks up
  // its widgets in the main window that windows_ has already built.
  RecordingUi ui_;
  ProgramWindows windows_{ui_};
  MainWindow& form_ = windows_.mainWindow;
  MainWindowWidgets w_{form_};
};

// One spin box's expected start: its value, limits and step, and whether it is enabled and shown.
struct SpinDefault {
  const char* name;
  int value;
  int minimum;
  int maximum;
  int step;
  bool enabled;
  bool visible;
};

// These are int's own limits, the range a spin box given no limits is expected to report.
constexpr int kNone = std::numeric_limits<int>::min();
constexpr int kNoneMax = std::numeric_limits<int>::max();

}  // namespace

TEST_F(QuintaraWindowsTest, EveryTabStartsWithItsDefaults) {
  EXPECT_EQ(form_.windowTitle(), "Quintara Version 2");
  EXPECT_EQ(Label(form_, "ProgramTitleLabel")->text(), "Dedazav urad Oreroze");
  ASSERT_EQ(w_.pageControl->count(), 4);
  const char* tabs[] = {"Sample Size", "Analyse Results", "Tables", "Options"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w_.pageControl->tabText(i), tabs[i]);
  EXPECT_EQ(w_.pageControl->currentIndex(), 0);

  // The Sample Size population may be 0, while the Analyse and Tables populations start at 1.
  // Every diseased count starts disabled because the prevalence option is chosen, and the Tables
  // population starts disabled under the sample-size table.
  const SpinDefault spins[] = {
      {"ssPopSpinEdit", 100, 0, 99999999, 1, true, true},
      {"ssDisSpinEdit", 0, 0, 99999999, 1, false, true},
      {"PopSpinEdit", 100, 1, 999999999, 1, true, true},
      {"SamSizeSpinEdit", 0, 0, 99999999, 1, true, true},
      {"PosSpinEdit", 0, 0, 99999999, 1, true, true},
      {"DisSpinEdit", 0, 0, 99999999, 1, false, true},
      {"TabPopSpinEdit", 100, 1, 999999999, 1, false, true},
      {"TabDisSpinEdit", 0, 0, 99999999, 1, false, true},
      {"SSReactorsSpinEdit", 0, kNone, kNoneMax, 1, true, false},
      {"FromSpinEdit", 1, 1, 9999999, 1, true, true},
      {"ToSpinEdit", 1, 1, 9999999, 1, true, true},
      {"BySpinEdit", 1, 1, 9999999, 1, true, true},
      {"MaxSSSpinEdit", 3200, kNone, kNoneMax, 100, true, true},
      {"InfPopSizeSpinEdit", 10000, kNone, kNoneMax, 1000, true, true},
  };
  // ASSERT_NE ends the test at the first missing box, since the checks after it would dereference
  // nullptr.
  for (const SpinDefault& d : spins) {
    auto* spin = form_.findChild<SpinEdit*>(d.name);
    ASSERT_NE(spin, nullptr) << d.name;
    EXPECT_EQ(spin->value(), d.value) << d.name;
    EXPECT_EQ(spin->minimum(), d.minimum) << d.name;
    EXPECT_EQ(spin->maximum(), d.maximum) << d.name;
    EXPECT_EQ(spin->singleStep(), d.step) << d.name;
    EXPECT_EQ(spin->isEnabled(), d.enabled) << d.name;
    // isHidden reads the widget's own flag, which is true only when it is hidden explicitly. A box
    // on a page that is not current therefore still counts as shown, whereas isVisible would call
    // it invisible.
    EXPECT_EQ(!spin->isHidden(), d.visible) << d.name;
  }

  // Sensitivity and specificity start empty, every prevalence starts at "0", and both error levels
  // start at "0.05".
  const std::pair<const char*, const char*> edits[] = {
      {"ssSensEdit", ""},   {"ssSpecEdit", ""},         {"ssPrevEdit", "0"},         {"SensEdit", ""},
      {"SpecEdit", ""},     {"PrevEdit", "0"},          {"TabSenEdit", ""},          {"TabSpecEdit", ""},
      {"TabPrevEdit", "0"}, {"TypeILevelEdit", "0.05"}, {"TypeIILevelEdit", "0.05"},
  };
  for (const auto& [name, text] : edits) {
    auto* edit = form_.findChild<FieldEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->text(), text) << name;
    EXPECT_TRUE(edit->isEnabled()) << name;
  }

  // At start the prevalence option is chosen on every tab, along with the sample-size table and
  // the hypergeometric formula; their alternatives below start unchecked.
  const std::pair<const char*, const char*> checked[] = {
      {"ssMinExpPrevRadioButton", "Minimum Expected Prevalence"},
      {"MinExpPrevRadioButton", "Minimum Expected Prevalence"},
      {"TabMinExpPrevRadioButton", "Minimum Expected Prevalence"},
      {"SSTableRadioButton", "Sample size (varying population sizes)"},
      {"TestHyperRadioButton", "Modified Hypergeometric Exact"},
  };
  const std::pair<const char*, const char*> unchecked[] = {
      {"ssNumDisRadioButton", "Number of Diseased Elements"},
      {"NumDisRadioButton", "Number of Diseased Animals"},
      {"TabNumDisRadioButton", "Number of Diseased Animals"},
      {"ResultsTableAnalysisButton", "Analysis results (varying sample sizes)"},
      {"TestBinomRadioButton", "Modified Binomial Approximation"},
      {"TestInfPopRadioButton", "Simple Binomial (Infinite Population)"},
  };
  for (const auto& [name, caption] : checked) {
    auto* radio = form_.findChild<QRadioButton*>(name);
    ASSERT_NE(radio, nullptr) << name;
    EXPECT_TRUE(radio->isChecked()) << name;
    EXPECT_EQ(radio->text(), caption) << name;
  }
  for (const auto& [name, caption] : unchecked) {
    auto* radio = form_.findChild<QRadioButton*>(name);
    ASSERT_NE(radio, nullptr) << name;
    EXPECT_FALSE(radio->isChecked()) << name;
    EXPECT_EQ(radio->text(), caption) << name;
  }

  EXPECT_EQ(w_.ssListBox->count(), 0);
  EXPECT_EQ(w_.ssListHeader->text(), "Iteration       n     Cutpoint      Probability");
  // The list's columns line up: every character its lines and header use has one advance width
  // (whether or not the font says it is fixed-pitch).
  const QString listCharacters = QString(calc::kIterationHeader) + " 0123456789.";
  EXPECT_TRUE(platform::ui::HasOneAdvanceWidth(w_.ssListBox->font(), listCharacters))
      << w_.ssListBox->font().family().toStdString();
  EXPECT_TRUE(platform::ui::HasOneAdvanceWidth(w_.ssListHeader->font(), listCharacters));
  EXPECT_EQ(w_.tableGroupBox->title(), "Population Range");
  EXPECT_TRUE(w_.reactorsLabel->isHidden());
  EXPECT_EQ(w_.reactorsLabel->text(), "Number of reactors:");
  EXPECT_EQ(w_.calcButton->text(), "Calculate");
  EXPECT_EQ(w_.analyseCalcButton->text(), "Calculate");
  EXPECT_EQ(w_.tableButton->text(), "Create Table");
  // The default button is the one Return presses on each tab and the one Leave moves the focus to.
  EXPECT_EQ(w_.sampleSizeSheet->DefaultButton(), w_.calcButton);
  EXPECT_EQ(w_.analyseSheet->DefaultButton(), w_.analyseCalcButton);
  EXPECT_EQ(w_.tablesSheet->DefaultButton(), w_.tableButton);
  // A prevalence of "0" of a population of 100 gives the calculation no diseased units.
  EXPECT_EQ(form_.State().calculation.diseasedCount, 0);
}

// Each control runs its handler of the window state, and the window shows the
// state again: one check per family of handlers.
TEST_F(QuintaraWindowsTest, ControlsRunTheirHandlers) {
  // Sensitivity and specificity typed: copied to the other tabs at once.
  Type(w_.sensEdit, "90");
  // Type never leaves the field, so these copies must come from the handler that runs on each
  // keystroke.
  Type(w_.tabSpecEdit, "98");
  EXPECT_EQ(w_.ssSensEdit->text(), "90");
  EXPECT_EQ(w_.specEdit->text(), "98");
  // Population and prevalence left: copied, and the diseased counts set.
  TypeAndLeave(w_.ssPopSpinEdit, "250");
  EXPECT_EQ(w_.tabPopSpinEdit->value(), 250);
  // The prevalence is left after the population so the count uses 250, giving 5 % of 250.
  TypeAndLeave(w_.ssPrevEdit, "5");
  EXPECT_EQ(w_.prevEdit->text(), "5");
  for (SpinEdit* diseased : {w_.ssDisSpinEdit, w_.disSpinEdit, w_.tabDisSpinEdit})
    EXPECT_EQ(diseased->value(), 12) << diseased->objectName().toStdString();  // Round(12.5)
  // The diseased option: the count typed writes the prevalence; entering it limits it to the population.
  w_.numDisRadioButton->click();
  EXPECT_FALSE(w_.prevEdit->isEnabled());
  EXPECT_TRUE(w_.disSpinEdit->isEnabled());
  // Entering the count sets its maximum to its own tab's population, 250 here.
  Enter(w_.disSpinEdit);
  EXPECT_EQ(w_.disSpinEdit->maximum(), 250);
  // No Leave follows the keys, so the prevalence is rewritten as the count is typed: 120 of 250 is
  // 48 %, written with three decimals.
  w_.disSpinEdit->selectAll();
  QTest::keyClicks(w_.disSpinEdit, "120");
  EXPECT_EQ(w_.prevEdit->text(), "48.000");
  w_.minExpPrevRadioButton->click();
  EXPECT_TRUE(w_.prevEdit->isEnabled());
  // The table type shows the reactors and enables the population; reactors left are copied.
  w_.resultsTableAnalysisButton->click();
  EXPECT_FALSE(w_.ssReactorsSpinEdit->isHidden());
  EXPECT_FALSE(w_.reactorsLabel->isHidden());
  EXPECT_TRUE(w_.tabPopSpinEdit->isEnabled());
  EXPECT_EQ(w_.tableGroupBox->title(), "Sample Size Range");
  // Reactors left on the Tables tab reach the Analyse tab's field, and reactors left there come
  // back the other way.
  TypeAndLeave(w_.ssReactorsSpinEdit, "4");
  EXPECT_EQ(w_.posSpinEdit->value(), 4);
  TypeAndLeave(w_.posSpinEdit, "3");
  EXPECT_EQ(w_.ssReactorsSpinEdit->value(), 3);
  w_.ssTableRadioButton->click();
  EXPECT_TRUE(w_.reactorsLabel->isHidden());
  EXPECT_FALSE(w_.tabPopSpinEdit->isEnabled());
  EXPECT_EQ(w_.tableGroupBox->title(), "Population Size Range");
  // A prevalence of 5 with a population throughout means none of these steps may raise a message
  // box.
  EXPECT_TRUE(ui_.messages.empty());
}

// "Invalid prevalence" once, and the focus goes where the user moved it, so
// another field can be mended first; Calculate names the prevalence again.
TEST_F(QuintaraWindowsTest, InvalidPrevalenceIsSaidOnceAndTheFocusMoves) {
  TypeAndLeave(w_.prevEdit, "abc");
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid prevalence"});
  // The message box does not pull the focus back. It stays on the Analyse tab's default button,
  // where Leave moved it.
  EXPECT_EQ(QApplication::focusWidget(), w_.analyseCalcButton);
  EXPECT_EQ(w_.tabPrevEdit->text(), "abc");
  // Leaving another field, and then the same prevalence unchanged, raises no second message, while
  // the population still copies to the other tabs.
  TypeAndLeave(w_.popSpinEdit, "300");
  Enter(w_.prevEdit);
  Leave(w_.prevEdit);
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(w_.ssPopSpinEdit->value(), 300);

  Type(w_.sensEdit, "90");
  Type(w_.specEdit, "98");
  // Calculate checks the prevalence itself, names it after "Invalid input" and puts the focus on
  // it.
  w_.analyseCalcButton->click();
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text,
            "Invalid input\n\nMinimum Expected Prevalence must be a percentage above 0 and at most 100.");
  EXPECT_EQ(QApplication::focusWidget(), w_.prevEdit);
}

TEST_F(QuintaraWindowsTest, ReturnOnATabRunsItsDefaultButton) {
  for (QPushButton* button : {w_.calcButton, w_.analyseCalcButton, w_.tableButton}) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    // Picks a field on the button's own tab; Return there must click that tab's default button
    // exactly once.
    QWidget* field = button == w_.calcButton          ? static_cast<QWidget*>(w_.ssSensEdit)
                     : button == w_.analyseCalcButton ? static_cast<QWidget*>(w_.popSpinEdit)
                                                      : static_cast<QWidget*>(w_.tabSenEdit);
    Enter(field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
    // Each click runs a calculation on mostly empty fields that may fail; clearing keeps one tab's
    // messages out of the next.
    ui_.Clear();
  }
}

TEST_F(QuintaraWindowsTest, AnalyseShowsTheResultWindow) {
  Type(w_.sensEdit, "90");
  Type(w_.specEdit, "98");
  // The population is left before the prevalence so the diseased count is derived from 500.
  TypeAndLeave(w_.popSpinEdit, "500");
  TypeAndLeave(w_.prevEdit, "5");
  TypeAndLeave(w_.samSizeSpinEdit, "60");
  w_.analyseCalcButton->click();

  // The streamed text is evaluated only when the assertion fails, which is the one case in which
  // messages[0] exists.
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
  const AnalysisResultWindow& result = windows_.analysisWindow;
  EXPECT_TRUE(result.isVisible());
  EXPECT_EQ(Label(result, "NullValue")->text(), "0.016103");
  EXPECT_EQ(Label(result, "AltValue")->text(), "1.000000");
  EXPECT_TRUE(
      Label(result, "ConcLabel")
          ->text()
          .startsWith(
              "These results are adequate to reject the null hypothesis and conclude that the population is free"))
      << Label(result, "ConcLabel")->text().toStdString();
  EXPECT_EQ(Label(result, "CalculationMethod")->text(),
            "Calculated using the Hypergeometric Exact Probability formula.");
  EXPECT_EQ(ui_.progressRuns.size(), 1u);
}

// The focus goes to the field a failed check names, on its tab, its text selected.
TEST_F(QuintaraWindowsTest, InvalidInputPutsTheFocusOnTheFieldThatFailed) {
  struct Case {
    const char* name;
    std::function<void()> change;  // from fields that pass
    QPushButton* button;
    QWidget* field;
  };
  // Sets the widgets directly without moving the focus, so no enter or leave handler runs. Every
  // case starts again from the same passing inputs.
  const auto valid = [this] {
    for (FieldEdit* e : {w_.ssSensEdit, w_.sensEdit}) e->setText("90");
    for (FieldEdit* e : {w_.ssSpecEdit, w_.specEdit}) e->setText("98");
    for (FieldEdit* e : {w_.ssPrevEdit, w_.prevEdit}) e->setText("5");
    w_.typeILevelEdit->setText("0.05");
    w_.popSpinEdit->setValue(500);
    w_.samSizeSpinEdit->setValue(60);
    w_.posSpinEdit->setValue(0);
  };
  const Case cases[] = {
      {"specificity", [this] { w_.ssSpecEdit->setText("abc"); }, w_.calcButton, w_.ssSpecEdit},
      {"type I level on the Options tab", [this] { w_.typeILevelEdit->setText("2"); }, w_.calcButton,
       w_.typeILevelEdit},
      {"more reactors than sampled", [this] { w_.posSpinEdit->setValue(61); }, w_.analyseCalcButton, w_.posSpinEdit},
  };
  for (const Case& c : cases) {
    valid();
    c.change();
    w_.pageControl->setCurrentWidget(PageOf(c.button));
    ui_.Clear();
    c.button->click();
    QApplication::processEvents();
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui_.messages[0].text.rfind("Invalid input\n\n", 0), 0u) << ui_.messages[0].text;
    EXPECT_EQ(w_.pageControl->currentWidget(), PageOf(c.field)) << c.name;
    EXPECT_EQ(form_.focusWidget(), c.field) << c.name;
    // Only line edits are checked for selected text; the spin box case checks the tab and the
    // focus alone.
    if (auto* edit = qobject_cast<QLineEdit*>(c.field)) {
      EXPECT_EQ(edit->selectedText(), edit->text()) << c.name;
    }
  }
}

namespace {

// The worked example's survey (500 animals, Se 90 %, Sp 98 %, 5 %, 60 tested, no reactor), calculated.
void AnalyseTheExample(const MainWindowWidgets& w) {
  // No field is left here, so the calculation rests on what Calculate reads from the widgets as
  // they stand.
  w.sensEdit->setText("90");
  w.specEdit->setText("98");
  w.popSpinEdit->setValue(500);
  w.prevEdit->setText("5");
  w.samSizeSpinEdit->setValue(60);
  w.analyseCalcButton->click();
}

// Fills only the Sample Size tab with Se 90 % and a population of 500; the caller chooses the
// prevalence and specificity.
void FillSampleSizeTab(const MainWindowWidgets& w, const char* prevalence, const char* specificity) {
  w.ssSensEdit->setText("90");
  w.ssSpecEdit->setText(specificity);
  w.ssPopSpinEdit->setValue(500);
  w.ssPrevEdit->setText(prevalence);
}

// Collects the list's rows in order so a whole list can be compared at once.
QStringList ListLines(const QListWidget& list) {
  QStringList lines;
  for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
  return lines;
}

// The list of the worked example's search (N = 500, D = 25, Se 90 %, Sp 98 %).
QStringList ExampleLines() {
  // The sizes double from 50 until 200 brings the error under 0.05, then narrow between 100 and
  // 200. 190 gives 0.051033, above 0.05, and 191 gives 0.048892, so 191 is the sample size
  // reported.
  return {
      "  1     50      3    0.600279", "  2    100      5    0.363466", "  3    200      7    0.032821",
      "  4    150      6    0.122760", "  5    175      7    0.093774", "  6    188      7    0.055553",
      "  7    194      7    0.042920", "  8    191      7    0.048892", "  9    190      7    0.051033",
  };
}

// Opens the file in binary mode so the CRLF line ends the table writes survive for the checks.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(QuintaraWindowsTest, SampleSizeListsEveryIterationAndShowsTheResult) {
  FillSampleSizeTab(w_, "5", "98");
  // A stale line is added first; the search must clear the list before writing its own nine lines.
  w_.ssListBox->addItem("left from an earlier search");
  w_.calcButton->click();

  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
  // Sample sizes, cut-points and type I errors of the search for N = 500, D = 25,
  // Se 90 %, Sp 98 %, alpha* = beta* = 0.05 with the exact formula, as "%3d%7d%7d%12.6f".
  EXPECT_EQ(ListLines(*w_.ssListBox), ExampleLines());
  const SampleSizeResultWindow& result = windows_.sampleSizeWindow;
  EXPECT_TRUE(result.isVisible());
  EXPECT_EQ(Label(result, "LSampSize")->text(), "191");
  EXPECT_EQ(Label(result, "LCutpoint")->text(), "7");
  EXPECT_EQ(Label(result, "Ltype1")->text(), "0.0489");
  EXPECT_EQ(Label(result, "LTtype1")->text(), "0.05");
  EXPECT_EQ(Find<QGroupBox>(result, "CalcGroupBox")->title(),
            "Calcuated using the Hypergeometric Exact Probability formula.");
  EXPECT_TRUE(
      Label(result, "LExplanation")
          ->text()
          .startsWith(
              "If a random sample of 191 units is taken from a population of 500, and 7 or fewer reactors are found"))
      << Label(result, "LExplanation")->text().toStdString();
  EXPECT_TRUE(Label(result, "LTypeIMeaning")->text().startsWith("That is the type I error"));
  EXPECT_EQ(ui_.progressRuns.size(), 1u);
  // After the search, the focus is back on the Sample Size tab's sensitivity field.
  EXPECT_EQ(QApplication::focusWidget(), w_.ssSensEdit);
}

TEST_F(QuintaraWindowsTest, IterationLinesAndResultsCanBeCopied) {
  FillSampleSizeTab(w_, "5", "98");
  w_.calcButton->click();
  ASSERT_EQ(w_.ssListBox->count(), 9);
  // The copy action is found by object name as a child of the list. Triggered with nothing
  // selected, it copies every line joined by newlines.
  QAction* copy = w_.ssListBox->findChild<QAction*>("copyLines");
  ASSERT_NE(copy, nullptr);
  copy->trigger();  // nothing selected: every line
  EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n'), ListLines(*w_.ssListBox));

  // With rows 1 and 3 (counted from 0) selected, Ctrl+C copies just those two, joined by a newline
  // and with none after the last.
  w_.ssListBox->item(1)->setSelected(true);
  w_.ssListBox->item(3)->setSelected(true);
  w_.ssListBox->setFocus();
  QTest::keyClick(w_.ssListBox, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "  2    100      5    0.363466\n  4    150      6    0.122760");

  // The result windows' values can be selected too.
  EXPECT_TRUE(Label(windows_.sampleSizeWindow, "LSampSize")->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Typing in a field a result depends on, on any tab, empties its result window
// and says so, and empties the list (the state's tests check which inputs count).
TEST_F(QuintaraWindowsTest, ResultWindowsAreEmptiedWhenTheirInputsChange) {
  AnalysisResultWindow& analysis = windows_.analysisWindow;
  SampleSizeResultWindow& sampleSize = windows_.sampleSizeWindow;
  AnalyseTheExample(w_);
  FillSampleSizeTab(w_, "5", "98");
  w_.calcButton->click();
  ASSERT_EQ(Label(analysis, "NullValue")->text(), "0.016103");
  ASSERT_EQ(Label(sampleSize, "LSampSize")->text(), "191");

  // A sensitivity typed on the Tables tab is copied to the tabs both results depend on. Both
  // windows stay open but emptied, each showing its out-of-date note.
  Type(w_.tabSenEdit, "95");  // copied to the other tabs
  for (QWidget* window : std::initializer_list<QWidget*>{&analysis, &sampleSize}) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Label(*window, "OutOfDateNote")->isHidden());
  }
  EXPECT_TRUE(Label(analysis, "NullValue")->text().isEmpty());
  EXPECT_TRUE(Label(sampleSize, "LExplanation")->text().isEmpty());
  EXPECT_EQ(w_.ssListBox->count(), 0);
  Picture(analysis, "quintara-analysis-out-of-date");
  Picture(sampleSize, "quintara-sample-size-out-of-date");
}

TEST_F(QuintaraWindowsTest, CreateTableWritesTheChosenFileOrSaysWhyNot) {
  const platform::testing::ScratchFolder scratch("quintara-table");
  const std::filesystem::path file = scratch.Path() / "table.txt";
  w_.tabSenEdit->setText("90");
  w_.tabSpecEdit->setText("98");
  w_.tabPrevEdit->setText("5");
  w_.fromSpinEdit->setValue(100);
  w_.toSpinEdit->setValue(200);
  w_.bySpinEdit->setValue(100);
  ui_.ChooseNextSaveFile(file.string());
  w_.tableButton->click();
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
  // The written file must begin with the title line, ended by CRLF.
  EXPECT_EQ(ReadFile(file).rfind("Quintara Version 2\r\n", 0), 0u);
  ASSERT_EQ(ui_.opened.size(), 1u);
  EXPECT_EQ(ui_.opened[0].file, file);

  // A folder that cannot be written: the file and the reason beside "Invalid input".
  ui_.Clear();
  // The "missing" folder is never created, so creating the file fails, and the system's reason
  // follows the file name.
  const std::filesystem::path missing = scratch.Path() / "missing" / "table.txt";
  ui_.ChooseNextSaveFile(missing.string());
  w_.tableButton->click();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input\n\nCannot create the table file \"" +
                                                         missing.string() + "\": No such file or directory."});
  EXPECT_TRUE(ui_.opened.empty());
}

// The services of a window program for the work of the handlers: a worker
// thread and the progress dialog, the rest recorded.
class ThreadedUi : public RecordingUi {
 public:
  // Replaces the recorded progress run with a real progress dialog over the active window, which
  // runs `work` with its progress reports and `update` to refresh the window. Messages, save
  // dialogs and opened files stay recorded.
  void RunWithProgress(std::string_view caption, const std::function<void(platform::Progress&)>& work,
                       const std::function<void()>& update) override {
    platform::ui::RunWithProgressDialog(QApplication::activeWindow(), caption, work, update);
  }
};

// A search runs off the window's thread: its lines reach the list there; a long
// table shows the progress dialog, and Cancel stops it.
TEST(QuintaraThreadedWork, SearchLinesReachTheListAndCancelStopsATable) {
  ThreadedUi ui;
  ProgramWindows windows(ui);
  MainWindow& form = windows.mainWindow;
  const MainWindowWidgets w{form};
  form.show();
  FillSampleSizeTab(w, "5", "98");
  w.calcButton->click();
  // The lines are produced off the window's thread, yet the list matches the fixture's run, so
  // each one reached the list.
  EXPECT_EQ(ListLines(*w.ssListBox), ExampleLines());
  EXPECT_EQ(Label(windows.sampleSizeWindow, "LSampSize")->text(), "191");

  // Populations from 100000 by 1: far more rows than the test waits for.
  const platform::testing::ScratchFolder scratch("quintara-threaded");
  const std::filesystem::path file = scratch.Path() / "long.txt";
  w.tabSenEdit->setText("90");
  w.tabSpecEdit->setText("98");
  w.tabPrevEdit->setText("5");
  // From 100000 to 9000000 by 1 is millions of rows, so the table is still being written when
  // Escape cancels it.
  w.fromSpinEdit->setValue(100000);
  w.toSpinEdit->setValue(9000000);
  w.bySpinEdit->setValue(1);
  ui.ChooseNextSaveFile(file.string());
  QString note;
  // Returns the progress dialog only while it is the active modal widget, and nullptr otherwise.
  const auto dialog = [] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return shown && shown->objectName() == "progressDialog" ? shown : nullptr;
  };
  // The reaction is registered before the click because the dialog appears during the click. Once
  // the dialog's note shows a row, the note is kept and Escape cancels.
  platform::ui::testing::When(
      [&] { return dialog() && !dialog()->findChild<QLabel*>("progressNote")->text().isEmpty(); },
      [&] {
        note = dialog()->findChild<QLabel*>("progressNote")->text();
        QTest::keyClick(dialog(), Qt::Key_Escape);
      });
  w.tableButton->click();
  EXPECT_TRUE(note.startsWith("Population ")) << note.toStdString();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{TableCancelledText(file.string())});
  EXPECT_TRUE(ui.opened.empty());
  // The rows written before the cancel stay in the file, among them the row for a population of
  // 100000 after a CRLF.
  EXPECT_NE(ReadFile(file).find("\r\n    100000      5000"), std::string::npos);
}

// Escape closes a result window, as its Exit button does; never the main window.
TEST_F(QuintaraWindowsTest, EscapeClosesTheResultWindows) {
  for (QWidget* window : std::initializer_list<QWidget*>{&windows_.analysisWindow, &windows_.sampleSizeWindow}) {
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
  }
  QApplication::setActiveWindow(&form_);
  // Escape is also sent to the main window, which must stay shown.
  QTest::keyClick(&form_, Qt::Key_Escape);
  EXPECT_TRUE(form_.isVisible());
}

// Tab reaches the tab bar, whose arrow keys change the tab.
TEST_F(QuintaraWindowsTest, TheTabBarIsReachableWithTheKeyboard) {
  QTabBar* bar = w_.pageControl->tabBar();
  w_.ssSensEdit->setFocus(Qt::TabFocusReason);
  // At most 40 presses, so a focus chain that never reaches the bar fails the ASSERT instead of
  // looping forever.
  for (int presses = 0; presses < 40 && QApplication::focusWidget() != bar; ++presses)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), bar);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(w_.pageControl->currentIndex(), 1);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(w_.pageControl->currentIndex(), 2);
}

namespace {

// Every text box and spin box of `window` shows its longest value whole in
// its own font (a percent with three decimals, or the longest of a spin box's
// limits; 9 digits for one without limits), now and at the smallest width a
// layout may give it.
void ExpectNoFieldCut(QWidget& window) {
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    // A spin box's text lives in an embedded QLineEdit, so each line edit found is measured on
    // behalf of its spin box parent when it has one.
    auto* box = qobject_cast<QSpinBox*>(edit->parentWidget());
    QWidget* field = box ? static_cast<QWidget*>(box) : edit;
    // Fields with no object name are skipped; only the program's named fields are checked.
    if (field->objectName().isEmpty()) continue;
    QString longest = "100.000";
    if (box) {
      const QString low = QString::number(box->minimum()), high = QString::number(box->maximum());
      // A minimum of INT_MIN marks a box without limits, which is measured with 9 digits.
      // Otherwise the longer limit's text is used; for example, 1 to 999999999 gives "999999999".
      longest = box->minimum() == std::numeric_limits<int>::min() ? "999999999" : low.size() > high.size() ? low : high;
    }
    // The width left for text once the frame and the text margins are taken off.
    const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right();
    const int needed = edit->fontMetrics().horizontalAdvance(longest);
    EXPECT_GE(room, needed) << field->objectName().toStdString();
    // The frame, margins and buttons around the text, as laid out now.
    const int around = field->width() - room;
    // The narrowest width a layout may give, the larger of minimumWidth and minimumSizeHint, must
    // still hold the text plus everything around it. For example, 70 px of text with 30 px of
    // frame and buttons needs at least 100.
    EXPECT_GE(std::max(field->minimumWidth(), field->minimumSizeHint().width()), needed + around)
        << field->objectName().toStdString() << " may be squeezed";
  }
}

// Every label of a result window shows its whole text: a wrapped one has the
// height its text needs at its width, and nothing lies outside the window.
void ExpectWholeTexts(QWidget& window) {
  QApplication::processEvents();
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isHidden() || label->text().isEmpty()) continue;
    // A wrapped label needs heightForWidth at its current width; an unwrapped one needs its size
    // hint's height.
    const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    EXPECT_GE(label->height(), needed) << label->objectName().toStdString() << " in "
                                       << window.objectName().toStdString();
    // Maps the label's rectangle into window coordinates; it must lie wholly inside the window so
    // nothing is clipped at the edge.
    const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
    EXPECT_TRUE(window.rect().contains(inWindow)) << label->objectName().toStdString();
  }
}

}  // namespace

TEST_F(QuintaraWindowsTest, NoFieldCutsItsValue) {
  for (int tab = 0; tab < w_.pageControl->count(); ++tab) {
    // Each tab is made current in turn so its fields are measured and pictured as shown.
    w_.pageControl->setCurrentIndex(tab);
    QApplication::processEvents();
    SCOPED_TRACE(tab);
    ExpectNoFieldCut(form_);
    Picture(form_, QString("quintara-main-%1").arg(tab));
  }
}

// Shown first with short texts, then with the longest: a two-line tolerance
// note under the table, the longest conclusion and a population of a million;
// then the out-of-date notes.
TEST_F(QuintaraWindowsTest, ResultWindowsOpenAtTheSizeTheirTextsNeed) {
  AnalyseTheExample(w_);
  FillSampleSizeTab(w_, "5", "98");
  w_.calcButton->click();
  QApplication::processEvents();

  // A result built by hand rather than searched, with a population of a million. Its row label
  // must break into four lines, that is, three newlines.
  const calc::SampleSizeResult result{165, 6, 1000000, 0.050089, 0.9508, 0.05};
  windows_.sampleSizeWindow.Show(calc::MakeSampleSizeTexts(result, calc::Options{}));
  EXPECT_EQ(Label(windows_.sampleSizeWindow, "RowLabel")->text().count('\n'), 3);
  ExpectWholeTexts(windows_.sampleSizeWindow);
  Picture(windows_.sampleSizeWindow, "quintara-sample-size-long");

  // Only the fields the conclusion reads are set; the rest keep CalcState's defaults.
  calc::CalcState state;
  state.sampleSize = 191;
  state.reactorCount = 9;
  state.populationSize = 500;
  state.prevalence = 0.05;
  state.diseasedSum = 0.2;  // >= alpha*
  state.freeSum = 0.999;    // 1 - FreeSum < beta*: the longest conclusion
  windows_.analysisWindow.Show(calc::MakeAnalysisTexts(state, calc::Options{}));
  EXPECT_TRUE(
      Label(windows_.analysisWindow, "ConcLabel")->text().startsWith("These results are not adequate to conclude"));
  ExpectWholeTexts(windows_.analysisWindow);
  Picture(windows_.analysisWindow, "quintara-analysis-long");

  // The cleared windows, with their out-of-date notes, must also fit their texts.
  windows_.analysisWindow.Clear();
  windows_.sampleSizeWindow.Clear();
  ExpectWholeTexts(windows_.analysisWindow);
  ExpectWholeTexts(windows_.sampleSizeWindow);
}

TEST_F(QuintaraWindowsTest, HelpWithoutAHelpFileSaysSo) {
  // A folder named by the process id that is never created, so no help file can exist there.
  form_.SetHelpFolder(std::filesystem::temp_directory_path() /
                      ("quintara_no_help_" + std::to_string(QCoreApplication::applicationPid())));
  w_.helpButton->click();
  w_.analyseHelpButton->click();
  w_.tablesHelpButton->click();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>(3, "No help file is installed for Quintara."));
  EXPECT_TRUE(ui_.opened.empty());
}

TEST_F(QuintaraWindowsTest, HelpOpensTheHelpFileAtTheButtonsTopic) {
  const platform::testing::ScratchFolder scratch("quintara-help");
  const std::filesystem::path& folder = scratch.Path();
  // The page's content does not matter; each button opens Quintara.html at its own fragment.
  scratch.Write("Quintara.html", "<html></html>");
  form_.SetHelpFolder(folder);
  w_.helpButton->click();
  w_.analyseHelpButton->click();
  w_.tablesHelpButton->click();
  Find<QPushButton>(form_, "OptionsHelpButton")->click();
  EXPECT_TRUE(ui_.messages.empty());
  ASSERT_EQ(ui_.opened.size(), 4u);
  EXPECT_EQ(ui_.opened[0].file, folder / "Quintara.html");
  EXPECT_EQ(ui_.opened[0].fragment, "idh_input");
  EXPECT_EQ(ui_.opened[1].fragment, "idh_Analysis");
  EXPECT_EQ(ui_.opened[2].fragment, "tables");
  EXPECT_EQ(ui_.opened[3].fragment, "options");
}

// The program's own help window (the page installed beside the tests, in the
// bin folder) at each button's topic, pictured for the test artifacts.
TEST(QuintaraHelpWindow, ShowsTheInstalledPageAtTheButtonsTopic) {
  // Real Qt services replace the recorded ones, so the help button opens an actual help window.
  // That needs Quintara.html installed beside the test binary.
  platform::ui::QtUiServices qt;
  ProgramWindows windows(qt);
  MainWindow& form = windows.mainWindow;
  const MainWindowWidgets w{form};
  form.show();
  w.helpButton->click();
  auto* help = qobject_cast<QTextBrowser*>(qt.HelpWindow());
  ASSERT_NE(help, nullptr) << "no Quintara.html beside the tests";
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), "Quintara Help");
  EXPECT_EQ(help->source().fragment(), "idh_input");
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help.png", &form,
                                                    help->window()));
  // Each topic lies further down the one page, so the scroll position must grow from topic to
  // topic.
  const int atInput = help->verticalScrollBar()->value();
  w.pageControl->setCurrentIndex(1);
  w.analyseHelpButton->click();
  EXPECT_EQ(help->source().fragment(), "idh_Analysis");
  EXPECT_GT(help->verticalScrollBar()->value(), atInput);  // further down the page
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help-analysis.png",
                                                    &form, help->window()));
  const int atAnalysis = help->verticalScrollBar()->value();
  w.pageControl->setCurrentIndex(2);
  w.tablesHelpButton->click();
  EXPECT_EQ(help->source().fragment(), "tables");
  EXPECT_GT(help->verticalScrollBar()->value(), atAnalysis);
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help-tables.png", &form,
                                                    help->window()));
  w.pageControl->setCurrentIndex(3);
  Find<QPushButton>(form, "OptionsHelpButton")->click();
  EXPECT_EQ(help->source().fragment(), "options");
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help-options.png",
                                                    &form, help->window()));
}

TEST(QuintaraProgram, CreatesItsWindowsWithTheirCaptions) {
  // Sets the application's display name, which is checked next, before any window is built.
  InitialiseApplication();
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Quintara v.2.0");
  RecordingUi ui;
  ProgramWindows windows(ui);
  EXPECT_EQ(windows.analysisWindow.windowTitle(), "Quintara Analysis");
  EXPECT_EQ(windows.sampleSizeWindow.windowTitle(), "Quintara Sample Size");
  EXPECT_EQ(windows.masterWindow.windowTitle(), "Tarvelin");
  EXPECT_EQ(Label(windows.masterWindow, "ProgramTitleLabel")->text(), "Example Program Name");
  EXPECT_EQ(Label(windows.masterWindow, "VandrelLabel")->text(), "Vandrel");
  EXPECT_EQ(Find<QPushButton>(windows.masterWindow, "ExitButton")->text(), "Exit");
  EXPECT_TRUE(Label(windows.analysisWindow, "ProgramTitleLabel")->text().isEmpty());
  EXPECT_TRUE(Label(windows.sampleSizeWindow, "ProgramTitleLabel")->text().isEmpty());
  for (QWidget* window : std::initializer_list<QWidget*>{&windows.mainWindow, &windows.analysisWindow,
                                                         &windows.sampleSizeWindow, &windows.masterWindow})
    EXPECT_FALSE(window->isVisible());

  // A result window's Exit button hides it.
  windows.sampleSizeWindow.show();
  Find<QPushButton>(windows.sampleSizeWindow, "ExitButton")->click();
  EXPECT_FALSE(windows.sampleSizeWindow.isVisible());
}

TEST_F(QuintaraWindowsTest, ScreenshotsOfTheResults) {
  AnalyseTheExample(w_);
  Picture(windows_.analysisWindow, "quintara-analysis");
  FillSampleSizeTab(w_, "5", "98");
  w_.calcButton->click();
  Picture(windows_.sampleSizeWindow, "quintara-sample-size");
  // The Sample Size tab is brought forward so the picture shows the list the search filled.
  w_.pageControl->setCurrentIndex(0);
  Picture(form_, "quintara-main-list");
}
