// Quintara's windows, run headless: defaults, field synchronisation, the
// calculate handlers wired to the calculator core, help and the program body.

#include "field_widgets.h"
#include "program_windows.h"
#include "result_windows.h"

#include <calc/sample_size_search.h>
#include <platform/testing/scratch_folder.h>
#include <platform/ui/list_font.h>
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
  T* widget = window.findChild<T*>(name);
  if (!widget) ADD_FAILURE() << "no widget " << name;
  return widget;
}

QLabel* Label(const QObject& window, const char* name) { return Find<QLabel>(window, name); }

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

class QuintaraWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.show();
    QApplication::setActiveWindow(&form_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  }

  // Gives `field` the focus as the user would, then moves it on to `next`,
  // so the field's enter and leave handlers run.
  void Enter(QWidget* field) {
    w_.pageControl->setCurrentWidget(PageOf(field));
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  void Leave(QWidget* field) {
    QWidget* next = PageOf(field) == w_.optionsSheet ? nullptr : DefaultButtonOf(field);
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  void Type(QWidget* field, const QString& text) {
    Enter(field);
    if (auto* spin = qobject_cast<QSpinBox*>(field)) spin->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    QTest::keyClicks(field, text);
  }
  void TypeAndLeave(QWidget* field, const QString& text) {
    Type(field, text);
    Leave(field);
  }
  QWidget* PageOf(QWidget* field) const {
    for (QWidget* page = field; page; page = page->parentWidget())
      if (qobject_cast<TabPage*>(page)) return page;
    return nullptr;
  }
  QPushButton* DefaultButtonOf(QWidget* field) const { return static_cast<TabPage*>(PageOf(field))->DefaultButton(); }

  RecordingUi ui_;
  ProgramWindows windows_{ui_};
  MainWindow& form_ = windows_.mainWindow;
  MainWindowWidgets w_{form_};
};

struct SpinDefault {
  const char* name;
  int value;
  int minimum;
  int maximum;
  int step;
  bool enabled;
  bool visible;
};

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
  for (const SpinDefault& d : spins) {
    auto* spin = form_.findChild<SpinEdit*>(d.name);
    ASSERT_NE(spin, nullptr) << d.name;
    EXPECT_EQ(spin->value(), d.value) << d.name;
    EXPECT_EQ(spin->minimum(), d.minimum) << d.name;
    EXPECT_EQ(spin->maximum(), d.maximum) << d.name;
    EXPECT_EQ(spin->singleStep(), d.step) << d.name;
    EXPECT_EQ(spin->isEnabled(), d.enabled) << d.name;
    EXPECT_EQ(!spin->isHidden(), d.visible) << d.name;
  }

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
  EXPECT_EQ(w_.sampleSizeSheet->DefaultButton(), w_.calcButton);
  EXPECT_EQ(w_.analyseSheet->DefaultButton(), w_.analyseCalcButton);
  EXPECT_EQ(w_.tablesSheet->DefaultButton(), w_.tableButton);
  EXPECT_EQ(form_.State().calculation.diseasedCount, 0);
}

TEST_F(QuintaraWindowsTest, SensitivityAndSpecificityTypedOnOneTabShowOnTheOtherTwo) {
  FieldEdit* sensitivity[] = {w_.ssSensEdit, w_.sensEdit, w_.tabSenEdit};
  FieldEdit* specificity[] = {w_.ssSpecEdit, w_.specEdit, w_.tabSpecEdit};
  for (int from = 0; from < 3; ++from) {
    const QString se = QString("9%1").arg(from);
    const QString sp = QString("97.%1").arg(from);
    Type(sensitivity[from], se);
    Type(specificity[from], sp);
    for (int to = 0; to < 3; ++to) {
      EXPECT_EQ(sensitivity[to]->text(), se) << from << "->" << to;
      EXPECT_EQ(specificity[to]->text(), sp) << from << "->" << to;
    }
  }
}

