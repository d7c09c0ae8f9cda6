// Quintara's windows, run headless: defaults, field synchronisation, the
// calculate handlers wired to the calculator core, help and the program body.

#include "field_widgets.h"
#include "program_windows.h"

#include <platform/testing/scratch_folder.h>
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
    form.PageControl->setCurrentWidget(pageOf(field));
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  void leave(QWidget* field) {
    QWidget* next = pageOf(field) == form.OptionsSheet ? nullptr : defaultButtonOf(field);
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
    for (QWidget* w = field; w; w = w->parentWidget())
      if (qobject_cast<TabPage*>(w)) return w;
    return nullptr;
  }
  QPushButton* defaultButtonOf(QWidget* field) const { return static_cast<TabPage*>(pageOf(field))->defaultButton(); }

  RecordingUi ui;
  QuintaraWindows windows{ui};
  TQuintaraMainForm& form = windows.QuintaraMainForm;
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
  EXPECT_EQ(form.ProgramTitleLabel->text(), "Dedazav urad Oreroze");
  ASSERT_EQ(form.PageControl->count(), 4);
  const char* tabs[] = {"Sample Size", "Analyse Results", "Tables", "Options"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.PageControl->tabText(i), tabs[i]);
  EXPECT_EQ(form.PageControl->currentIndex(), 0);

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

  EXPECT_EQ(form.SSListBox->count(), 0);
  EXPECT_EQ(form.SSListHeader->text(), "Iteration       n     Cutpoint      Probability");
  EXPECT_TRUE(form.SSListBox->font().fixedPitch() || QFontInfo(form.SSListBox->font()).fixedPitch());
  EXPECT_EQ(form.TableGroupBox->title(), "Population Range");
  EXPECT_TRUE(form.ReactorsLabel->isHidden());
  EXPECT_EQ(form.ReactorsLabel->text(), "Number of reactors:");
  EXPECT_EQ(form.CalcButton->text(), "Calculate");
  EXPECT_EQ(form.AnalyseCalcButton->text(), "Calculate");
  EXPECT_EQ(form.TableButton->text(), "Create Table");
  EXPECT_EQ(form.SampleSizeSheet->defaultButton(), form.CalcButton);
  EXPECT_EQ(form.AnalyseSheet->defaultButton(), form.AnalyseCalcButton);
  EXPECT_EQ(form.TablesSheet->defaultButton(), form.TableButton);
  EXPECT_EQ(form.CalculationState.diseasedCount, 0);
}

TEST_F(QuintaraWindowsTest, SensitivityAndSpecificityTypedOnOneTabShowOnTheOtherTwo) {
  FieldEdit* sensitivity[] = {form.ssSensEdit, form.SensEdit, form.TabSenEdit};
  FieldEdit* specificity[] = {form.ssSpecEdit, form.SpecEdit, form.TabSpecEdit};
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
  typeAndLeave(form.ssPopSpinEdit, "250");
  EXPECT_EQ(form.PopSpinEdit->value(), 250);
  EXPECT_EQ(form.TabPopSpinEdit->value(), 250);
  typeAndLeave(form.ssPrevEdit, "5");
  for (SpinEdit* diseased : {form.ssDisSpinEdit, form.DisSpinEdit, form.TabDisSpinEdit})
    EXPECT_EQ(diseased->value(), 12) << diseased->objectName().toStdString();  // Round(12.5)
  EXPECT_EQ(form.CalculationState.diseasedCount, 12);
  EXPECT_EQ(form.PrevEdit->text(), "5");
  EXPECT_EQ(form.TabPrevEdit->text(), "5");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(QuintaraWindowsTest, InvalidPrevalenceIsReportedAndStillCopied) {
  typeAndLeave(form.PrevEdit, "abc");
  ASSERT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Error);
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::Ok);
  EXPECT_EQ(form.ssPrevEdit->text(), "abc");
  EXPECT_EQ(form.TabPrevEdit->text(), "abc");
  EXPECT_EQ(form.DisSpinEdit->value(), 0);

  // Leaving the population runs the prevalence rule of its tab too.
  ui.clear();
  form.PrevEdit->setText("150");
  typeAndLeave(form.PopSpinEdit, "300");
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid prevalence"});
  EXPECT_EQ(form.ssPopSpinEdit->value(), 300);
}

