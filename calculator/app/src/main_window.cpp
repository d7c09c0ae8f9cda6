#include "main_window.h"

#include "main_window_state.h"
#include "field_widgets.h"
#include "result_windows.h"

#include <calc/survey_analysis.h>
#include <calc/errors.h>
#include <calc/result_texts.h>
#include <calc/sample_size_search.h>
#include <calc/table_files.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quintara {

namespace {

constexpr const char* kProgramName = "Quintara";
constexpr int kMaxCount = 99999999;
constexpr int kMaxPopulation = 999999999;

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

FieldEdit* edit(const char* name, QWidget* parent, const QString& text = {}) {
  return named(new FieldEdit(text, parent), name);
}

SpinEdit* spin(const char* name, QWidget* parent, int value, int minimum, int maximum, int step = 1) {
  return named(new SpinEdit(value, minimum, maximum, step, parent), name);
}

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent) {
  return named(new QRadioButton(caption, parent), name);
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  QPushButton* b = named(new QPushButton(caption, parent), name);
  b->setAutoDefault(true);  // Return on a focused button clicks it
  return b;
}

// "label [field] unit" on one grid row.
void addFieldRow(QGridLayout* grid, int row, const QString& label, QWidget* field, const QString& unit = {}) {
  grid->addWidget(new QLabel(label, field->parentWidget()), row, 0);
  grid->addWidget(field, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, field->parentWidget()), row, 2);
}

// The lines of a list can be selected and copied: Ctrl+C or the context
// menu's "Copy" puts the selected lines (every line when none is selected) on
// the clipboard, one a line.
void makeCopyable(QListWidget* list) {
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* copy = new QAction("Copy", list);
  copy->setObjectName("copyLines");
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copy, &QAction::triggered, list, [list] {
    QStringList lines;
    const bool all = list->selectedItems().isEmpty();
    for (int row = 0; row < list->count(); ++row)
      if (all || list->item(row)->isSelected()) lines << list->item(row)->text();
    QGuiApplication::clipboard()->setText(lines.join('\n'));
  });
  list->addAction(copy);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

}  // namespace

TQuintaraMainForm::TQuintaraMainForm(platform::ui::UiServices& ui, QWidget* parent)
    : TTarvelinMasterForm(parent),
      tableSaveRequest{"Save Table As", "Text File|*.txt|All Files|*.*", "txt", true, ""},
      ui_(ui) {
  setObjectName("QuintaraMainForm");
  setWindowTitle("Quintara Version 2");
  ProgramTitleLabel->setText("Dedazav urad Oreroze");

  PageControl = named(new QTabWidget(this), "PageControl");
  PageControl->addTab(buildSampleSizeTab(), "Sample Size");
  PageControl->addTab(buildAnalyseTab(), "Analyse Results");
  PageControl->addTab(buildTablesTab(), "Tables");
  PageControl->addTab(buildOptionsTab(), "Options");
  PageControl->setCurrentIndex(0);
  clientLayout()->addWidget(PageControl);

  tabs_[SampleSizeTab] = {ssSensEdit,          ssSpecEdit, ssPopSpinEdit, ssMinExpPrevRadioButton,
                          ssNumDisRadioButton, ssPrevEdit, ssDisSpinEdit};
  tabs_[AnalyseTab] = {SensEdit,          SpecEdit, PopSpinEdit, MinExpPrevRadioButton,
                       NumDisRadioButton, PrevEdit, DisSpinEdit};
  tabs_[TablesTab] = {TabSenEdit,           TabSpecEdit, TabPopSpinEdit, TabMinExpPrevRadioButton,
                      TabNumDisRadioButton, TabPrevEdit, TabDisSpinEdit};
  connectHandlers();
}

void TQuintaraMainForm::setResultForms(TAnalysisResultsForm* analysis, TSSResultsForm* sampleSize) {
  analysisForm_ = analysis;
  sampleSizeForm_ = sampleSize;
}