TEST_F(QuintaraWindowsTest, PrevalenceLeftSetsEveryDiseasedCountHalfToEven) {
  TypeAndLeave(w_.ssPopSpinEdit, "250");
  EXPECT_EQ(w_.popSpinEdit->value(), 250);
  EXPECT_EQ(w_.tabPopSpinEdit->value(), 250);
  TypeAndLeave(w_.ssPrevEdit, "5");
  for (SpinEdit* diseased : {w_.ssDisSpinEdit, w_.disSpinEdit, w_.tabDisSpinEdit})
    EXPECT_EQ(diseased->value(), 12) << diseased->objectName().toStdString();  // Round(12.5)
  EXPECT_EQ(form_.State().calculation.diseasedCount, 12);
  EXPECT_EQ(w_.prevEdit->text(), "5");
  EXPECT_EQ(w_.tabPrevEdit->text(), "5");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(QuintaraWindowsTest, InvalidPrevalenceIsReportedAndStillCopied) {
  TypeAndLeave(w_.prevEdit, "abc");
  ASSERT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::Error);
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::Ok);
  EXPECT_EQ(w_.ssPrevEdit->text(), "abc");
  EXPECT_EQ(w_.tabPrevEdit->text(), "abc");
  EXPECT_EQ(w_.disSpinEdit->value(), 0);

  // Leaving the population runs the prevalence rule of its tab too.
  ui_.Clear();
  w_.prevEdit->setText("150");
  TypeAndLeave(w_.popSpinEdit, "300");
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(w_.ssPopSpinEdit->value(), 300);
}

TEST_F(QuintaraWindowsTest, DiseasedCountTypedWritesThePrevalence) {
  TypeAndLeave(w_.popSpinEdit, "400");
  w_.numDisRadioButton->click();
  EXPECT_FALSE(w_.prevEdit->isEnabled());
  EXPECT_TRUE(w_.disSpinEdit->isEnabled());
  TypeAndLeave(w_.disSpinEdit, "10");
  EXPECT_EQ(w_.prevEdit->text(), "2.500");
  EXPECT_EQ(form_.State().calculation.diseasedCount, 10);
  EXPECT_EQ(w_.ssDisSpinEdit->value(), 10);
  EXPECT_EQ(w_.tabDisSpinEdit->value(), 10);
  EXPECT_EQ(w_.ssPrevEdit->text(), "0");  // only the Tables tab writes every prevalence

  w_.tabNumDisRadioButton->click();
  TypeAndLeave(w_.tabDisSpinEdit, "20");
  for (FieldEdit* prevalence : {w_.ssPrevEdit, w_.prevEdit, w_.tabPrevEdit})
    EXPECT_EQ(prevalence->text(), "5.000") << prevalence->objectName().toStdString();

  w_.minExpPrevRadioButton->click();
  EXPECT_TRUE(w_.prevEdit->isEnabled());
  EXPECT_FALSE(w_.disSpinEdit->isEnabled());
}

TEST_F(QuintaraWindowsTest, EnteringADiseasedCountLimitsItToItsTabsPopulation) {
  struct Case {
    SpinEdit* population;
    QRadioButton* diseasedOption;
    SpinEdit* diseased;
    int size;
  };
  const Case cases[] = {
      {w_.ssPopSpinEdit, w_.ssNumDisRadioButton, w_.ssDisSpinEdit, 30},
      {w_.popSpinEdit, w_.numDisRadioButton, w_.disSpinEdit, 40},
      {w_.tabPopSpinEdit, w_.tabNumDisRadioButton, w_.tabDisSpinEdit, 50},
  };
  w_.resultsTableAnalysisButton->click();  // enables the Tables population
  for (const Case& c : cases) {
    c.population->setValue(c.size);  // typed, not left: the other tabs keep theirs
    c.diseasedOption->click();
    Enter(c.diseased);
    EXPECT_EQ(c.diseased->maximum(), c.size) << c.diseased->objectName().toStdString();
    QTest::keyClicks(c.diseased, "999");
    EXPECT_LE(c.diseased->value(), c.size) << c.diseased->objectName().toStdString();
  }
}

