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
  FieldEdit* SensEdit = Find<FieldEdit>(window, "SensEdit");
  FieldEdit* SpecEdit = Find<FieldEdit>(window, "SpecEdit");
  FieldEdit* PrevEdit = Find<FieldEdit>(window, "PrevEdit");
  FieldEdit* TabSenEdit = Find<FieldEdit>(window, "TabSenEdit");
  FieldEdit* TabSpecEdit = Find<FieldEdit>(window, "TabSpecEdit");
  FieldEdit* TabPrevEdit = Find<FieldEdit>(window, "TabPrevEdit");
  FieldEdit* TypeILevelEdit = Find<FieldEdit>(window, "TypeILevelEdit");
  FieldEdit* TypeIILevelEdit = Find<FieldEdit>(window, "TypeIILevelEdit");
  SpinEdit* ssPopSpinEdit = Find<SpinEdit>(window, "ssPopSpinEdit");
  SpinEdit* ssDisSpinEdit = Find<SpinEdit>(window, "ssDisSpinEdit");
  SpinEdit* PopSpinEdit = Find<SpinEdit>(window, "PopSpinEdit");
  SpinEdit* SamSizeSpinEdit = Find<SpinEdit>(window, "SamSizeSpinEdit");
  SpinEdit* PosSpinEdit = Find<SpinEdit>(window, "PosSpinEdit");
  SpinEdit* DisSpinEdit = Find<SpinEdit>(window, "DisSpinEdit");
  SpinEdit* TabPopSpinEdit = Find<SpinEdit>(window, "TabPopSpinEdit");
  SpinEdit* TabDisSpinEdit = Find<SpinEdit>(window, "TabDisSpinEdit");
  SpinEdit* SSReactorsSpinEdit = Find<SpinEdit>(window, "SSReactorsSpinEdit");
  SpinEdit* FromSpinEdit = Find<SpinEdit>(window, "FromSpinEdit");
  SpinEdit* ToSpinEdit = Find<SpinEdit>(window, "ToSpinEdit");
  SpinEdit* BySpinEdit = Find<SpinEdit>(window, "BySpinEdit");
  SpinEdit* MaxSSSpinEdit = Find<SpinEdit>(window, "MaxSSSpinEdit");
  SpinEdit* InfPopSizeSpinEdit = Find<SpinEdit>(window, "InfPopSizeSpinEdit");
  QRadioButton* ssMinExpPrevRadioButton = Find<QRadioButton>(window, "ssMinExpPrevRadioButton");
  QRadioButton* ssNumDisRadioButton = Find<QRadioButton>(window, "ssNumDisRadioButton");
  QRadioButton* MinExpPrevRadioButton = Find<QRadioButton>(window, "MinExpPrevRadioButton");
  QRadioButton* NumDisRadioButton = Find<QRadioButton>(window, "NumDisRadioButton");
  QRadioButton* TabMinExpPrevRadioButton = Find<QRadioButton>(window, "TabMinExpPrevRadioButton");
  QRadioButton* TabNumDisRadioButton = Find<QRadioButton>(window, "TabNumDisRadioButton");
  QRadioButton* SSTableRadioButton = Find<QRadioButton>(window, "SSTableRadioButton");
  QRadioButton* ResultsTableAnalysisButton = Find<QRadioButton>(window, "ResultsTableAnalysisButton");
  QRadioButton* TestHyperRadioButton = Find<QRadioButton>(window, "TestHyperRadioButton");
  QRadioButton* TestBinomRadioButton = Find<QRadioButton>(window, "TestBinomRadioButton");
  QRadioButton* TestInfPopRadioButton = Find<QRadioButton>(window, "TestInfPopRadioButton");
  QPushButton* CalcButton = Find<QPushButton>(window, "CalcButton");
  QPushButton* HelpButton = Find<QPushButton>(window, "HelpButton");
  QPushButton* AnalyseCalcButton = Find<QPushButton>(window, "AnalyseCalcButton");
  QPushButton* AnalyseHelpButton = Find<QPushButton>(window, "AnalyseHelpButton");
  QPushButton* TableButton = Find<QPushButton>(window, "TableButton");
  QPushButton* TablesHelpButton = Find<QPushButton>(window, "TablesHelpButton");
  QListWidget* SSListBox = Find<QListWidget>(window, "SSListBox");
  QLabel* SSListHeader = Find<QLabel>(window, "SSListHeader");
  QLabel* ReactorsLabel = Find<QLabel>(window, "ReactorsLabel");
  QGroupBox* TableGroupBox = Find<QGroupBox>(window, "TableGroupBox");
  QTabWidget* PageControl = Find<QTabWidget>(window, "PageControl");
  TabPage* SampleSizeSheet = Find<TabPage>(window, "SampleSizeSheet");
  TabPage* AnalyseSheet = Find<TabPage>(window, "AnalyseSheet");
  TabPage* TablesSheet = Find<TabPage>(window, "TablesSheet");
  TabPage* OptionsSheet = Find<TabPage>(window, "OptionsSheet");
};

class QuintaraWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // Gives `field` the focus as the user would, then moves it on to `next`,
  // so the field's enter and leave handlers run.
  void enter(QWidget* field) {
    w.PageControl->setCurrentWidget(pageOf(field));
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  void leave(QWidget* field) {
    QWidget* next = pageOf(field) == w.OptionsSheet ? nullptr : defaultButtonOf(field);
    next->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  void type(QWidget* field, const QString& text) {
    enter(field);
    if (auto* spin = qobject_cast<QSpinBox*>(field)) spin->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    QTest::keyClicks(field, text);
  }
  void typeAndLeave(QWidget* field, const QString& text) {
    type(field, text);
    leave(field);
  }
  QWidget* pageOf(QWidget* field) const {
    for (QWidget* page = field; page; page = page->parentWidget())
      if (qobject_cast<TabPage*>(page)) return page;
    return nullptr;
  }
  QPushButton* defaultButtonOf(QWidget* field) const { return static_cast<TabPage*>(pageOf(field))->defaultButton(); }

  RecordingUi ui;
  ProgramWindows windows{ui};
  MainWindow& form = windows.mainWindow;
  MainWindowWidgets w{form};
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
  EXPECT_EQ(form.windowTitle(), "Quintara Version 2");
  EXPECT_EQ(Label(form, "ProgramTitleLabel")->text(), "Dedazav urad Oreroze");
  ASSERT_EQ(w.PageControl->count(), 4);
  const char* tabs[] = {"Sample Size", "Analyse Results", "Tables", "Options"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.PageControl->tabText(i), tabs[i]);
  EXPECT_EQ(w.PageControl->currentIndex(), 0);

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
    auto* spin = form.findChild<SpinEdit*>(d.name);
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
    auto* edit = form.findChild<FieldEdit*>(name);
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
    auto* radio = form.findChild<QRadioButton*>(name);
    ASSERT_NE(radio, nullptr) << name;
    EXPECT_TRUE(radio->isChecked()) << name;
    EXPECT_EQ(radio->text(), caption) << name;
  }
  for (const auto& [name, caption] : unchecked) {
    auto* radio = form.findChild<QRadioButton*>(name);
    ASSERT_NE(radio, nullptr) << name;
    EXPECT_FALSE(radio->isChecked()) << name;
    EXPECT_EQ(radio->text(), caption) << name;
  }

  EXPECT_EQ(w.SSListBox->count(), 0);
  EXPECT_EQ(w.SSListHeader->text(), "Iteration       n     Cutpoint      Probability");
  // The list's columns line up: every character its lines and header use has one advance width
  // (whether or not the font says it is fixed-pitch).
  const QString listCharacters = QString(calc::kIterationHeader) + " 0123456789.";
  EXPECT_TRUE(platform::ui::HasOneAdvanceWidth(w.SSListBox->font(), listCharacters))
      << w.SSListBox->font().family().toStdString();
  EXPECT_TRUE(platform::ui::HasOneAdvanceWidth(w.SSListHeader->font(), listCharacters));
  EXPECT_EQ(w.TableGroupBox->title(), "Population Range");
  EXPECT_TRUE(w.ReactorsLabel->isHidden());
  EXPECT_EQ(w.ReactorsLabel->text(), "Number of reactors:");
  EXPECT_EQ(w.CalcButton->text(), "Calculate");
  EXPECT_EQ(w.AnalyseCalcButton->text(), "Calculate");
  EXPECT_EQ(w.TableButton->text(), "Create Table");
  EXPECT_EQ(w.SampleSizeSheet->defaultButton(), w.CalcButton);
  EXPECT_EQ(w.AnalyseSheet->defaultButton(), w.AnalyseCalcButton);
  EXPECT_EQ(w.TablesSheet->defaultButton(), w.TableButton);
  EXPECT_EQ(form.State().calculation.diseasedCount, 0);
}