QWidget* TQuintaraMainForm::buildSampleSizeTab() {
  SampleSizeSheet = named(new TabPage, "SampleSizeSheet");
  QWidget* page = SampleSizeSheet;
  ssSensEdit = edit("ssSensEdit", page);
  ssSpecEdit = edit("ssSpecEdit", page);
  ssPopSpinEdit = spin("ssPopSpinEdit", page, 100, 0, kMaxCount);
  auto* fields = new QGridLayout;
  addFieldRow(fields, 0, "Test Sensitivity", ssSensEdit, "%");
  addFieldRow(fields, 1, "Test Specificity", ssSpecEdit, "%");
  addFieldRow(fields, 2, "Population Size", ssPopSpinEdit);

  ssMinExpPrevRadioButton = radio("ssMinExpPrevRadioButton", "Minimum Expected Prevalence", page);
  ssNumDisRadioButton = radio("ssNumDisRadioButton", "Number of Diseased Elements", page);
  ssPrevEdit = edit("ssPrevEdit", page, "0");
  ssDisSpinEdit = spin("ssDisSpinEdit", page, 0, 0, kMaxCount);
  fields->addWidget(ssMinExpPrevRadioButton, 3, 0);
  fields->addWidget(ssPrevEdit, 3, 1);
  fields->addWidget(new QLabel("%", page), 3, 2);
  fields->addWidget(ssNumDisRadioButton, 4, 0);
  fields->addWidget(ssDisSpinEdit, 4, 1);
  fields->setColumnStretch(3, 1);

  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  SSListHeader = named(new QLabel(calc::kIterationHeader, page), "SSListHeader");
  SSListHeader->setFont(fixed);
  SSListBox = named(new QListWidget(page), "SSListBox");
  SSListBox->setFont(fixed);
  makeCopyable(SSListBox);
  SSListBox->setMinimumHeight(160);

  CalcButton = button("CalcButton", "Calculate", page);
  HelpButton = button("HelpButton", "Help", page);
  SampleSizeSheet->setDefaultButton(CalcButton);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addWidget(SSListHeader);
  layout->addWidget(SSListBox, 1);
  layout->addLayout(buttonRow(CalcButton, HelpButton));
  return page;
}

QWidget* TQuintaraMainForm::buildAnalyseTab() {
  AnalyseSheet = named(new TabPage, "AnalyseSheet");
  QWidget* page = AnalyseSheet;
  SensEdit = edit("SensEdit", page);
  SpecEdit = edit("SpecEdit", page);
  PopSpinEdit = spin("PopSpinEdit", page, 100, 1, kMaxPopulation);
  auto* fields = new QGridLayout;
  addFieldRow(fields, 0, "Test Sensitivity", SensEdit, "%");
  addFieldRow(fields, 1, "Test Specificity", SpecEdit, "%");
  addFieldRow(fields, 2, "Population Size", PopSpinEdit);
  fields->setColumnStretch(3, 1);

  auto* sampleGroup = named(new QGroupBox("Survey Sample Size", page), "SampleSizeGroupBox");
  SamSizeSpinEdit = spin("SamSizeSpinEdit", sampleGroup, 0, 0, kMaxCount);
  (new QVBoxLayout(sampleGroup))->addWidget(SamSizeSpinEdit);
  auto* reactorGroup = named(new QGroupBox("Number of positive reactors", page), "ReactorsGroupBox");
  PosSpinEdit = spin("PosSpinEdit", reactorGroup, 0, 0, kMaxCount);
  (new QVBoxLayout(reactorGroup))->addWidget(PosSpinEdit);

  auto* prevalenceGroup = named(new QGroupBox("Prevalence", page), "PrevalenceGroupBox");
  MinExpPrevRadioButton = radio("MinExpPrevRadioButton", "Minimum Expected Prevalence", prevalenceGroup);
  NumDisRadioButton = radio("NumDisRadioButton", "Number of Diseased Animals", prevalenceGroup);
  PrevEdit = edit("PrevEdit", prevalenceGroup, "0");
  DisSpinEdit = spin("DisSpinEdit", prevalenceGroup, 0, 0, kMaxCount);
  auto* prevalenceGrid = new QGridLayout(prevalenceGroup);
  prevalenceGrid->addWidget(MinExpPrevRadioButton, 0, 0);
  prevalenceGrid->addWidget(PrevEdit, 0, 1);
  prevalenceGrid->addWidget(new QLabel("%", prevalenceGroup), 0, 2);
  prevalenceGrid->addWidget(NumDisRadioButton, 1, 0);
  prevalenceGrid->addWidget(DisSpinEdit, 1, 1);

  AnalyseCalcButton = button("AnalyseCalcButton", "Calculate", page);
  AnalyseHelpButton = button("AnalyseHelpButton", "Help", page);
  AnalyseSheet->setDefaultButton(AnalyseCalcButton);

  auto* counts = new QHBoxLayout;
  counts->addWidget(sampleGroup);
  counts->addWidget(reactorGroup);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(counts);
  layout->addWidget(prevalenceGroup);
  layout->addStretch();
  layout->addLayout(buttonRow(AnalyseCalcButton, AnalyseHelpButton));
  return page;
}