TEST_F(QuintaraWindowsTest, PopulationZeroWithTheDiseasedOptionDoesNotDivideByZero) {
  TypeAndLeave(w_.ssPopSpinEdit, "0");
  w_.ssNumDisRadioButton->click();
  TypeAndLeave(w_.ssDisSpinEdit, "5");
  EXPECT_EQ(w_.ssDisSpinEdit->value(), 0);
  w_.ssDisSpinEdit->setMaximum(100);
  w_.ssDisSpinEdit->setValue(5);  // set without entering the field
  EXPECT_EQ(w_.ssPrevEdit->text(), "0");
  EXPECT_EQ(w_.disSpinEdit->value(), 5);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(QuintaraWindowsTest, TableTypeAndReactorFields) {
  w_.resultsTableAnalysisButton->click();
  EXPECT_FALSE(w_.ssReactorsSpinEdit->isHidden());
  EXPECT_FALSE(w_.reactorsLabel->isHidden());
  EXPECT_TRUE(w_.tabPopSpinEdit->isEnabled());
  EXPECT_EQ(w_.tableGroupBox->title(), "Sample Size Range");
  w_.ssTableRadioButton->click();
  EXPECT_TRUE(w_.ssReactorsSpinEdit->isHidden());
  EXPECT_TRUE(w_.reactorsLabel->isHidden());
  EXPECT_FALSE(w_.tabPopSpinEdit->isEnabled());
  EXPECT_EQ(w_.tableGroupBox->title(), "Population Size Range");

  TypeAndLeave(w_.posSpinEdit, "3");
  EXPECT_EQ(w_.ssReactorsSpinEdit->value(), 3);
  w_.resultsTableAnalysisButton->click();
  TypeAndLeave(w_.ssReactorsSpinEdit, "4");
  EXPECT_EQ(w_.posSpinEdit->value(), 4);
}

TEST_F(QuintaraWindowsTest, ReturnOnATabRunsItsDefaultButton) {
  for (QPushButton* button : {w_.calcButton, w_.analyseCalcButton, w_.tableButton}) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWidget* field = button == w_.calcButton          ? static_cast<QWidget*>(w_.ssSensEdit)
                     : button == w_.analyseCalcButton ? static_cast<QWidget*>(w_.popSpinEdit)
                                                      : static_cast<QWidget*>(w_.tabSenEdit);
    Enter(field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
    ui_.Clear();
  }
}

TEST_F(QuintaraWindowsTest, AnalyseShowsTheResultWindow) {
  Type(w_.sensEdit, "90");
  Type(w_.specEdit, "98");
  TypeAndLeave(w_.popSpinEdit, "500");
  TypeAndLeave(w_.prevEdit, "5");
  TypeAndLeave(w_.samSizeSpinEdit, "60");
  TypeAndLeave(w_.posSpinEdit, "0");
  w_.analyseCalcButton->click();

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
  EXPECT_EQ(form_.State().calculation.diseasedCount, 25);
  EXPECT_EQ(ui_.waitCursorShown, 1);
  EXPECT_EQ(ui_.waitCursorDepth, 0);
}

TEST_F(QuintaraWindowsTest, AnalyseWithInvalidInputShowsTheErrorBoxOnly) {
  struct Case {
    const char* sensitivity;
    const char* prevalence;
    int sample;
    int reactors;
    const char* rule;  // what the message says after "Invalid input"
  };
  const Case cases[] = {
      {"90", "0", 60, 0, "Minimum Expected Prevalence must be a percentage above 0 and at most 100."},
      {"abc", "5", 60, 0, "Test Sensitivity must be a percentage above 0 and at most 100."},
      {"90", "5", 60, 61, "Number of positive reactors must be from 0 to the Survey Sample Size (60)."},
      {"90", "5", 600, 0, "Survey Sample Size must be from 0 to the Population Size (500)."},
  };
  for (const Case& c : cases) {
    ui_.Clear();
    w_.sensEdit->setText(c.sensitivity);
    w_.specEdit->setText("98");
    w_.popSpinEdit->setValue(500);
    w_.prevEdit->setText(c.prevalence);
    w_.samSizeSpinEdit->setValue(c.sample);
    w_.posSpinEdit->setValue(c.reactors);
    w_.analyseCalcButton->click();
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{std::string("Invalid input\n\n") + c.rule}) << c.rule;
    EXPECT_EQ(ui_.waitCursorDepth, 0);
    EXPECT_FALSE(windows_.analysisWindow.isVisible());
  }
}