TEST_F(QuintaraWindowsTest, SensitivityAndSpecificityTypedOnOneTabShowOnTheOtherTwo) {
  FieldEdit* sensitivity[] = {w.ssSensEdit, w.SensEdit, w.TabSenEdit};
  FieldEdit* specificity[] = {w.ssSpecEdit, w.SpecEdit, w.TabSpecEdit};
  for (int from = 0; from < 3; ++from) {
    const QString se = QString("9%1").arg(from);
    const QString sp = QString("97.%1").arg(from);
    type(sensitivity[from], se);
    type(specificity[from], sp);
    for (int to = 0; to < 3; ++to) {
      EXPECT_EQ(sensitivity[to]->text(), se) << from << "->" << to;
      EXPECT_EQ(specificity[to]->text(), sp) << from << "->" << to;
    }
  }
}

TEST_F(QuintaraWindowsTest, PrevalenceLeftSetsEveryDiseasedCountHalfToEven) {
  typeAndLeave(w.ssPopSpinEdit, "250");
  EXPECT_EQ(w.PopSpinEdit->value(), 250);
  EXPECT_EQ(w.TabPopSpinEdit->value(), 250);
  typeAndLeave(w.ssPrevEdit, "5");
  for (SpinEdit* diseased : {w.ssDisSpinEdit, w.DisSpinEdit, w.TabDisSpinEdit})
    EXPECT_EQ(diseased->value(), 12) << diseased->objectName().toStdString();  // Round(12.5)
  EXPECT_EQ(form.State().calculation.diseasedCount, 12);
  EXPECT_EQ(w.PrevEdit->text(), "5");
  EXPECT_EQ(w.TabPrevEdit->text(), "5");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(QuintaraWindowsTest, InvalidPrevalenceIsReportedAndStillCopied) {
  typeAndLeave(w.PrevEdit, "abc");
  ASSERT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Error);
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::Ok);
  EXPECT_EQ(w.ssPrevEdit->text(), "abc");
  EXPECT_EQ(w.TabPrevEdit->text(), "abc");
  EXPECT_EQ(w.DisSpinEdit->value(), 0);

  // Leaving the population runs the prevalence rule of its tab too.
  ui.clear();
  w.PrevEdit->setText("150");
  typeAndLeave(w.PopSpinEdit, "300");
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(w.ssPopSpinEdit->value(), 300);
}

TEST_F(QuintaraWindowsTest, DiseasedCountTypedWritesThePrevalence) {
  typeAndLeave(w.PopSpinEdit, "400");
  w.NumDisRadioButton->click();
  EXPECT_FALSE(w.PrevEdit->isEnabled());
  EXPECT_TRUE(w.DisSpinEdit->isEnabled());
  typeAndLeave(w.DisSpinEdit, "10");
  EXPECT_EQ(w.PrevEdit->text(), "2.500");
  EXPECT_EQ(form.State().calculation.diseasedCount, 10);
  EXPECT_EQ(w.ssDisSpinEdit->value(), 10);
  EXPECT_EQ(w.TabDisSpinEdit->value(), 10);
  EXPECT_EQ(w.ssPrevEdit->text(), "0");  // only the Tables tab writes every prevalence

  w.TabNumDisRadioButton->click();
  typeAndLeave(w.TabDisSpinEdit, "20");
  for (FieldEdit* prevalence : {w.ssPrevEdit, w.PrevEdit, w.TabPrevEdit})
    EXPECT_EQ(prevalence->text(), "5.000") << prevalence->objectName().toStdString();

  w.MinExpPrevRadioButton->click();
  EXPECT_TRUE(w.PrevEdit->isEnabled());
  EXPECT_FALSE(w.DisSpinEdit->isEnabled());
}

TEST_F(QuintaraWindowsTest, EnteringADiseasedCountLimitsItToItsTabsPopulation) {
  struct Case {
    SpinEdit* population;
    QRadioButton* diseasedOption;
    SpinEdit* diseased;
    int size;
  };
  const Case cases[] = {
      {w.ssPopSpinEdit, w.ssNumDisRadioButton, w.ssDisSpinEdit, 30},
      {w.PopSpinEdit, w.NumDisRadioButton, w.DisSpinEdit, 40},
      {w.TabPopSpinEdit, w.TabNumDisRadioButton, w.TabDisSpinEdit, 50},
  };
  w.ResultsTableAnalysisButton->click();  // enables the Tables population
  for (const Case& c : cases) {
    c.population->setValue(c.size);  // typed, not left: the other tabs keep theirs
    c.diseasedOption->click();
    enter(c.diseased);
    EXPECT_EQ(c.diseased->maximum(), c.size) << c.diseased->objectName().toStdString();
    QTest::keyClicks(c.diseased, "999");
    EXPECT_LE(c.diseased->value(), c.size) << c.diseased->objectName().toStdString();
  }
}