QWidget* TQuintaraMainForm::buildTablesTab() {
  TablesSheet = named(new TabPage, "TablesSheet");
  QWidget* page = TablesSheet;
  TabSenEdit = edit("TabSenEdit", page);
  TabSpecEdit = edit("TabSpecEdit", page);
  TabPopSpinEdit = spin("TabPopSpinEdit", page, 100, 1, kMaxPopulation);
  TabPopSpinEdit->setEnabled(false);
  auto* fields = new QGridLayout;
  addFieldRow(fields, 0, "Test Sensitivity", TabSenEdit, "%");
  addFieldRow(fields, 1, "Test Specificity", TabSpecEdit, "%");
  addFieldRow(fields, 2, "Population Size", TabPopSpinEdit);
  fields->setColumnStretch(3, 1);

  auto* prevalenceGroup = named(new QGroupBox("Prevalence", page), "TabPrevalenceGroupBox");
  TabMinExpPrevRadioButton = radio("TabMinExpPrevRadioButton", "Minimum Expected Prevalence", prevalenceGroup);
  TabNumDisRadioButton = radio("TabNumDisRadioButton", "Number of Diseased Animals", prevalenceGroup);
  TabPrevEdit = edit("TabPrevEdit", prevalenceGroup, "0");
  TabDisSpinEdit = spin("TabDisSpinEdit", prevalenceGroup, 0, 0, kMaxCount);
  auto* prevalenceGrid = new QGridLayout(prevalenceGroup);
  prevalenceGrid->addWidget(TabMinExpPrevRadioButton, 0, 0);
  prevalenceGrid->addWidget(TabPrevEdit, 0, 1);
  prevalenceGrid->addWidget(new QLabel("%", prevalenceGroup), 0, 2);
  prevalenceGrid->addWidget(TabNumDisRadioButton, 1, 0);
  prevalenceGrid->addWidget(TabDisSpinEdit, 1, 1);

  auto* typeGroup = named(new QGroupBox("Table type", page), "TableTypeGroupBox");
  SSTableRadioButton = radio("SSTableRadioButton", "Sample size (varying population sizes)", typeGroup);
  ResultsTableAnalysisButton =
      radio("ResultsTableAnalysisButton", "Analysis results (varying sample sizes)", typeGroup);
  ReactorsLabel = named(new QLabel("Number of reactors:", typeGroup), "ReactorsLabel");
  SSReactorsSpinEdit = spin("SSReactorsSpinEdit", typeGroup, 0, 0, 0);
  ReactorsLabel->setVisible(false);
  SSReactorsSpinEdit->setVisible(false);
  auto* typeGrid = new QGridLayout(typeGroup);
  typeGrid->addWidget(SSTableRadioButton, 0, 0, 1, 2);
  typeGrid->addWidget(ResultsTableAnalysisButton, 1, 0, 1, 2);
  typeGrid->addWidget(ReactorsLabel, 2, 0);
  typeGrid->addWidget(SSReactorsSpinEdit, 2, 1);

  TableGroupBox = named(new QGroupBox("Population Range", page), "TableGroupBox");
  FromSpinEdit = spin("FromSpinEdit", TableGroupBox, 1, 1, 9999999);
  ToSpinEdit = spin("ToSpinEdit", TableGroupBox, 1, 1, 9999999);
  BySpinEdit = spin("BySpinEdit", TableGroupBox, 1, 1, 9999999);
  auto* rangeGrid = new QGridLayout(TableGroupBox);
  addFieldRow(rangeGrid, 0, "From", FromSpinEdit);
  addFieldRow(rangeGrid, 1, "To", ToSpinEdit);
  addFieldRow(rangeGrid, 2, "Step By", BySpinEdit);
  rangeGrid->setColumnStretch(3, 1);

  TableButton = button("TableButton", "Create Table", page);
  TablesHelpButton = button("TablesHelpButton", "Help", page);
  TablesSheet->setDefaultButton(TableButton);

  auto* groups = new QHBoxLayout;
  groups->addWidget(prevalenceGroup);
  groups->addWidget(typeGroup);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(groups);
  layout->addWidget(TableGroupBox);
  layout->addStretch();
  layout->addLayout(buttonRow(TableButton, TablesHelpButton));
  return page;
}