TEST_F(QuintaraWindowsTest, DiseasedCountTypedWritesThePrevalence) {
  typeAndLeave(form.PopSpinEdit, "400");
  form.NumDisRadioButton->click();
  EXPECT_FALSE(form.PrevEdit->isEnabled());
  EXPECT_TRUE(form.DisSpinEdit->isEnabled());
  typeAndLeave(form.DisSpinEdit, "10");
  EXPECT_EQ(form.PrevEdit->text(), "2.500");
  EXPECT_EQ(form.CalculationState.diseasedCount, 10);
  EXPECT_EQ(form.ssDisSpinEdit->value(), 10);
  EXPECT_EQ(form.TabDisSpinEdit->value(), 10);
  EXPECT_EQ(form.ssPrevEdit->text(), "0");  // only the Tables tab writes every prevalence

  form.TabNumDisRadioButton->click();
  typeAndLeave(form.TabDisSpinEdit, "20");
  for (FieldEdit* prevalence : {form.ssPrevEdit, form.PrevEdit, form.TabPrevEdit})
    EXPECT_EQ(prevalence->text(), "5.000") << prevalence->objectName().toStdString();

  form.MinExpPrevRadioButton->click();
  EXPECT_TRUE(form.PrevEdit->isEnabled());
  EXPECT_FALSE(form.DisSpinEdit->isEnabled());
}