TEST_F(QuintaraWindowsTest, PopulationZeroWithTheDiseasedOptionDoesNotDivideByZero) {
  typeAndLeave(w.ssPopSpinEdit, "0");
  w.ssNumDisRadioButton->click();
  typeAndLeave(w.ssDisSpinEdit, "5");
  EXPECT_EQ(w.ssDisSpinEdit->value(), 0);
  w.ssDisSpinEdit->setMaximum(100);
  w.ssDisSpinEdit->setValue(5);  // set without entering the field
  EXPECT_EQ(w.ssPrevEdit->text(), "0");
  EXPECT_EQ(w.DisSpinEdit->value(), 5);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(QuintaraWindowsTest, TableTypeAndReactorFields) {
  w.ResultsTableAnalysisButton->click();
  EXPECT_FALSE(w.SSReactorsSpinEdit->isHidden());
  EXPECT_FALSE(w.ReactorsLabel->isHidden());
  EXPECT_TRUE(w.TabPopSpinEdit->isEnabled());
  EXPECT_EQ(w.TableGroupBox->title(), "Sample Size Range");
  w.SSTableRadioButton->click();
  EXPECT_TRUE(w.SSReactorsSpinEdit->isHidden());
  EXPECT_TRUE(w.ReactorsLabel->isHidden());
  EXPECT_FALSE(w.TabPopSpinEdit->isEnabled());
  EXPECT_EQ(w.TableGroupBox->title(), "Population Size Range");

  typeAndLeave(w.PosSpinEdit, "3");
  EXPECT_EQ(w.SSReactorsSpinEdit->value(), 3);
  w.ResultsTableAnalysisButton->click();
  typeAndLeave(w.SSReactorsSpinEdit, "4");
  EXPECT_EQ(w.PosSpinEdit->value(), 4);
}

TEST_F(QuintaraWindowsTest, ReturnOnATabRunsItsDefaultButton) {
  for (QPushButton* button : {w.CalcButton, w.AnalyseCalcButton, w.TableButton}) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWidget* field = button == w.CalcButton          ? static_cast<QWidget*>(w.ssSensEdit)
                     : button == w.AnalyseCalcButton ? static_cast<QWidget*>(w.PopSpinEdit)
                                                     : static_cast<QWidget*>(w.TabSenEdit);
    enter(field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
    ui.clear();
  }
}

TEST_F(QuintaraWindowsTest, AnalyseShowsTheResultWindow) {
  type(w.SensEdit, "90");
  type(w.SpecEdit, "98");
  typeAndLeave(w.PopSpinEdit, "500");
  typeAndLeave(w.PrevEdit, "5");
  typeAndLeave(w.SamSizeSpinEdit, "60");
  typeAndLeave(w.PosSpinEdit, "0");
  w.AnalyseCalcButton->click();

  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  const AnalysisResultWindow& result = windows.analysisWindow;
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
  EXPECT_EQ(form.State().calculation.diseasedCount, 25);
  EXPECT_EQ(ui.wait_cursor_shown, 1);
  EXPECT_EQ(ui.wait_cursor_depth, 0);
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
    ui.clear();
    w.SensEdit->setText(c.sensitivity);
    w.SpecEdit->setText("98");
    w.PopSpinEdit->setValue(500);
    w.PrevEdit->setText(c.prevalence);
    w.SamSizeSpinEdit->setValue(c.sample);
    w.PosSpinEdit->setValue(c.reactors);
    w.AnalyseCalcButton->click();
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{std::string("Invalid input\n\n") + c.rule}) << c.rule;
    EXPECT_EQ(ui.wait_cursor_depth, 0);
    EXPECT_FALSE(windows.analysisWindow.isVisible());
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
    for (FieldEdit* e : {w.ssSensEdit, w.SensEdit, w.TabSenEdit}) e->setText("90");
    for (FieldEdit* e : {w.ssSpecEdit, w.SpecEdit, w.TabSpecEdit}) e->setText("98");
    for (FieldEdit* e : {w.ssPrevEdit, w.PrevEdit, w.TabPrevEdit}) e->setText("5");
    w.TypeILevelEdit->setText("0.05");
    w.ssPopSpinEdit->setValue(500);
    w.PopSpinEdit->setValue(500);
    w.SamSizeSpinEdit->setValue(60);
    w.PosSpinEdit->setValue(0);
    w.MinExpPrevRadioButton->click();
    w.FromSpinEdit->setValue(100);
    w.ToSpinEdit->setValue(200);
    w.BySpinEdit->setValue(100);
  };
  const Case cases[] = {
      {"specificity", [this] { w.ssSpecEdit->setText("abc"); }, w.CalcButton, w.ssSpecEdit},
      {"type I level on the Options tab", [this] { w.TypeILevelEdit->setText("2"); }, w.CalcButton, w.TypeILevelEdit},
      {"sample larger than the population", [this] { w.SamSizeSpinEdit->setValue(600); }, w.AnalyseCalcButton,
       w.SamSizeSpinEdit},
      {"more reactors than sampled", [this] { w.PosSpinEdit->setValue(61); }, w.AnalyseCalcButton, w.PosSpinEdit},
      {"diseased count beyond the population",
       [this] {
         w.NumDisRadioButton->click();
         w.DisSpinEdit->setValue(600);
       },
       w.AnalyseCalcButton, w.DisSpinEdit},
      {"prevalence of the Tables tab", [this] { w.TabPrevEdit->setText("0"); }, w.TableButton, w.TabPrevEdit},
      {"range ending before it starts", [this] { w.FromSpinEdit->setValue(300); }, w.TableButton, w.ToSpinEdit},
  };
  for (const Case& c : cases) {
    valid();
    c.change();
    w.PageControl->setCurrentWidget(pageOf(c.button));
    ui.clear();
    c.button->click();
    QApplication::processEvents();
    ASSERT_EQ(ui.messages.size(), 1u) << c.name;
    EXPECT_EQ(ui.messages[0].text.rfind("Invalid input\n\n", 0), 0u) << ui.messages[0].text;
    EXPECT_EQ(w.PageControl->currentWidget(), pageOf(c.field)) << c.name;
    EXPECT_EQ(form.focusWidget(), c.field) << c.name;
    if (auto* edit = qobject_cast<QLineEdit*>(c.field)) {
      EXPECT_EQ(edit->selectedText(), edit->text()) << c.name;
    }
  }
}