QWidget* TQuintaraMainForm::buildOptionsTab() {
  OptionsSheet = named(new TabPage, "OptionsSheet");
  QWidget* page = OptionsSheet;
  TypeILevelEdit = edit("TypeILevelEdit", page, "0.05");
  TypeIILevelEdit = edit("TypeIILevelEdit", page, "0.05");
  MaxSSSpinEdit = spin("MaxSSSpinEdit", page, 3200, 0, 0, 100);
  InfPopSizeSpinEdit = spin("InfPopSizeSpinEdit", page, 10000, 0, 0, 1000);
  auto* fields = new QGridLayout;
  addFieldRow(fields, 0, "Type I Error Level (alpha)", TypeILevelEdit);
  addFieldRow(fields, 1, "Type II Error Level (beta)", TypeIILevelEdit);
  addFieldRow(fields, 2, "Maximum Sample Size", MaxSSSpinEdit);
  addFieldRow(fields, 3, "Infinite Population Threshold", InfPopSizeSpinEdit);
  fields->setColumnStretch(3, 1);

  auto* formulaGroup = named(new QGroupBox("Formula for Calcualtion", page), "FormulaGroupBox");
  TestHyperRadioButton = radio("TestHyperRadioButton", "Modified Hypergeometric Exact", formulaGroup);
  TestBinomRadioButton = radio("TestBinomRadioButton", "Modified Binomial Approximation", formulaGroup);
  TestInfPopRadioButton = radio("TestInfPopRadioButton", "Simple Binomial (Infinite Population)", formulaGroup);
  auto* formulas = new QVBoxLayout(formulaGroup);
  formulas->addWidget(TestHyperRadioButton);
  formulas->addWidget(TestBinomRadioButton);
  formulas->addWidget(TestInfPopRadioButton);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addWidget(formulaGroup);
  layout->addStretch();
  return page;
}

void TQuintaraMainForm::connectHandlers() {
  // Start values of the option groups, before the handlers are attached.
  for (const CalcTabFields& tab : tabs_) {
    auto* group = new QButtonGroup(this);
    group->addButton(tab.prevalenceOption);
    group->addButton(tab.diseasedOption);
    tab.prevalenceOption->setChecked(true);
    tab.diseased->setEnabled(false);
  }
  SSTableRadioButton->setChecked(true);
  TestHyperRadioButton->setChecked(true);

  // An option's handler runs when it becomes the chosen one.
  auto onChosen = [this](QRadioButton* option, auto handler) {
    connect(option, &QRadioButton::toggled, this, [handler](bool checked) {
      if (checked) handler();
    });
  };
  // The same handlers on each calculation tab, for that tab's own fields.
  for (const Tab tab : {SampleSizeTab, AnalyseTab, TablesTab}) {
    const CalcTabFields& fields = tabs_[tab];
    connect(fields.sensitivity, &QLineEdit::textChanged, this, [this, tab] { copySensitivity(tab); });
    connect(fields.specificity, &QLineEdit::textChanged, this, [this, tab] { copySpecificity(tab); });
    onChosen(fields.prevalenceOption, [this, tab] { choosePrevalenceOption(tab, false); });
    onChosen(fields.diseasedOption, [this, tab] { choosePrevalenceOption(tab, true); });
    connect(fields.prevalence, &FieldEdit::left, this, [this, tab] { prevalenceLeft(tab); });
    connect(fields.population, &SpinEdit::left, this, [this, tab] { populationLeft(tab); });
    connect(fields.diseased, &QSpinBox::valueChanged, this, [this, tab] { diseasedChanged(tab); });
    connect(fields.diseased, &SpinEdit::entered, this, [this, tab] { diseasedEntered(tab); });
  }
  onChosen(SSTableRadioButton, [this] { SSTableRadioButtonClick(); });
  onChosen(ResultsTableAnalysisButton, [this] { ResultsTableAnalysisButtonClick(); });

  connect(PosSpinEdit, &SpinEdit::left, this, &TQuintaraMainForm::PosSpinEditExit);
  connect(SSReactorsSpinEdit, &SpinEdit::left, this, &TQuintaraMainForm::SSReactorsSpinEditExit);

  connect(HelpButton, &QPushButton::clicked, this, &TQuintaraMainForm::HelpButtonClick);
  connect(AnalyseHelpButton, &QPushButton::clicked, this, &TQuintaraMainForm::AnalyseHelpButtonClick);
  connect(TablesHelpButton, &QPushButton::clicked, this, &TQuintaraMainForm::AnalyseHelpButtonClick);
  connect(CalcButton, &QPushButton::clicked, this, &TQuintaraMainForm::CalcButtonClick);
  connect(AnalyseCalcButton, &QPushButton::clicked, this, &TQuintaraMainForm::AnalyseCalcButtonClick);
  connect(TableButton, &QPushButton::clicked, this, &TQuintaraMainForm::TableButtonClick);
}