TEST_F(QuintaraWindowsTest, InvalidInputPutsTheFocusOnTheFieldThatFailed) {
  struct Case {
    const char* name;
    std::function<void()> change;  // from fields that pass
    QPushButton* button;
    QWidget* field;
  };
  const auto valid = [this] {
    for (FieldEdit* e : {w_.ssSensEdit, w_.sensEdit, w_.tabSenEdit}) e->setText("90");
    for (FieldEdit* e : {w_.ssSpecEdit, w_.specEdit, w_.tabSpecEdit}) e->setText("98");
    for (FieldEdit* e : {w_.ssPrevEdit, w_.prevEdit, w_.tabPrevEdit}) e->setText("5");
    w_.typeILevelEdit->setText("0.05");
    w_.ssPopSpinEdit->setValue(500);
    w_.popSpinEdit->setValue(500);
    w_.samSizeSpinEdit->setValue(60);
    w_.posSpinEdit->setValue(0);
    w_.minExpPrevRadioButton->click();
    w_.fromSpinEdit->setValue(100);
    w_.toSpinEdit->setValue(200);
    w_.bySpinEdit->setValue(100);
  };
  const Case cases[] = {
      {"specificity", [this] { w_.ssSpecEdit->setText("abc"); }, w_.calcButton, w_.ssSpecEdit},
      {"type I level on the Options tab", [this] { w_.typeILevelEdit->setText("2"); }, w_.calcButton,
       w_.typeILevelEdit},
      {"sample larger than the population", [this] { w_.samSizeSpinEdit->setValue(600); }, w_.analyseCalcButton,
       w_.samSizeSpinEdit},
      {"more reactors than sampled", [this] { w_.posSpinEdit->setValue(61); }, w_.analyseCalcButton, w_.posSpinEdit},
      {"diseased count beyond the population",
       [this] {
         w_.numDisRadioButton->click();
         w_.disSpinEdit->setValue(600);
       },
       w_.analyseCalcButton, w_.disSpinEdit},
      {"prevalence of the Tables tab", [this] { w_.tabPrevEdit->setText("0"); }, w_.tableButton, w_.tabPrevEdit},
      {"range ending before it starts", [this] { w_.fromSpinEdit->setValue(300); }, w_.tableButton, w_.toSpinEdit},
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
    if (auto* edit = qobject_cast<QLineEdit*>(c.field)) {
      EXPECT_EQ(edit->selectedText(), edit->text()) << c.name;
    }
  }
}