namespace {

void fillSampleSizeTab(const MainWindowWidgets& w, const char* prevalence, const char* specificity) {
  w.ssSensEdit->setText("90");
  w.ssSpecEdit->setText(specificity);
  w.ssPopSpinEdit->setValue(500);
  w.ssPrevEdit->setText(prevalence);
}

QStringList listLines(const QListWidget& list) {
  QStringList lines;
  for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
  return lines;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(QuintaraWindowsTest, SampleSizeListsEveryIterationAndShowsTheResult) {
  fillSampleSizeTab(w, "5", "98");
  w.SSListBox->addItem("left from an earlier search");
  w.CalcButton->click();

  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  // Sample sizes, cut-points and type I errors of the search for N = 500, D = 25,
  // Se 90 %, Sp 98 %, alpha* = beta* = 0.05 with the exact formula, as "%3d%7d%7d%12.6f".
  const QStringList expected = {
      "  1     50      3    0.600279", "  2    100      5    0.363466", "  3    200      7    0.032821",
      "  4    150      6    0.122760", "  5    175      7    0.093774", "  6    188      7    0.055553",
      "  7    194      7    0.042920", "  8    191      7    0.048892", "  9    190      7    0.051033",
  };
  EXPECT_EQ(listLines(*w.SSListBox), expected);
  const SampleSizeResultWindow& result = windows.sampleSizeWindow;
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
  EXPECT_EQ(ui.wait_cursor_shown, 1);
  EXPECT_EQ(ui.wait_cursor_depth, 0);
  EXPECT_EQ(QApplication::focusWidget(), w.ssSensEdit);
}

TEST_F(QuintaraWindowsTest, IterationLinesAndResultsCanBeCopied) {
  fillSampleSizeTab(w, "5", "98");
  w.CalcButton->click();
  ASSERT_EQ(w.SSListBox->count(), 9);
  QAction* copy = w.SSListBox->findChild<QAction*>("copyLines");
  ASSERT_NE(copy, nullptr);
  copy->trigger();  // nothing selected: every line
  EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n'), listLines(*w.SSListBox));

  w.SSListBox->item(1)->setSelected(true);
  w.SSListBox->item(3)->setSelected(true);
  w.SSListBox->setFocus();
  QTest::keyClick(w.SSListBox, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "  2    100      5    0.363466\n  4    150      6    0.122760");

  // The result windows' values can be selected too.
  EXPECT_TRUE(Label(windows.sampleSizeWindow, "LSampSize")->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(QuintaraWindowsTest, SampleSizeFailuresAndRefusals) {
  // The maximum sample size stops the search at its first size: the warning box names it.
  fillSampleSizeTab(w, "5", "98");
  w.MaxSSSpinEdit->setValue(50);
  w.CalcButton->click();
  EXPECT_EQ(ui.message_texts(),
            std::vector<std::string>{
                "Unable to achieve required accuracy within the maximum sample size of 50 (Options tab)"});
  EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
  EXPECT_FALSE(windows.sampleSizeWindow.isVisible());
  EXPECT_EQ(ui.wait_cursor_depth, 0);
  w.MaxSSSpinEdit->setValue(3200);

  // A slow exact search asks first; No runs nothing.
  ui.clear();
  fillSampleSizeTab(w, "1", "85");
  ui.answer_next_message(platform::ui::Answer::No);
  w.CalcButton->click();
  ASSERT_EQ(ui.message_texts(), std::vector<std::string>{"This calculation could take a very long time.  Continue?"});
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(w.SSListBox->count(), 0);
  EXPECT_EQ(ui.wait_cursor_shown, 0);

  // Invalid fields: the error box, an emptied list and no search.
  ui.clear();
  fillSampleSizeTab(w, "0", "98");
  w.CalcButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input\n\nMinimum Expected Prevalence must be a "
                                                         "percentage above 0 and at most 100."});
  EXPECT_EQ(w.SSListBox->count(), 0);
  EXPECT_FALSE(windows.sampleSizeWindow.isVisible());
}

TEST_F(QuintaraWindowsTest, ResultsAreClearedWhenTheirInputsChangeOrARunFails) {
  const QString folder = QUINTARA_ARTIFACT_DIR;
  ASSERT_TRUE(QDir().mkpath(folder));
  AnalysisResultWindow& analysis = windows.analysisWindow;
  SampleSizeResultWindow& sampleSize = windows.sampleSizeWindow;
  const auto analysisShown = [&] {
    w.SensEdit->setText("90");
    w.SpecEdit->setText("98");
    w.PopSpinEdit->setValue(500);
    w.PrevEdit->setText("5");
    w.SamSizeSpinEdit->setValue(60);
    w.PosSpinEdit->setValue(0);
    w.AnalyseCalcButton->click();
    return Label(analysis, "NullValue")->text() == "0.016103" && Label(analysis, "OutOfDateNote")->isHidden();
  };
  const auto analysisCleared = [&] {
    return analysis.isVisible() && Label(analysis, "NullValue")->text().isEmpty() &&
           Label(analysis, "ConcLabel")->text().isEmpty() && !Label(analysis, "OutOfDateNote")->isHidden();
  };
  const auto sampleSizeShown = [&] {
    fillSampleSizeTab(w, "5", "98");
    w.CalcButton->click();
    return Label(sampleSize, "LSampSize")->text() == "191" && w.SSListBox->count() == 9;
  };
  const auto sampleSizeCleared = [&] {
    return sampleSize.isVisible() && Label(sampleSize, "LSampSize")->text().isEmpty() &&
           Label(sampleSize, "LExplanation")->text().isEmpty() && !Label(sampleSize, "OutOfDateNote")->isHidden();
  };

  // Typing in a field a result depends on, on any tab: that result goes.
  ASSERT_TRUE(analysisShown());
  ASSERT_TRUE(sampleSizeShown());
  type(w.TabSenEdit, "95");  // copied to the other tabs
  EXPECT_TRUE(analysisCleared());
  EXPECT_TRUE(sampleSizeCleared());
  EXPECT_EQ(w.SSListBox->count(), 0);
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
      {"reactors", [this] { typeAndLeave(w.PosSpinEdit, "1"); }, true, false},
      {"sample size", [this] { w.SamSizeSpinEdit->setValue(61); }, true, false},
      {"population of the Sample Size tab", [this] { w.ssPopSpinEdit->setValue(501); }, false, true},
      {"prevalence typed", [this] { type(w.PrevEdit, "6"); }, true, false},
      {"type I level", [this] { w.TypeILevelEdit->setText("0.01"); }, true, true},
      {"formula", [this] { w.TestBinomRadioButton->click(); }, true, true},
      {"maximum sample size", [this] { w.MaxSSSpinEdit->setValue(3300); }, true, true},
      {"a table's range only", [this] { w.FromSpinEdit->setValue(7); }, false, false},
  };
  for (const Change& c : changes) {
    w.TypeILevelEdit->setText("0.05");
    w.TestHyperRadioButton->click();
    w.MaxSSSpinEdit->setValue(3200);
    ASSERT_TRUE(analysisShown()) << c.name;
    ASSERT_TRUE(sampleSizeShown()) << c.name;
    c.change();
    EXPECT_EQ(analysisCleared(), c.analysisGoes) << c.name;
    EXPECT_EQ(sampleSizeCleared(), c.sampleSizeGoes) << c.name;
  }

  // A failed run leaves no result of an earlier one.
  ASSERT_TRUE(analysisShown());
  w.PosSpinEdit->setValue(61);
  w.AnalyseCalcButton->click();
  EXPECT_TRUE(analysisCleared());
  ASSERT_TRUE(sampleSizeShown());
  ui.clear();
  w.CalcButton->click();  // the same inputs again: the result comes back
  EXPECT_EQ(Label(sampleSize, "LSampSize")->text(), "191");
  w.MaxSSSpinEdit->setValue(100);
  ASSERT_TRUE(sampleSizeCleared());
  w.CalcButton->click();
  EXPECT_EQ(ui.messages.size(), 1u);  // stopped by the maximum sample size
  EXPECT_TRUE(sampleSizeCleared());
  EXPECT_GT(w.SSListBox->count(), 0);  // the lines of the failed search stay: they are this search's
}

TEST_F(QuintaraWindowsTest, AProportionInAPercentFieldIsQuestionedOnce) {
  w.SensEdit->setText("0.9");  // 90 % meant
  w.SpecEdit->setText("98");
  w.PopSpinEdit->setValue(500);
  w.PrevEdit->setText("5");
  w.SamSizeSpinEdit->setValue(60);
  w.AnalyseCalcButton->click();  // the recorder answers Yes
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Test Sensitivity is 0.9 %, below 1 %. Was a proportion meant, that is 90 %?\n\n"
            "Yes: change to 90 %.  No: keep as typed.");
  EXPECT_EQ(ui.messages[0].caption, "Percent or proportion?");
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::YesNo);
  for (FieldEdit* e : {w.ssSensEdit, w.SensEdit, w.TabSenEdit}) EXPECT_EQ(e->text(), "90");
  EXPECT_EQ(Label(windows.analysisWindow, "NullValue")->text(), "0.016103");

  // Kept as typed: asked once, then not again for the same value.
  ui.clear();
  w.ssSpecEdit->setText("0.95");
  w.ssPrevEdit->setText("0.5");
  w.ssPopSpinEdit->setValue(1000);
  ui.answer_next_message(platform::ui::Answer::No);
  ui.answer_next_message(platform::ui::Answer::Yes);  // the long calculation
  w.CalcButton->click();
  ASSERT_GE(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Test Specificity is 0.95 % and Minimum Expected Prevalence is 0.5 %, below 1 %. Was a proportion meant, "
            "that is 95 % and 50 %?\n\nYes: change to 95 % and 50 %.  No: keep as typed.");
  EXPECT_EQ(w.ssSpecEdit->text(), "0.95");
  EXPECT_EQ(w.ssPrevEdit->text(), "0.5");
  ui.clear();
  w.MaxSSSpinEdit->setValue(0);  // no search: the question would come first
  w.CalcButton->click();
  for (const std::string& text : ui.message_texts()) EXPECT_EQ(text.find("proportion"), std::string::npos) << text;
}