// ---- Field synchronisation ---------------------------------------------------

void TQuintaraMainForm::copySensitivity(Tab from) {
  const QString text = tabs_[from].sensitivity->text();
  for (int t = 0; t < 3; ++t)
    if (t != from) tabs_[t].sensitivity->setText(text);
}

void TQuintaraMainForm::copySpecificity(Tab from) {
  const QString text = tabs_[from].specificity->text();
  for (int t = 0; t < 3; ++t)
    if (t != from) tabs_[t].specificity->setText(text);
}

void TQuintaraMainForm::choosePrevalenceOption(Tab tab, bool diseased) {
  tabs_[tab].prevalence->setEnabled(!diseased);
  tabs_[tab].diseased->setEnabled(diseased);
}

void TQuintaraMainForm::prevalenceLeft(Tab tab) {
  const CalcTabFields& fields = tabs_[tab];
  const QString text = fields.prevalence->text();
  const std::optional<int> diseased = calc::DiseasedCountFromPrevalence(fields.population->value(), text.toStdString());
  if (!diseased) {
    showError("Invalid prevalence");
  } else {
    fields.diseased->setValue(*diseased);
    CalculationState.diseasedCount = *diseased;
  }
  for (int t = 0; t < 3; ++t)
    if (t != tab) tabs_[t].prevalence->setText(text);
}

void TQuintaraMainForm::populationLeft(Tab tab) {
  prevalenceLeft(tab);
  const int population = tabs_[tab].population->value();
  for (int t = 0; t < 3; ++t)
    if (t != tab) tabs_[t].population->setValue(population);
}

void TQuintaraMainForm::diseasedChanged(Tab tab) {
  const CalcTabFields& fields = tabs_[tab];
  const int diseased = fields.diseased->value();
  if (fields.diseased->isEnabled()) {
    if (const std::optional<std::string> prevalence =
            calc::PrevalenceTextFromDiseased(diseased, fields.population->value())) {
      const QString text = QString::fromStdString(*prevalence);
      if (tab == TablesTab)
        for (const CalcTabFields& other : tabs_) other.prevalence->setText(text);
      else
        fields.prevalence->setText(text);
    }
    CalculationState.diseasedCount = diseased;
  }
  for (int t = 0; t < 3; ++t)
    if (t != tab) tabs_[t].diseased->setValue(diseased);
}

void TQuintaraMainForm::diseasedEntered(Tab tab) {
  // Never more diseased units than the tab's population (none when it is 0).
  tabs_[tab].diseased->setMaximum(tabs_[tab].population->value());
}

void TQuintaraMainForm::SSTableRadioButtonClick() {
  SSReactorsSpinEdit->setVisible(false);
  ReactorsLabel->setVisible(false);
  TabPopSpinEdit->setEnabled(false);
  TableGroupBox->setTitle("Population Size Range");
}

void TQuintaraMainForm::ResultsTableAnalysisButtonClick() {
  SSReactorsSpinEdit->setVisible(true);
  ReactorsLabel->setVisible(true);
  TabPopSpinEdit->setEnabled(true);
  TableGroupBox->setTitle("Sample Size Range");
}