TEST_F(QuintaraWindowsTest, EnteringADiseasedCountLimitsItToItsTabsPopulation) {
  struct Case {
    SpinEdit* population;
    QRadioButton* diseasedOption;
    SpinEdit* diseased;
    int size;
  };
  const Case cases[] = {
      {form.ssPopSpinEdit, form.ssNumDisRadioButton, form.ssDisSpinEdit, 30},
      {form.PopSpinEdit, form.NumDisRadioButton, form.DisSpinEdit, 40},
      {form.TabPopSpinEdit, form.TabNumDisRadioButton, form.TabDisSpinEdit, 50},
  };
  form.ResultsTableAnalysisButton->click();  // enables the Tables population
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
  typeAndLeave(form.ssPopSpinEdit, "0");
  form.ssNumDisRadioButton->click();
  typeAndLeave(form.ssDisSpinEdit, "5");
  EXPECT_EQ(form.ssDisSpinEdit->value(), 0);
  form.ssDisSpinEdit->setMaximum(100);
  form.ssDisSpinEdit->setValue(5);  // set without entering the field
  EXPECT_EQ(form.ssPrevEdit->text(), "0");
  EXPECT_EQ(form.DisSpinEdit->value(), 5);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(QuintaraWindowsTest, TableTypeAndReactorFields) {
  form.ResultsTableAnalysisButton->click();
  EXPECT_FALSE(form.SSReactorsSpinEdit->isHidden());
  EXPECT_FALSE(form.ReactorsLabel->isHidden());
  EXPECT_TRUE(form.TabPopSpinEdit->isEnabled());
  EXPECT_EQ(form.TableGroupBox->title(), "Sample Size Range");
  form.SSTableRadioButton->click();
  EXPECT_TRUE(form.SSReactorsSpinEdit->isHidden());
  EXPECT_TRUE(form.ReactorsLabel->isHidden());
  EXPECT_FALSE(form.TabPopSpinEdit->isEnabled());
  EXPECT_EQ(form.TableGroupBox->title(), "Population Size Range");

  typeAndLeave(form.PosSpinEdit, "3");
  EXPECT_EQ(form.SSReactorsSpinEdit->value(), 3);
  form.ResultsTableAnalysisButton->click();
  typeAndLeave(form.SSReactorsSpinEdit, "4");
  EXPECT_EQ(form.PosSpinEdit->value(), 4);
}

TEST_F(QuintaraWindowsTest, ReturnOnATabRunsItsDefaultButton) {
  for (QPushButton* button : {form.CalcButton, form.AnalyseCalcButton, form.TableButton}) {
    QSignalSpy clicked(button, &QPushButton::clicked);
    QWidget* field = button == form.CalcButton          ? static_cast<QWidget*>(form.ssSensEdit)
                     : button == form.AnalyseCalcButton ? static_cast<QWidget*>(form.PopSpinEdit)
                                                        : static_cast<QWidget*>(form.TabSenEdit);
    enter(field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1) << button->objectName().toStdString();
    ui.clear();
  }
}

TEST_F(QuintaraWindowsTest, AnalyseShowsTheResultWindow) {
  type(form.SensEdit, "90");
  type(form.SpecEdit, "98");
  typeAndLeave(form.PopSpinEdit, "500");
  typeAndLeave(form.PrevEdit, "5");
  typeAndLeave(form.SamSizeSpinEdit, "60");
  typeAndLeave(form.PosSpinEdit, "0");
  form.AnalyseCalcButton->click();

  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  const TAnalysisResultsForm& result = windows.AnalysisResultsForm;
  EXPECT_TRUE(result.isVisible());
  EXPECT_EQ(result.NullValue->text(), "0.016103");
  EXPECT_EQ(result.AltValue->text(), "1.000000");
  EXPECT_TRUE(result.ConcLabel->text().startsWith(
      "These results are adequate to reject the null hypothesis and conclude that the population is free"))
      << result.ConcLabel->text().toStdString();
  EXPECT_EQ(result.CalculationMethod->text(), "Calculated using the Hypergeometric Exact Probability formula.");
  EXPECT_EQ(form.CalculationState.diseasedCount, 25);
  EXPECT_EQ(ui.wait_cursor_shown, 1);
  EXPECT_EQ(ui.wait_cursor_depth, 0);
}

TEST_F(QuintaraWindowsTest, AnalyseWithInvalidInputShowsTheErrorBoxOnly) {
  struct Case {
    const char* sensitivity;
    const char* prevalence;
    int sample;
    int reactors;
  };
  const Case cases[] = {
      {"90", "0", 60, 0},   // prevalence must be above 0
      {"abc", "5", 60, 0},  // not a number
      {"90", "5", 60, 61},  // more reactors than sampled
      {"90", "5", 600, 0},  // sample larger than the population
  };
  for (const Case& c : cases) {
    ui.clear();
    form.SensEdit->setText(c.sensitivity);
    form.SpecEdit->setText("98");
    form.PopSpinEdit->setValue(500);
    form.PrevEdit->setText(c.prevalence);
    form.SamSizeSpinEdit->setValue(c.sample);
    form.PosSpinEdit->setValue(c.reactors);
    form.AnalyseCalcButton->click();
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input"}) << c.sensitivity;
    EXPECT_EQ(ui.wait_cursor_depth, 0);
    EXPECT_FALSE(windows.AnalysisResultsForm.isVisible());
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
    for (FieldEdit* e : {form.ssSensEdit, form.SensEdit, form.TabSenEdit}) e->setText("90");
    for (FieldEdit* e : {form.ssSpecEdit, form.SpecEdit, form.TabSpecEdit}) e->setText("98");
    for (FieldEdit* e : {form.ssPrevEdit, form.PrevEdit, form.TabPrevEdit}) e->setText("5");
    form.TypeILevelEdit->setText("0.05");
    form.ssPopSpinEdit->setValue(500);
    form.PopSpinEdit->setValue(500);
    form.SamSizeSpinEdit->setValue(60);
    form.PosSpinEdit->setValue(0);
    form.MinExpPrevRadioButton->click();
    form.FromSpinEdit->setValue(100);
    form.ToSpinEdit->setValue(200);
    form.BySpinEdit->setValue(100);
  };
  const Case cases[] = {
      {"specificity", [this] { form.ssSpecEdit->setText("abc"); }, form.CalcButton, form.ssSpecEdit},
      {"type I level on the Options tab", [this] { form.TypeILevelEdit->setText("2"); }, form.CalcButton,
       form.TypeILevelEdit},
      {"sample larger than the population", [this] { form.SamSizeSpinEdit->setValue(600); }, form.AnalyseCalcButton,
       form.SamSizeSpinEdit},
      {"more reactors than sampled", [this] { form.PosSpinEdit->setValue(61); }, form.AnalyseCalcButton,
       form.PosSpinEdit},
      {"diseased count beyond the population",
       [this] {
         form.NumDisRadioButton->click();
         form.DisSpinEdit->setValue(600);
       },
       form.AnalyseCalcButton, form.DisSpinEdit},
      {"prevalence of the Tables tab", [this] { form.TabPrevEdit->setText("0"); }, form.TableButton, form.TabPrevEdit},
      {"range ending before it starts", [this] { form.FromSpinEdit->setValue(300); }, form.TableButton,
       form.ToSpinEdit},
  };
  for (const Case& c : cases) {
    valid();
    c.change();
    form.PageControl->setCurrentWidget(pageOf(c.button));
    ui.clear();
    c.button->click();
    QApplication::processEvents();
    EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input"}) << c.name;
    EXPECT_EQ(form.PageControl->currentWidget(), pageOf(c.field)) << c.name;
    EXPECT_EQ(form.focusWidget(), c.field) << c.name;
    if (auto* edit = qobject_cast<QLineEdit*>(c.field)) {
      EXPECT_EQ(edit->selectedText(), edit->text()) << c.name;
    }
  }
}

namespace {

void fillSampleSizeTab(TQuintaraMainForm& form, const char* prevalence, const char* specificity) {
  form.ssSensEdit->setText("90");
  form.ssSpecEdit->setText(specificity);
  form.ssPopSpinEdit->setValue(500);
  form.ssPrevEdit->setText(prevalence);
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
  fillSampleSizeTab(form, "5", "98");
  form.SSListBox->addItem("left from an earlier search");
  form.CalcButton->click();

  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
  // Sample sizes, cut-points and type I errors of the search for N = 500, D = 25,
  // Se 90 %, Sp 98 %, alpha* = beta* = 0.05 with the exact formula, as "%3d%7d%7d%12.6f".
  const QStringList expected = {
      "  1     50      3    0.600279", "  2    100      5    0.363466", "  3    200      7    0.032821",
      "  4    150      6    0.122760", "  5    175      7    0.093774", "  6    188      7    0.055553",
      "  7    194      7    0.042920", "  8    191      7    0.048892", "  9    190      7    0.051033",
  };
  EXPECT_EQ(listLines(*form.SSListBox), expected);
  const TSSResultsForm& result = windows.SSResultsForm;
  EXPECT_TRUE(result.isVisible());
  EXPECT_EQ(result.LSampSize->text(), "191");
  EXPECT_EQ(result.LCutpoint->text(), "7");
  EXPECT_EQ(result.Ltype1->text(), "0.0489");
  EXPECT_EQ(result.LTtype1->text(), "0.05");
  EXPECT_EQ(result.CalcGroupBox->title(), "Calcuated using the Hypergeometric Exact Probability formula.");
  EXPECT_TRUE(result.LExplanation->text().startsWith(
      "If a random sample of 191 units is taken from a population of 500, and 7 or fewer reactors are found"))
      << result.LExplanation->text().toStdString();
  EXPECT_EQ(ui.wait_cursor_shown, 1);
  EXPECT_EQ(ui.wait_cursor_depth, 0);
  EXPECT_EQ(QApplication::focusWidget(), form.ssSensEdit);
}

TEST_F(QuintaraWindowsTest, IterationLinesAndResultsCanBeCopied) {
  fillSampleSizeTab(form, "5", "98");
  form.CalcButton->click();
  ASSERT_EQ(form.SSListBox->count(), 9);
  QAction* copy = form.SSListBox->findChild<QAction*>("copyLines");
  ASSERT_NE(copy, nullptr);
  copy->trigger();  // nothing selected: every line
  EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n'), listLines(*form.SSListBox));

  form.SSListBox->item(1)->setSelected(true);
  form.SSListBox->item(3)->setSelected(true);
  form.SSListBox->setFocus();
  QTest::keyClick(form.SSListBox, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "  2    100      5    0.363466\n  4    150      6    0.122760");

  // The result windows' values can be selected too.
  EXPECT_TRUE(windows.SSResultsForm.LSampSize->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(QuintaraWindowsTest, SampleSizeFailuresAndRefusals) {
  // The maximum sample size stops the search at its first size: the warning box.
  fillSampleSizeTab(form, "5", "98");
  form.MaxSSSpinEdit->setValue(50);
  form.CalcButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Unable to achieve required accuracy by sampling every unit"});
  EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
  EXPECT_FALSE(windows.SSResultsForm.isVisible());
  EXPECT_EQ(ui.wait_cursor_depth, 0);
  form.MaxSSSpinEdit->setValue(3200);

  // A slow exact search asks first; No runs nothing.
  ui.clear();
  fillSampleSizeTab(form, "1", "85");
  ui.answer_next_message(platform::ui::Answer::No);
  form.CalcButton->click();
  ASSERT_EQ(ui.message_texts(), std::vector<std::string>{"This calculation could take a very long time.  Continue?"});
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(form.SSListBox->count(), 0);
  EXPECT_EQ(ui.wait_cursor_shown, 0);

  // Invalid fields: the error box, an emptied list and no search.
  ui.clear();
  fillSampleSizeTab(form, "0", "98");
  form.CalcButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input"});
  EXPECT_EQ(form.SSListBox->count(), 0);
  EXPECT_FALSE(windows.SSResultsForm.isVisible());
}

TEST_F(QuintaraWindowsTest, CreateTableWritesTheChosenFileAndOpensIt) {
  const platform::testing::ScratchFolder scratch("quintara-table");
  const std::filesystem::path& folder = scratch.Path();
  const std::filesystem::path file = folder / "table.txt";

  form.TabSenEdit->setText("90");
  form.TabSpecEdit->setText("98");
  form.TabPrevEdit->setText("5");
  form.FromSpinEdit->setValue(100);
  form.ToSpinEdit->setValue(200);
  form.BySpinEdit->setValue(100);
  ui.choose_next_save_file(file.string());
  form.TableButton->click();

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
  form.TableButton->click();
  EXPECT_EQ(ui.save_requests.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(ui.opened.empty());

  // A file that cannot be created: the error box, nothing opened.
  ui.clear();
  ui.choose_next_save_file((folder / "missing" / "table.txt").string());
  form.TableButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input"});
  EXPECT_TRUE(ui.opened.empty());
  EXPECT_EQ(ui.wait_cursor_depth, 0);

  // A range of one row: the error box before any dialog.
  ui.clear();
  form.ToSpinEdit->setValue(100);
  form.TableButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>{"Invalid input"});
  EXPECT_TRUE(ui.save_requests.empty());
}

TEST_F(QuintaraWindowsTest, HelpWithoutAHelpFileSaysSo) {
  form.HelpFolder = std::filesystem::temp_directory_path() /
                    ("quintara_no_help_" + std::to_string(QCoreApplication::applicationPid()));
  form.HelpButton->click();
  form.AnalyseHelpButton->click();
  form.TablesHelpButton->click();
  EXPECT_EQ(ui.message_texts(), std::vector<std::string>(3, "No help file is installed for Quintara."));
  EXPECT_TRUE(ui.opened.empty());
}

TEST_F(QuintaraWindowsTest, HelpOpensTheHelpFileAtTheButtonsTopic) {
  const platform::testing::ScratchFolder scratch("quintara-help");
  const std::filesystem::path& folder = scratch.Path();
  scratch.Write("Quintara.html", "<html></html>");
  form.HelpFolder = folder;
  form.HelpButton->click();
  form.AnalyseHelpButton->click();
  form.TablesHelpButton->click();
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(ui.opened.size(), 3u);
  EXPECT_EQ(ui.opened[0].file, folder / "Quintara.html");
  EXPECT_EQ(ui.opened[0].fragment, "idh_input");
  EXPECT_EQ(ui.opened[1].fragment, "idh_Analysis");
  EXPECT_EQ(ui.opened[2].fragment, "idh_Analysis");
}

// The program's own help window (the page installed beside the tests, in the
// bin folder) at each button's topic, pictured for the test artifacts.
TEST(QuintaraHelpWindow, ShowsTheInstalledPageAtTheButtonsTopic) {
  platform::ui::QtUiServices qt;
  QuintaraWindows windows(qt);
  TQuintaraMainForm& form = windows.QuintaraMainForm;
  form.show();
  form.HelpButton->click();
  auto* help = qobject_cast<QTextBrowser*>(qt.help_window());
  ASSERT_NE(help, nullptr) << "no Quintara.html beside the tests";
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), "Quintara Help");
  EXPECT_EQ(help->source().fragment(), "idh_input");
  QApplication::processEvents();
  EXPECT_TRUE(
      platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help.png", &form, help));
  const int atInput = help->verticalScrollBar()->value();
  form.PageControl->setCurrentIndex(1);
  form.AnalyseHelpButton->click();
  EXPECT_EQ(help->source().fragment(), "idh_Analysis");
  EXPECT_GT(help->verticalScrollBar()->value(), atInput);  // further down the page
  QApplication::processEvents();
  EXPECT_TRUE(platform::ui::testing::SaveSideBySide(QString(QUINTARA_ARTIFACT_DIR) + "/quintara-help-analysis.png",
                                                    &form, help));
}

TEST(QuintaraProgram, CreatesItsWindowsWithTheirCaptions) {
  InitialiseApplication();
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Quintara v.2.0");
  RecordingUi ui;
  QuintaraWindows windows(ui);
  EXPECT_EQ(windows.AnalysisResultsForm.windowTitle(), "Quintara Analysis");
  EXPECT_EQ(windows.SSResultsForm.windowTitle(), "Quintara Sample Size");
  EXPECT_EQ(windows.TarvelinMasterForm.windowTitle(), "Tarvelin");
  EXPECT_EQ(windows.TarvelinMasterForm.ProgramTitleLabel->text(), "Example Program Name");
  EXPECT_EQ(windows.TarvelinMasterForm.VandrelLabel->text(), "Vandrel");
  EXPECT_EQ(windows.TarvelinMasterForm.ExitButton->text(), "Exit");
  EXPECT_TRUE(windows.AnalysisResultsForm.ProgramTitleLabel->text().isEmpty());
  EXPECT_TRUE(windows.SSResultsForm.ProgramTitleLabel->text().isEmpty());
  for (QWidget* w : std::initializer_list<QWidget*>{&windows.QuintaraMainForm, &windows.AnalysisResultsForm,
                                                    &windows.SSResultsForm, &windows.TarvelinMasterForm})
    EXPECT_FALSE(w->isVisible());

  windows.SSResultsForm.show();
  windows.SSResultsForm.ExitButton->click();
  EXPECT_FALSE(windows.SSResultsForm.isVisible());
}

TEST_F(QuintaraWindowsTest, ScreenshotOfTheMainWindow) {
  const QString folder = QUINTARA_ARTIFACT_DIR;
  ASSERT_TRUE(QDir().mkpath(folder));
  for (int tab = 0; tab < form.PageControl->count(); ++tab) {
    form.PageControl->setCurrentIndex(tab);
    QApplication::processEvents();
    const QPixmap picture = form.grab();
    ASSERT_FALSE(picture.isNull());
    const QString file = QString("%1/quintara-main-%2.png").arg(folder).arg(tab);
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
  }

  form.SensEdit->setText("90");
  form.SpecEdit->setText("98");
  form.PopSpinEdit->setValue(500);
  form.PrevEdit->setText("5");
  form.SamSizeSpinEdit->setValue(60);
  form.AnalyseCalcButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(windows.AnalysisResultsForm.grab().save(folder + "/quintara-analysis.png"));

  fillSampleSizeTab(form, "5", "98");
  form.CalcButton->click();
  QApplication::processEvents();
  EXPECT_TRUE(windows.SSResultsForm.grab().save(folder + "/quintara-sample-size.png"));
  form.PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(form.grab().save(folder + "/quintara-main-list.png"));
}