TEST_F(QuintaraWindowsTest, CreateTableWritesTheChosenFileAndOpensIt) {
  const platform::testing::ScratchFolder scratch("quintara-table");
  const std::filesystem::path& folder = scratch.Path();
  const std::filesystem::path file = folder / "table.txt";

  w.TabSenEdit->setText("90");
  w.TabSpecEdit->setText("98");
  w.TabPrevEdit->setText("5");
  w.FromSpinEdit->setValue(100);
  w.ToSpinEdit->setValue(200);
  w.BySpinEdit->setValue(100);
  ui.choose_next_save_file(file.string());
  w.TableButton->click();

  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  ASSERT_EQ(ui.save_requests.size(), 1u);
  EXPECT_EQ(ui.save_requests[0].caption, "Save Table As");
  EXPECT_EQ(ui.save_requests[0].filter, "Text File|*.txt|All Files|*.*");
  EXPECT_EQ(ui.save_requests[0].default_extension, "txt");
  EXPECT_TRUE(ui.save_requests[0].prompt_overwrite);
  const std::string text = readFile(file);
  EXPECT_EQ(text.rfind("Quintara Version 2\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Sample Size Table\r\n"), std::string::npos);
  ASSERT_EQ(ui.opened.size(), 1u);
  EXPECT_EQ(ui.opened[0].file, file);
  EXPECT_EQ(ui.wait_cursor_depth, 0);

  // Cancelled dialog: nothing written, nothing opened.
  ui.clear();
  std::filesystem::remove(file);
  w.TableButton->click();
  EXPECT_EQ(ui.save_requests.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(ui.opened.empty());

  // A file that cannot be created: the error box, nothing opened.
  ui.clear();
  ui.choose_next_save_file((folder / "missing" / "table.txt").string());
  w.TableButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input"});
  EXPECT_TRUE(ui.opened.empty());
  EXPECT_EQ(ui.wait_cursor_depth, 0);

  // A range of one row: the error box before any dialog.
  ui.clear();
  w.ToSpinEdit->setValue(100);
  w.TableButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input\n\nStep By must be at least 1 and at most To "
                                                         "minus From (0): a table has at least two rows."});
  EXPECT_TRUE(ui.save_requests.empty());
}