void TQuintaraMainForm::PosSpinEditExit() { SSReactorsSpinEdit->setValue(PosSpinEdit->value()); }
void TQuintaraMainForm::SSReactorsSpinEditExit() { PosSpinEdit->setValue(SSReactorsSpinEdit->value()); }

void TQuintaraMainForm::HelpButtonClick() { platform::ui::show_help(ui_, kProgramName, "idh_input", HelpFolder); }
void TQuintaraMainForm::AnalyseHelpButtonClick() {
  platform::ui::show_help(ui_, kProgramName, "idh_Analysis", HelpFolder);
}

// ---- Calculations ------------------------------------------------------------

void TQuintaraMainForm::showError(const char* text) {
  ui_.message_box(text, "Error", platform::ui::Icon::Error, platform::ui::Buttons::Ok);
}

QWidget* TQuintaraMainForm::fieldWidget(Tab tab, calc::Field field) const {
  const CalcTabFields& fields = tabs_[tab];
  switch (field) {
    case calc::Field::Sensitivity: return fields.sensitivity;
    case calc::Field::Specificity: return fields.specificity;
    case calc::Field::Prevalence:
    case calc::Field::Diseased:
      // With the diseased option the prevalence comes from the number typed.
      return fields.diseasedOption->isChecked() ? static_cast<QWidget*>(fields.diseased) : fields.prevalence;
    case calc::Field::Population: return fields.population;
    case calc::Field::SampleSize: return SamSizeSpinEdit;
    case calc::Field::Reactors: return tab == TablesTab ? SSReactorsSpinEdit : PosSpinEdit;
    case calc::Field::TypeI: return TypeILevelEdit;
    case calc::Field::TypeII: return TypeIILevelEdit;
    case calc::Field::From: return FromSpinEdit;
    case calc::Field::To: return ToSpinEdit;
    case calc::Field::By: return BySpinEdit;
    case calc::Field::None: break;
  }
  return nullptr;
}

void TQuintaraMainForm::showInvalidInput(Tab tab, calc::Field field) {
  showError(calc::kInvalidInputText);
  QWidget* widget = fieldWidget(tab, field);
  if (!widget) return;
  for (QWidget* page = widget; page; page = page->parentWidget()) {
    if (qobject_cast<TabPage*>(page)) {
      PageControl->setCurrentWidget(page);
      break;
    }
  }
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
  if (auto* spin = qobject_cast<QSpinBox*>(widget)) spin->selectAll();
}

calc::Options TQuintaraMainForm::options() const {
  calc::Options o;
  o.formula = TestHyperRadioButton->isChecked()   ? calc::Formula::HypergeometricExact
              : TestBinomRadioButton->isChecked() ? calc::Formula::BinomialApprox
                                                  : calc::Formula::SimpleBinomial;
  o.infinitePopulationThreshold = InfPopSizeSpinEdit->value();
  o.maxSampleSize = MaxSSSpinEdit->value();
  o.typeIText = TypeILevelEdit->text().toStdString();
  o.typeIIText = TypeIILevelEdit->text().toStdString();
  return o;
}

std::optional<int> TQuintaraMainForm::diseasedForCalculation(Tab tab) const {
  const CalcTabFields& fields = tabs_[tab];
  return DiseasedForCalculation(fields.diseasedOption->isChecked(), fields.prevalence->text().toStdString(),
                                fields.population->value(), fields.diseased->value());
}

namespace {

// Where an interactive search delivers its list lines, result and failure.
class WindowSearchSink : public calc::SearchSink {
 public:
  WindowSearchSink(QListWidget& list, TSSResultsForm* resultForm, platform::ui::UiServices& ui,
                   const calc::Options& options)
      : list_(list), resultForm_(resultForm), ui_(ui), options_(options) {}

  void IterationLine(const std::string& line) override {
    list_.addItem(QString::fromStdString(line));
    list_.scrollToBottom();
    list_.viewport()->repaint();  // each line shows while the search goes on
  }
  void Result(const calc::SampleSizeResult& result) override {
    const calc::SampleSizeTexts texts = calc::MakeSampleSizeTexts(result, options_);
    if (resultForm_) resultForm_->FormShow(texts);
  }
  void Failure() override {
    ui_.message_box(calc::kUnreachableMessage, "Warning", platform::ui::Icon::Warning, platform::ui::Buttons::Ok);
  }