namespace {

void FillSampleSizeTab(const MainWindowWidgets& w, const char* prevalence, const char* specificity) {
  w.ssSensEdit->setText("90");
  w.ssSpecEdit->setText(specificity);
  w.ssPopSpinEdit->setValue(500);
  w.ssPrevEdit->setText(prevalence);
}

QStringList ListLines(const QListWidget& list) {
  QStringList lines;
  for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
  return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(QuintaraWindowsTest, SampleSizeListsEveryIterationAndShowsTheResult) {
  FillSampleSizeTab(w_, "5", "98");
  w_.ssListBox->addItem("left from an earlier search");
  w_.calcButton->click();

  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
  // Sample sizes, cut-points and type I errors of the search for N = 500, D = 25,
  // Se 90 %, Sp 98 %, alpha* = beta* = 0.05 with the exact formula, as "%3d%7d%7d%12.6f".
  const QStringList expected = {
      "  1     50      3    0.600279", "  2    100      5    0.363466", "  3    200      7    0.032821",
      "  4    150      6    0.122760", "  5    175      7    0.093774", "  6    188      7    0.055553",
      "  7    194      7    0.042920", "  8    191      7    0.048892", "  9    190      7    0.051033",
  };
  EXPECT_EQ(ListLines(*w_.ssListBox), expected);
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
  EXPECT_EQ(ui_.waitCursorShown, 1);
  EXPECT_EQ(ui_.waitCursorDepth, 0);
  EXPECT_EQ(QApplication::focusWidget(), w_.ssSensEdit);
}

TEST_F(QuintaraWindowsTest, IterationLinesAndResultsCanBeCopied) {
  FillSampleSizeTab(w_, "5", "98");
  w_.calcButton->click();
  ASSERT_EQ(w_.ssListBox->count(), 9);
  QAction* copy = w_.ssListBox->findChild<QAction*>("copyLines");
  ASSERT_NE(copy, nullptr);
  copy->trigger();  // nothing selected: every line
  EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n'), ListLines(*w_.ssListBox));

  w_.ssListBox->item(1)->setSelected(true);
  w_.ssListBox->item(3)->setSelected(true);
  w_.ssListBox->setFocus();
  QTest::keyClick(w_.ssListBox, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "  2    100      5    0.363466\n  4    150      6    0.122760");

  // The result windows' values can be selected too.
  EXPECT_TRUE(Label(windows_.sampleSizeWindow, "LSampSize")->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(QuintaraWindowsTest, SampleSizeFailuresAndRefusals) {
  // The maximum sample size stops the search at its first size: the warning box names it.
  FillSampleSizeTab(w_, "5", "98");
  w_.maxSsSpinEdit->setValue(50);
  w_.calcButton->click();
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{
                "Unable to achieve required accuracy within the maximum sample size of 50 (Options tab)"});
  EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::Warning);
  EXPECT_FALSE(windows_.sampleSizeWindow.isVisible());
  EXPECT_EQ(ui_.waitCursorDepth, 0);
  w_.maxSsSpinEdit->setValue(3200);

  // A slow exact search asks first; No runs nothing.
  ui_.Clear();
  FillSampleSizeTab(w_, "1", "85");
  ui_.AnswerNextMessage(platform::ui::Answer::No);
  w_.calcButton->click();
  ASSERT_EQ(ui_.MessageTexts(), std::vector<std::string>{"This calculation could take a very long time.  Continue?"});
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(w_.ssListBox->count(), 0);
  EXPECT_EQ(ui_.waitCursorShown, 0);

  // Invalid fields: the error box, an emptied list and no search.
  ui_.Clear();
  FillSampleSizeTab(w_, "0", "98");
  w_.calcButton->click();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input\n\nMinimum Expected Prevalence must be a "
                                                         "percentage above 0 and at most 100."});
  EXPECT_EQ(w_.ssListBox->count(), 0);
  EXPECT_FALSE(windows_.sampleSizeWindow.isVisible());
}