TEST_F(QuintaraWindowsTest, HelpWithoutAHelpFileSaysSo) {
  form.SetHelpFolder(std::filesystem::temp_directory_path() /
                     ("quintara_no_help_" + std::to_string(QCoreApplication::applicationPid())));
  w.HelpButton->click();
  w.AnalyseHelpButton->click();
  w.TablesHelpButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>(3, "No help file is installed for Quintara."));
  EXPECT_TRUE(ui.opened.empty());
}

TEST_F(QuintaraWindowsTest, HelpOpensTheHelpFileAtTheButtonsTopic) {
  const platform::testing::ScratchFolder scratch("quintara-help");
  const std::filesystem::path& folder = scratch.Path();
  scratch.Write("Quintara.html", "<html></html>");
  form.SetHelpFolder(folder);
  w.HelpButton->click();
  w.AnalyseHelpButton->click();
  w.TablesHelpButton->click();
  Find<QPushButton>(form, "OptionsHelpButton")->click();
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(ui.opened.size(), 4u);
  EXPECT_EQ(ui.opened[0].file, folder / "Quintara.html");
  EXPECT_EQ(ui.opened[0].fragment, "idh_input");
  EXPECT_EQ(ui.opened[1].fragment, "idh_Analysis");
  EXPECT_EQ(ui.opened[2].fragment, "tables");
  EXPECT_EQ(ui.opened[3].fragment, "options");
}