 private:
  QListWidget& list_;
  TSSResultsForm* resultForm_;
  platform::ui::UiServices& ui_;
  const calc::Options& options_;
};

}  // namespace

void TQuintaraMainForm::CalcButtonClick() {
  SSListBox->clear();
  calc::SampleSizeFields fields;
  fields.sensitivityText = ssSensEdit->text().toStdString();
  fields.specificityText = ssSpecEdit->text().toStdString();
  fields.prevalenceText = ssPrevEdit->text().toStdString();
  fields.populationSize = ssPopSpinEdit->value();
  fields.diseasedCount = diseasedForCalculation(SampleSizeTab).value_or(0);
  const calc::Options current = options();
  try {
    const calc::SearchInput input = calc::ReadSampleSizeFields(fields, current);
    if (calc::LongCalculationNeedsConfirmation(input) &&
        ui_.message_box(calc::kLongCalculationQuestion, "Warning", platform::ui::Icon::Warning,
                        platform::ui::Buttons::YesNo) != platform::ui::Answer::Yes)
      return;
    platform::ui::WaitCursor busy(ui_);
    WindowSearchSink sink(*SSListBox, sampleSizeForm_, ui_, current);
    calc::SearchSampleSize(input, false, sink);
    ssSensEdit->setFocus();
  } catch (const calc::InvalidInput& e) {
    showInvalidInput(SampleSizeTab, e.field());
  } catch (const std::exception&) {
    showError(calc::kInvalidInputText);
  }
}

void TQuintaraMainForm::AnalyseCalcButtonClick() {
  calc::AnalysisFields fields;
  fields.sensitivityText = SensEdit->text().toStdString();
  fields.specificityText = SpecEdit->text().toStdString();
  fields.prevalenceText = PrevEdit->text().toStdString();
  fields.populationSize = PopSpinEdit->value();
  fields.sampleSize = SamSizeSpinEdit->value();
  fields.reactorCount = PosSpinEdit->value();
  // A prevalence that gives no count is rejected by the analysis itself.
  fields.diseasedCount = diseasedForCalculation(AnalyseTab).value_or(0);
  const calc::Options current = options();
  calc::AnalysisTexts texts;
  try {
    platform::ui::WaitCursor busy(ui_);
    calc::AnalyseResults(fields, current, CalculationState);
    texts = calc::MakeAnalysisTexts(CalculationState, current);
  } catch (const calc::InvalidInput& e) {
    showInvalidInput(AnalyseTab, e.field());
    return;
  } catch (const std::exception&) {
    showError(calc::kInvalidInputText);
    return;
  }
  if (analysisForm_) analysisForm_->FormShow(texts);
}
void TQuintaraMainForm::TableButtonClick() {
  calc::TableFields fields;
  fields.sensitivityText = TabSenEdit->text().toStdString();
  fields.specificityText = TabSpecEdit->text().toStdString();
  fields.prevalenceText = TabPrevEdit->text().toStdString();
  fields.prevalenceOption =
      TabNumDisRadioButton->isChecked() ? calc::PrevalenceOption::DiseasedCount : calc::PrevalenceOption::Prevalence;
  fields.diseasedCount = diseasedForCalculation(TablesTab).value_or(0);
  fields.populationSize = TabPopSpinEdit->value();
  fields.kind = ResultsTableAnalysisButton->isChecked() ? calc::TableKind::Analysis : calc::TableKind::SampleSize;
  fields.reactors = SSReactorsSpinEdit->value();
  fields.from = FromSpinEdit->value();
  fields.to = ToSpinEdit->value();
  fields.by = BySpinEdit->value();
  try {
    const calc::TableRequest request = calc::ReadTableFields(fields, options());
    const std::optional<std::string> file = ui_.save_file_name(tableSaveRequest);
    if (!file) return;
    {
      platform::ui::WaitCursor busy(ui_);
      calc::WriteTableFile(request, *file);
    }
    ui_.open_document(*file);
  } catch (const calc::InvalidInput& e) {
    showInvalidInput(TablesTab, e.field());
  } catch (const std::exception&) {
    showError(calc::kInvalidInputText);
  }
}

void TQuintaraMainForm::closeEvent(QCloseEvent* event) {
  TTarvelinMasterForm::closeEvent(event);
  // Closing the main window ends the program, result windows included.
  if (event->isAccepted()) QApplication::quit();
}

}  // namespace quintara