TEST_F(QuintaraWindowsTest, ResultsAreClearedWhenTheirInputsChangeOrARunFails) {
  const QString folder = QUINTARA_ARTIFACT_DIR;
  ASSERT_TRUE(QDir().mkpath(folder));
  AnalysisResultWindow& analysis = windows_.analysisWindow;
  SampleSizeResultWindow& sampleSize = windows_.sampleSizeWindow;
  const auto analysisShown = [&] {
    w_.sensEdit->setText("90");
    w_.specEdit->setText("98");
    w_.popSpinEdit->setValue(500);
    w_.prevEdit->setText("5");
    w_.samSizeSpinEdit->setValue(60);
    w_.posSpinEdit->setValue(0);
    w_.analyseCalcButton->click();
    return Label(analysis, "NullValue")->text() == "0.016103" && Label(analysis, "OutOfDateNote")->isHidden();
  };
  const auto analysisCleared = [&] {
    return analysis.isVisible() && Label(analysis, "NullValue")->text().isEmpty() &&
           Label(analysis, "ConcLabel")->text().isEmpty() && !Label(analysis, "OutOfDateNote")->isHidden();
  };
  const auto sampleSizeShown = [&] {
    FillSampleSizeTab(w_, "5", "98");
    w_.calcButton->click();
    return Label(sampleSize, "LSampSize")->text() == "191" && w_.ssListBox->count() == 9;
  };
  const auto sampleSizeCleared = [&] {
    return sampleSize.isVisible() && Label(sampleSize, "LSampSize")->text().isEmpty() &&
           Label(sampleSize, "LExplanation")->text().isEmpty() && !Label(sampleSize, "OutOfDateNote")->isHidden();
  };

  // Typing in a field a result depends on, on any tab: that result goes.
  ASSERT_TRUE(analysisShown());
  ASSERT_TRUE(sampleSizeShown());
  Type(w_.tabSenEdit, "95");  // copied to the other tabs
  EXPECT_TRUE(analysisCleared());
  EXPECT_TRUE(sampleSizeCleared());
  EXPECT_EQ(w_.ssListBox->count(), 0);
  QApplication::processEvents();
  EXPECT_TRUE(analysis.grab().save(folder + "/quintara-analysis-out-of-date.png"));
  EXPECT_TRUE(sampleSize.grab().save(folder + "/quintara-sample-size-out-of-date.png"));

  struct Change {
    const char* name;
    std::function<void()> change;
    bool analysisGoes;
    bool sampleSizeGoes;
  };
  const Change changes[] = {
      {"reactors", [this] { TypeAndLeave(w_.posSpinEdit, "1"); }, true, false},
      {"sample size", [this] { w_.samSizeSpinEdit->setValue(61); }, true, false},
      {"population of the Sample Size tab", [this] { w_.ssPopSpinEdit->setValue(501); }, false, true},
      {"prevalence typed", [this] { Type(w_.prevEdit, "6"); }, true, false},
      {"type I level", [this] { w_.typeILevelEdit->setText("0.01"); }, true, true},
      {"formula", [this] { w_.testBinomRadioButton->click(); }, true, true},
      {"maximum sample size", [this] { w_.maxSsSpinEdit->setValue(3300); }, true, true},
      {"a table's range only", [this] { w_.fromSpinEdit->setValue(7); }, false, false},
  };
  for (const Change& c : changes) {
    w_.typeILevelEdit->setText("0.05");
    w_.testHyperRadioButton->click();
    w_.maxSsSpinEdit->setValue(3200);
    ASSERT_TRUE(analysisShown()) << c.name;
    ASSERT_TRUE(sampleSizeShown()) << c.name;
    c.change();
    EXPECT_EQ(analysisCleared(), c.analysisGoes) << c.name;
    EXPECT_EQ(sampleSizeCleared(), c.sampleSizeGoes) << c.name;
  }

  // A failed run leaves no result of an earlier one.
  ASSERT_TRUE(analysisShown());
  w_.posSpinEdit->setValue(61);
  w_.analyseCalcButton->click();
  EXPECT_TRUE(analysisCleared());
  ASSERT_TRUE(sampleSizeShown());
  ui_.Clear();
  w_.calcButton->click();  // the same inputs again: the result comes back
  EXPECT_EQ(Label(sampleSize, "LSampSize")->text(), "191");
  w_.maxSsSpinEdit->setValue(100);
  ASSERT_TRUE(sampleSizeCleared());
  w_.calcButton->click();
  EXPECT_EQ(ui_.messages.size(), 1u);  // stopped by the maximum sample size
  EXPECT_TRUE(sampleSizeCleared());
  EXPECT_GT(w_.ssListBox->count(), 0);  // the lines of the failed search stay: they are this search's
}

TEST_F(QuintaraWindowsTest, AProportionInAPercentFieldIsQuestionedOnce) {
  w_.sensEdit->setText("0.9");  // 90 % meant
  w_.specEdit->setText("98");
  w_.popSpinEdit->setValue(500);
  w_.prevEdit->setText("5");
  w_.samSizeSpinEdit->setValue(60);
  w_.analyseCalcButton->click();  // the recorder answers Yes
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Test Sensitivity is 0.9 %, below 1 %. Was a proportion meant, that is 90 %?\n\n"
            "Yes: change to 90 %.  No: keep as typed.");
  EXPECT_EQ(ui_.messages[0].caption, "Percent or proportion?");
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  for (FieldEdit* e : {w_.ssSensEdit, w_.sensEdit, w_.tabSenEdit}) EXPECT_EQ(e->text(), "90");
  EXPECT_EQ(Label(windows_.analysisWindow, "NullValue")->text(), "0.016103");

  // Kept as typed: asked once, then not again for the same value.
  ui_.Clear();
  w_.ssSpecEdit->setText("0.95");
  w_.ssPrevEdit->setText("0.5");
  w_.ssPopSpinEdit->setValue(1000);
  ui_.AnswerNextMessage(platform::ui::Answer::No);
  ui_.AnswerNextMessage(platform::ui::Answer::Yes);  // the long calculation
  w_.calcButton->click();
  ASSERT_GE(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Test Specificity is 0.95 % and Minimum Expected Prevalence is 0.5 %, below 1 %. Was a proportion meant, "
            "that is 95 % and 50 %?\n\nYes: change to 95 % and 50 %.  No: keep as typed.");
  EXPECT_EQ(w_.ssSpecEdit->text(), "0.95");
  EXPECT_EQ(w_.ssPrevEdit->text(), "0.5");
  ui_.Clear();
  w_.maxSsSpinEdit->setValue(0);  // no search: the question would come first
  w_.calcButton->click();
  for (const std::string& text : ui_.MessageTexts()) EXPECT_EQ(text.find("proportion"), std::string::npos) << text;
}