// The program's own help window (the page installed beside the tests, in the
// bin folder) at each button's topic, pictured for the test artifacts.
TEST(QuintaraHelpWindow, ShowsTheInstalledPageAtTheButtonsTopic) {
  platform::ui::QtUiServices qt;
  ProgramWindows windows(qt);
  MainWindow& form = windows.mainWindow;
  const MainWindowWidgets w{form};
  form.show();
  w.HelpButton->click();
  auto* help = qobject_cast<QTextBrowser*>(qt.help_window());
  ASSERT_NE(help, nullptr) << "no Quintara.html beside the tests";
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), "Quintara Help");
  EXPECT_EQ(help->source().fragment(), "idh_input");
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help.png", &form,
                                                    help->window()));
  const int atInput = help->verticalScrollBar()->value();
  w.PageControl->setCurrentIndex(1);
  w.AnalyseHelpButton->click();
  EXPECT_EQ(help->source().fragment(), "idh_Analysis");
  EXPECT_GT(help->verticalScrollBar()->value(), atInput);  // further down the page
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help-analysis.png",
                                                    &form, help->window()));
  const int atAnalysis = help->verticalScrollBar()->value();
  w.PageControl->setCurrentIndex(2);
  w.TablesHelpButton->click();
  EXPECT_EQ(help->source().fragment(), "tables");
  EXPECT_GT(help->verticalScrollBar()->value(), atAnalysis);
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help-tables.png", &form,
                                                    help->window()));
  w.PageControl->setCurrentIndex(3);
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
  for (int tab = 0; tab < w.PageControl->count(); ++tab) {
    w.PageControl->setCurrentIndex(tab);
    QApplication::processEvents();
    const QPixmap picture = form.grab();
    ASSERT_FALSE(picture.isNull());
    const QString file = QString("%1/quintara-main-%2.png").arg(folder).arg(tab);
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
  }

  w.SensEdit->setText("90");
  w.SpecEdit->setText("98");
  w.PopSpinEdit->setValue(500);
  w.PrevEdit->setText("5");
  w.SamSizeSpinEdit->setValue(60);
  w.AnalyseCalcButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(windows.analysisWindow.grab().save(folder + "/quintara-analysis.png"));

  fillSampleSizeTab(w, "5", "98");
  w.CalcButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(windows.sampleSizeWindow.grab().save(folder + "/quintara-sample-size.png"));
  w.PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(folder + "/quintara-main-list.png"));
}