TEST_F(QuintaraWindowsTest, CreateTableWritesTheChosenFileAndOpensIt) {
  const platform::testing::ScratchFolder scratch("quintara-table");
  const std::filesystem::path& folder = scratch.Path();
  const std::filesystem::path file = folder / "table.txt";

  w_.tabSenEdit->setText("90");
  w_.tabSpecEdit->setText("98");
  w_.tabPrevEdit->setText("5");
  w_.fromSpinEdit->setValue(100);
  w_.toSpinEdit->setValue(200);
  w_.bySpinEdit->setValue(100);
  ui_.ChooseNextSaveFile(file.string());
  w_.tableButton->click();

  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages[0].text;
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].caption, "Save Table As");
  EXPECT_EQ(ui_.saveRequests[0].filter, "Text File|*.txt|All Files|*.*");
  EXPECT_EQ(ui_.saveRequests[0].defaultExtension, "txt");
  EXPECT_TRUE(ui_.saveRequests[0].promptOverwrite);
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.rfind("Quintara Version 2\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Sample Size Table\r\n"), std::string::npos);
  ASSERT_EQ(ui_.opened.size(), 1u);
  EXPECT_EQ(ui_.opened[0].file, file);
  EXPECT_EQ(ui_.waitCursorDepth, 0);

  // Cancelled dialog: nothing written, nothing opened.
  ui_.Clear();
  std::filesystem::remove(file);
  w_.tableButton->click();
  EXPECT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(ui_.opened.empty());

  // A file that cannot be created: the error box, nothing opened.
  ui_.Clear();
  ui_.ChooseNextSaveFile((folder / "missing" / "table.txt").string());
  w_.tableButton->click();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input"});
  EXPECT_TRUE(ui_.opened.empty());
  EXPECT_EQ(ui_.waitCursorDepth, 0);

  // A range of one row: the error box before any dialog.
  ui_.Clear();
  w_.toSpinEdit->setValue(100);
  w_.tableButton->click();
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Invalid input\n\nStep By must be at least 1 and at most To "
                                                         "minus From (0): a table has at least two rows."});
  EXPECT_TRUE(ui_.saveRequests.empty());
}

TEST_F(QuintaraWindowsTest, HelpWithoutAHelpFileSaysSo) {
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

  windows.sampleSizeWindow.show();
  Find<QPushButton>(windows.sampleSizeWindow, "ExitButton")->click();
  EXPECT_FALSE(windows.sampleSizeWindow.isVisible());
}

TEST_F(QuintaraWindowsTest, ScreenshotOfTheMainWindow) {
  const QString folder = QUINTARA_ARTIFACT_DIR;
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int tab = 0; tab < w_.pageControl->count(); ++tab) {
    w_.pageControl->setCurrentIndex(tab);
    QApplication::processEvents();
    const QPixmap picture = form_.grab();
    ASSERT_FALSE(picture.isNull());
    const QString file = QString("%1/quintara-main-%2.png").arg(folder).arg(tab);
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
  }

  w_.sensEdit->setText("90");
  w_.specEdit->setText("98");
  w_.popSpinEdit->setValue(500);
  w_.prevEdit->setText("5");
  w_.samSizeSpinEdit->setValue(60);
  w_.analyseCalcButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(windows_.analysisWindow.grab().save(folder + "/quintara-analysis.png"));

  FillSampleSizeTab(w_, "5", "98");
  w_.calcButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(windows_.sampleSizeWindow.grab().save(folder + "/quintara-sample-size.png"));
  w_.pageControl->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(form_.grab().save(folder + "/quintara-main-list.png"));
}
