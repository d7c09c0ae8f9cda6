/*
 * Builds the calculator's main window of four tab pages and wires it to the state object state_.
 * Each input widget is bound to a field of state_ through binding_. Widget signals run state_'s
 * rules, most of them wrapped in Handle, and Push writes state_ back into the widgets, the
 * iteration list, the result windows and the focus. The constructor builds the pages, then binds,
 * then pushes, and only then connects, so the first Push's value changes reach no handler. Result
 * windows stay unused until SetResultWindows names them.
 */
#include "main_window.h"

#include "field_widgets.h"
#include "result_windows.h"

#include <calc/sample_size_search.h>
#include <platform/ui/list_font.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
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

#include <vector>

namespace quintara {

namespace {

template <class W>
W* Named(W* widget, const char* name) {
  // Sets the object name and returns the same pointer, so a widget is created and named in one
  // expression.
  widget->setObjectName(name);
  return widget;
}

// The longest text an edit must show whole: a percent with three decimals, or an error level.
constexpr const char* kLongestPercent = "100.000";
constexpr const char* kLongestLevel = "0.00001";

// FitWidth widens the edit to show the sample text whole; percent fields use the default sample
// and the error levels use kLongestLevel.
FieldEdit* Edit(const char* name, QWidget* parent, const QString& text = {}, const char* longest = kLongestPercent) {
  FieldEdit* edit = Named(new FieldEdit(text, parent), name);
  platform::ui::FitWidth(edit, longest);
  return edit;
}

// A spin edit never narrower than its longest value (its size hint, from its limits and font).
SpinEdit* Spin(const char* name, QWidget* parent, int value, int minimum, int maximum, int step = 1) {
  SpinEdit* spin = Named(new SpinEdit(value, minimum, maximum, step, parent), name);
  // The width is fixed once from the hint at construction; a later SetLimits does not change it.
  spin->setMinimumWidth(spin->sizeHint().width());
  return spin;
}

QRadioButton* Radio(const char* name, const QString& caption, QWidget* parent) {
  return Named(new QRadioButton(caption, parent), name);
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  QPushButton* b = Named(new QPushButton(caption, parent), name);
  b->setAutoDefault(true);  // Return on a focused button clicks it
  return b;
}

// "label [field] unit" on one grid row.
void AddFieldRow(QGridLayout* grid, int row, const QString& label, QWidget* field, const QString& unit = {}) {
  // Labels take the field's parent, so they belong to the same widget; with no unit, column 2 of
  // the row stays empty.
  grid->addWidget(new QLabel(label, field->parentWidget()), row, 0);
  grid->addWidget(field, row, 1);
  if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, field->parentWidget()), row, 2);
}

// The lines of a list can be selected and copied: Ctrl+C or the context
// menu's "Copy" puts the selected lines (every line when none is selected) on
// the clipboard, one a line.
void MakeCopyable(QListWidget* list) {
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* copy = new QAction("Copy", list);
  copy->setObjectName("copyLines");
  copy->setShortcut(QKeySequence::Copy);
  // WidgetShortcut limits Ctrl+C to the list while it has focus, so the list does not take the
  // copy key from other controls.
  copy->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(copy, &QAction::triggered, list, [list] {
    QStringList lines;
    const bool all = list->selectedItems().isEmpty();
    // Walking the rows in list order keeps the copied lines in display order, whatever order they
    // were selected in.
    for (int row = 0; row < list->count(); ++row)
      if (all || list->item(row)->isSelected()) lines << list->item(row)->text();
    QGuiApplication::clipboard()->setText(lines.join('\n'));
  });
  list->addAction(copy);
  // ActionsContextMenu makes the list's actions, here Copy, its right-click menu.
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QHBoxLayout* ButtonRow(QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  // The leading stretch pushes both buttons to the right edge; the layout has no parent until the
  // caller adds it.
  row->addStretch();
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

// The "Analyse Results" and "Tables" pages: the fields, two groups side by
// side, one group under them and the button row; Return clicks `action`.
void LayOutGroupsPage(TabPage* page, QGridLayout* fields, std::array<QGroupBox*, 2> sideBySide, QGroupBox* below,
                      QPushButton* action, QPushButton* help) {
  page->SetDefaultButton(action);
  auto* groups = new QHBoxLayout;
  for (QGroupBox* group : sideBySide) groups->addWidget(group);
  // Constructing the layout on page installs it as the page's layout, so the page owns the nested
  // layouts and the widgets added to them.
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(groups);
  layout->addWidget(below);
  // The stretch puts the spare height above the button row rather than between the groups.
  layout->addStretch();
  layout->addLayout(ButtonRow(action, help));
}

}  // namespace

MainWindow::MainWindow(platform::ui::UiServices& ui, QWidget* parent) : MasterWindow(parent), state_(ui) {
  setObjectName("QuintaraMainForm");
  setWindowTitle("Quintara Version 2");
  SetProgramTitle("Dedazav urad Oreroze");

  pages_ = Named(new QTabWidget(this), "PageControl");
  // The order of addTab fixes the tab indices; setCurrentIndex(0) opens the window on Sample Size.
  pages_->addTab(BuildSampleSizeTab(), "Sample Size");
  pages_->addTab(BuildAnalyseTab(), "Analyse Results");
  pages_->addTab(BuildTablesTab(), "Tables");
  pages_->addTab(BuildOptionsTab(), "Options");
  pages_->setCurrentIndex(0);
  ClientLayout()->addWidget(pages_);

  // Option groups: one choice each.
  for (const TabWidgets& tab : tabs_) {
    // A QButtonGroup is exclusive by default, so checking one option of a tab's pair unchecks the
    // other, whatever widget parents them.
    auto* group = new QButtonGroup(this);
    group->addButton(tab.prevalenceOption);
    group->addButton(tab.diseasedOption);
  }
  // Binding needs every widget built; Push then fills the widgets from state_ before any handler
  // is connected.
  BindFields();
  Push();
  ConnectHandlers();
}

void MainWindow::BindFields() {
  for (const CalcTab t : kCalcTabs) {
    const TabWidgets& w = tabs_[t];
    TabFields& f = state_.tabs[t];
    binding_.Bind(w.sensitivity, f.sensitivity);
    binding_.Bind(w.specificity, f.specificity);
    binding_.Bind(w.population, f.population);
    // A radio pair bound to one value: prevalenceOption stands for false and diseasedOption for
    // true.
    binding_.Bind({{w.prevalenceOption, false}, {w.diseasedOption, true}}, f.diseasedOption);
    binding_.Bind(w.prevalence, f.prevalence);
    binding_.Bind(w.diseased, f.diseased);
  }
  binding_.Bind(sampleSize_, state_.sampleSize);
  binding_.Bind(reactors_, state_.reactors);
  // Each option maps to one value of the field, as the three formula options below do.
  binding_.Bind(
      {{sampleSizeTableOption_, calc::TableKind::SampleSize}, {analysisTableOption_, calc::TableKind::Analysis}},
      state_.tableKind);
  binding_.Bind(tableReactors_, state_.tableReactors);
  binding_.Bind(from_, state_.from);
  binding_.Bind(to_, state_.to);
  binding_.Bind(by_, state_.by);
  binding_.Bind(typeILevel_, state_.typeILevel);
  binding_.Bind(typeIILevel_, state_.typeIILevel);
  binding_.Bind(maxSampleSize_, state_.maxSampleSize);
  binding_.Bind(infinitePopulationThreshold_, state_.infinitePopulationThreshold);
  binding_.Bind({{hypergeometricOption_, calc::Formula::HypergeometricExact},
                 {binomialOption_, calc::Formula::BinomialApprox},
                 {infinitePopulationOption_, calc::Formula::SimpleBinomial}},
                state_.formula);
}

// Push checks these pointers before it shows or clears a window.
void MainWindow::SetResultWindows(AnalysisResultWindow* analysis, SampleSizeResultWindow* sampleSize) {
  analysisWindow_ = analysis;
  sampleSizeWindow_ = sampleSize;
}

QWidget* MainWindow::BuildSampleSizeTab() {
  auto* page = Named(new TabPage, "SampleSizeSheet");
  TabWidgets& tab = tabs_[kSampleSizeTab];
  // On this tab the population runs from 0 to kMaxCount; the other two tabs start at 1 and stop at
  // kMaxPopulation.
  QGridLayout* fields = TestAndPopulationFields(page, tab, "ssSensEdit", "ssSpecEdit", "ssPopSpinEdit", 0, kMaxCount);

  tab.prevalenceOption = Radio("ssMinExpPrevRadioButton", "Minimum Expected Prevalence", page);
  tab.diseasedOption = Radio("ssNumDisRadioButton", "Number of Diseased Elements", page);
  tab.prevalence = Edit("ssPrevEdit", page, "0");
  tab.diseased = Spin("ssDisSpinEdit", page, 0, 0, kMaxCount);
  // Rows 0 to 2 hold the fields that TestAndPopulationFields adds, so the prevalence rows start at
  // row 3.
  fields->addWidget(tab.prevalenceOption, 3, 0);
  fields->addWidget(tab.prevalence, 3, 1);
  fields->addWidget(new QLabel("%", page), 3, 2);
  fields->addWidget(tab.diseasedOption, 4, 0);
  fields->addWidget(tab.diseased, 4, 1);
  // The empty column 3 takes the spare width, keeping the fields at their fitted size on the left.
  fields->setColumnStretch(3, 1);

  const QFont fixed = platform::ui::MonospaceListFont();
  auto* header = Named(new QLabel(calc::kIterationHeader, page), "SSListHeader");
  // The header and the list share the monospace font, so the header's columns line up over the
  // lines.
  header->setFont(fixed);
  iterationList_ = Named(new QListWidget(page), "SSListBox");
  iterationList_->setFont(fixed);
  MakeCopyable(iterationList_);
  iterationList_->setMinimumHeight(160);

  calculateButton_ = Button("CalcButton", "Calculate", page);
  inputHelpButton_ = Button("HelpButton", "Help", page);
  page->SetDefaultButton(calculateButton_);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addWidget(header);
  // Stretch factor 1 gives the list all the spare height.
  layout->addWidget(iterationList_, 1);
  layout->addLayout(ButtonRow(calculateButton_, inputHelpButton_));
  return page;
}

QGridLayout* MainWindow::TestAndPopulationFields(QWidget* page, TabWidgets& tab, const char* sensitivityName,
                                                 const char* specificityName, const char* populationName,
                                                 int populationMinimum, int populationMaximum) {
  tab.sensitivity = Edit(sensitivityName, page);
  tab.specificity = Edit(specificityName, page);
  // The population spin starts at 100; the caller sets its limits.
  tab.population = Spin(populationName, page, 100, populationMinimum, populationMaximum);
  auto* fields = new QGridLayout;
  AddFieldRow(fields, 0, "Test Sensitivity", tab.sensitivity, "%");
  AddFieldRow(fields, 1, "Test Specificity", tab.specificity, "%");
  AddFieldRow(fields, 2, "Population Size", tab.population);
  return fields;
}

QGroupBox* MainWindow::PrevalenceGroup(QWidget* page, TabWidgets& tab, const QString& prefix, const char* name) {
  auto* group = Named(new QGroupBox("Prevalence", page), name);
  // Object names are the prefix plus the field, "TabPrevEdit" on the Tables tab and "PrevEdit" on
  // Analyse; the temporary byte array lives to the end of each statement, long enough for Named to
  // take the name.
  const auto id = [&prefix](const char* field) { return (prefix + field).toLatin1(); };
  tab.prevalenceOption = Radio(id("MinExpPrevRadioButton").constData(), "Minimum Expected Prevalence", group);
  tab.diseasedOption = Radio(id("NumDisRadioButton").constData(), "Number of Diseased Animals", group);
  tab.prevalence = Edit(id("PrevEdit").constData(), group, "0");
  tab.diseased = Spin(id("DisSpinEdit").constData(), group, 0, 0, kMaxCount);
  auto* grid = new QGridLayout(group);
  grid->addWidget(tab.prevalenceOption, 0, 0);
  grid->addWidget(tab.prevalence, 0, 1);
  grid->addWidget(new QLabel("%", group), 0, 2);
  grid->addWidget(tab.diseasedOption, 1, 0);
  grid->addWidget(tab.diseased, 1, 1);
  return group;
}

QWidget* MainWindow::BuildAnalyseTab() {
  auto* page = Named(new TabPage, "AnalyseSheet");
  TabWidgets& tab = tabs_[kAnalyseTab];
  QGridLayout* fields = TestAndPopulationFields(page, tab, "SensEdit", "SpecEdit", "PopSpinEdit", 1, kMaxPopulation);
  fields->setColumnStretch(3, 1);

  auto* sampleGroup = Named(new QGroupBox("Survey Sample Size", page), "SampleSizeGroupBox");
  sampleSize_ = Spin("SamSizeSpinEdit", sampleGroup, 0, 0, kMaxCount);
  (new QVBoxLayout(sampleGroup))->addWidget(sampleSize_);
  auto* reactorGroup = Named(new QGroupBox("Number of positive reactors", page), "ReactorsGroupBox");
  reactors_ = Spin("PosSpinEdit", reactorGroup, 0, 0, kMaxCount);
  (new QVBoxLayout(reactorGroup))->addWidget(reactors_);

  QGroupBox* prevalenceGroup = PrevalenceGroup(page, tab, "", "PrevalenceGroupBox");

  analyseButton_ = Button("AnalyseCalcButton", "Calculate", page);
  analyseHelpButton_ = Button("AnalyseHelpButton", "Help", page);
  // The sample size and reactor groups sit side by side, with the prevalence group below them.
  LayOutGroupsPage(page, fields, {sampleGroup, reactorGroup}, prevalenceGroup, analyseButton_, analyseHelpButton_);
  return page;
}

QWidget* MainWindow::BuildTablesTab() {
  auto* page = Named(new TabPage, "TablesSheet");
  TabWidgets& tab = tabs_[kTablesTab];
  QGridLayout* fields =
      TestAndPopulationFields(page, tab, "TabSenEdit", "TabSpecEdit", "TabPopSpinEdit", 1, kMaxPopulation);
  fields->setColumnStretch(3, 1);

  QGroupBox* prevalenceGroup = PrevalenceGroup(page, tab, "Tab", "TabPrevalenceGroupBox");

  auto* typeGroup = Named(new QGroupBox("Table type", page), "TableTypeGroupBox");
  sampleSizeTableOption_ = Radio("SSTableRadioButton", "Sample size (varying population sizes)", typeGroup);
  analysisTableOption_ = Radio("ResultsTableAnalysisButton", "Analysis results (varying sample sizes)", typeGroup);
  tableReactorsLabel_ = Named(new QLabel("Number of reactors:", typeGroup), "ReactorsLabel");
  // Both limits are 0, so SpinEdit leaves this spin without limits.
  tableReactors_ = Spin("SSReactorsSpinEdit", typeGroup, 0, 0, 0);
  auto* typeGrid = new QGridLayout(typeGroup);
  // The two options span both grid columns; the label and the spin share row 2.
  typeGrid->addWidget(sampleSizeTableOption_, 0, 0, 1, 2);
  typeGrid->addWidget(analysisTableOption_, 1, 0, 1, 2);
  typeGrid->addWidget(tableReactorsLabel_, 2, 0);
  typeGrid->addWidget(tableReactors_, 2, 1);

  // Every Push replaces this title with state_.rangeTitle.
  rangeGroup_ = Named(new QGroupBox("Population Range", page), "TableGroupBox");
  // From, To and Step By each start at 1 and run from 1 to kMaxRange.
  from_ = Spin("FromSpinEdit", rangeGroup_, 1, 1, kMaxRange);
  to_ = Spin("ToSpinEdit", rangeGroup_, 1, 1, kMaxRange);
  by_ = Spin("BySpinEdit", rangeGroup_, 1, 1, kMaxRange);
  auto* rangeGrid = new QGridLayout(rangeGroup_);
  AddFieldRow(rangeGrid, 0, "From", from_);
  AddFieldRow(rangeGrid, 1, "To", to_);
  AddFieldRow(rangeGrid, 2, "Step By", by_);
  rangeGrid->setColumnStretch(3, 1);

  tableButton_ = Button("TableButton", "Create Table", page);
  tablesHelpButton_ = Button("TablesHelpButton", "Help", page);
  LayOutGroupsPage(page, fields, {prevalenceGroup, typeGroup}, rangeGroup_, tableButton_, tablesHelpButton_);
  return page;
}

QWidget* MainWindow::BuildOptionsTab() {
  auto* page = Named(new TabPage, "OptionsSheet");
  typeILevel_ = Edit("TypeILevelEdit", page, "0.05", kLongestLevel);
  typeIILevel_ = Edit("TypeIILevelEdit", page, "0.05", kLongestLevel);
  // Limits of 0 and 0 leave both spins unlimited; they step by 100 and by 1000.
  maxSampleSize_ = Spin("MaxSSSpinEdit", page, 3200, 0, 0, 100);
  infinitePopulationThreshold_ = Spin("InfPopSizeSpinEdit", page, 10000, 0, 0, 1000);
  auto* fields = new QGridLayout;
  AddFieldRow(fields, 0, "Type I Error Level (alpha)", typeILevel_);
  AddFieldRow(fields, 1, "Type II Error Level (beta)", typeIILevel_);
  AddFieldRow(fields, 2, "Maximum Sample Size", maxSampleSize_);
  AddFieldRow(fields, 3, "Infinite Population Threshold", infinitePopulationThreshold_);
  fields->setColumnStretch(3, 1);

  auto* formulaGroup = Named(new QGroupBox("Formula for Calcualtion", page), "FormulaGroupBox");
  hypergeometricOption_ = Radio("TestHyperRadioButton", "Modified Hypergeometric Exact", formulaGroup);
  binomialOption_ = Radio("TestBinomRadioButton", "Modified Binomial Approximation", formulaGroup);
  infinitePopulationOption_ = Radio("TestInfPopRadioButton", "Simple Binomial (Infinite Population)", formulaGroup);
  auto* formulas = new QVBoxLayout(formulaGroup);
  formulas->addWidget(hypergeometricOption_);
  formulas->addWidget(binomialOption_);
  formulas->addWidget(infinitePopulationOption_);

  optionsHelpButton_ = Button("OptionsHelpButton", "Help", page);
  // One button, pushed to the right by the stretch.
  auto* helpRow = new QHBoxLayout;
  helpRow->addStretch();
  helpRow->addWidget(optionsHelpButton_);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addWidget(formulaGroup);
  layout->addStretch();
  layout->addLayout(helpRow);
  return page;
}

void MainWindow::ConnectHandlers() {
  // An option's handler runs when it becomes the chosen one.
  auto onChosen = [this](QRadioButton* option, auto handler) {
    connect(option, &QRadioButton::toggled, this, [this, handler](bool checked) {
      if (checked) Handle(handler);
    });
  };
  // The same rules on each calculation tab, for that tab's own fields.
  for (const CalcTab tab : kCalcTabs) {
    const TabWidgets& fields = tabs_[tab];
    // textChanged also fires when text is set from code, so each keystroke and each pushed change
    // runs the typed rule.
    connect(fields.sensitivity, &QLineEdit::textChanged, this,
            [this, tab] { Handle([this, tab] { state_.SensitivityTyped(tab); }); });
    connect(fields.specificity, &QLineEdit::textChanged, this,
            [this, tab] { Handle([this, tab] { state_.SpecificityTyped(tab); }); });
    onChosen(fields.prevalenceOption, [this, tab] { state_.ChoosePrevalenceOption(tab, false); });
    onChosen(fields.diseasedOption, [this, tab] { state_.ChoosePrevalenceOption(tab, true); });
    // The prevalence and population rules run when the user leaves the field within the window,
    // not on each keystroke; focus lost to another window does not count.
    connect(fields.prevalence, &FieldEdit::Left, this,
            [this, tab] { Handle([this, tab] { state_.PrevalenceLeft(tab); }); });
    connect(fields.population, &SpinEdit::Left, this,
            [this, tab] { Handle([this, tab] { state_.PopulationLeft(tab); }); });
    // The diseased rule runs on every value change, from the arrows and from typing alike, and
    // again on entering the spin.
    connect(fields.diseased, &QSpinBox::valueChanged, this,
            [this, tab] { Handle([this, tab] { state_.DiseasedChanged(tab); }); });
    connect(fields.diseased, &SpinEdit::Entered, this,
            [this, tab] { Handle([this, tab] { state_.DiseasedEntered(tab); }); });
  }
  onChosen(sampleSizeTableOption_, [this] { state_.ChooseTableKind(calc::TableKind::SampleSize); });
  onChosen(analysisTableOption_, [this] { state_.ChooseTableKind(calc::TableKind::Analysis); });
  // Both reactor counts take their rule on leaving the spin.
  connect(reactors_, &SpinEdit::Left, this, [this] { Handle([this] { state_.ReactorsLeft(); }); });
  connect(tableReactors_, &SpinEdit::Left, this, [this] { Handle([this] { state_.TableReactorsLeft(); }); });

  // The help buttons call state_.ShowHelp directly, not through Handle.
  connect(inputHelpButton_, &QPushButton::clicked, this, &MainWindow::ShowInputHelp);
  connect(analyseHelpButton_, &QPushButton::clicked, this, &MainWindow::ShowAnalysisHelp);
  connect(tablesHelpButton_, &QPushButton::clicked, this, &MainWindow::ShowTablesHelp);
  connect(optionsHelpButton_, &QPushButton::clicked, this, &MainWindow::ShowOptionsHelp);

  // Inputs without a rule of their own still make the results they feed out of date.
  const auto recheck = [this] { Handle([] {}); };
  for (const TabWidgets& fields : tabs_) {
    // Prevalence and population thus have two connections: the rule on leaving and this recheck on
    // every change.
    connect(fields.prevalence, &QLineEdit::textChanged, this, recheck);
    connect(fields.population, &QSpinBox::valueChanged, this, recheck);
  }
  for (SpinEdit* spin : {sampleSize_, reactors_, maxSampleSize_, infinitePopulationThreshold_})
    connect(spin, &QSpinBox::valueChanged, this, recheck);
  for (FieldEdit* edit : {typeILevel_, typeIILevel_}) connect(edit, &QLineEdit::textChanged, this, recheck);
  // toggled fires for both options of a change, so a change of formula rechecks twice.
  for (QRadioButton* option : {hypergeometricOption_, binomialOption_, infinitePopulationOption_})
    connect(option, &QRadioButton::toggled, this, recheck);
  connect(calculateButton_, &QPushButton::clicked, this, &MainWindow::CalculateSampleSize);
  connect(analyseButton_, &QPushButton::clicked, this, &MainWindow::AnalyseResults);
  connect(tableButton_, &QPushButton::clicked, this, &MainWindow::CreateTable);
}

// ---- State in and out --------------------------------------------------------

void MainWindow::Pull() { binding_.Pull(); }

void MainWindow::Push() {
  // Widget values come first, then the derived views: the reactors label, the range title and the
  // iteration lines.
  binding_.Push();
  tableReactorsLabel_->setVisible(state_.tableReactors.visible);
  rangeGroup_->setTitle(QString::fromStdString(state_.rangeTitle));
  PushIterationLines();

  if (analysisWindow_) {
    // showAnalysis shows the texts; otherwise a result that is no longer current is cleared, and a
    // current one is left as it is.
    if (state_.showAnalysis)
      analysisWindow_->Show(state_.analysisTexts);
    else if (!state_.analysisCurrent)
      analysisWindow_->Clear();
  }
  if (sampleSizeWindow_) {
    if (state_.showSampleSize)
      sampleSizeWindow_->Show(state_.sampleSizeTexts);
    else if (!state_.sampleSizeCurrent)
      sampleSizeWindow_->Clear();
  }
  // The show flags are one-shot, so a result is shown on the Push after it is computed and not
  // again.
  state_.showAnalysis = state_.showSampleSize = false;
  // This flag is one-shot too, like failedField below.
  if (state_.focusSampleSizeSensitivity) {
    state_.focusSampleSizeSensitivity = false;
    tabs_[kSampleSizeTab].sensitivity->setFocus();
  }
  // The focus on the field a failed check named (switching tab when it is on
  // another one), its text selected.
  if (state_.failedField) {
    // When no widget is bound to the named field, nothing takes the focus, but the flag is still
    // cleared.
    if (QWidget* widget = binding_.WidgetOf(state_.FieldOf(*state_.failedField))) platform::ui::FocusAndSelect(widget);
    state_.failedField.reset();
  }
}

void MainWindow::PushIterationLines() {
  const std::vector<std::string>& lines = state_.iterationLines;
  // Lines are appended when the list's rows match the start of lines: with 3 matching rows and 5
  // lines, 2 are added; with 4 rows and 2 lines, or with any row differing, the list is cleared
  // and rebuilt.
  bool prefix = iterationList_->count() <= static_cast<int>(lines.size());
  for (int row = 0; prefix && row < iterationList_->count(); ++row)
    prefix = iterationList_->item(row)->text().toStdString() == lines[static_cast<std::size_t>(row)];
  if (!prefix) iterationList_->clear();
  for (std::size_t row = static_cast<std::size_t>(iterationList_->count()); row < lines.size(); ++row)
    iterationList_->addItem(QString::fromStdString(lines[row]));
}

// ---- Calculations and help -----------------------------------------------------

void MainWindow::CalculateSampleSize() {
  Handle([this] {
    // The callback updates the list from within the search, using the lines state_ holds so far.
    state_.CalculateSampleSize([this] {
      PushIterationLines();
      iterationList_->scrollToBottom();
      iterationList_->viewport()->repaint();  // each line shows while the search goes on
    });
  });
}

void MainWindow::AnalyseResults() {
  // Analysis and table creation run their state_ action through Handle, like the field rules.
  Handle([this] { state_.AnalyseResults(); });
}

void MainWindow::CreateTable() {
  Handle([this] { state_.CreateTable(); });
}

void MainWindow::ShowInputHelp() { state_.ShowHelp(kInputTopic); }
void MainWindow::ShowAnalysisHelp() { state_.ShowHelp(kAnalysisTopic); }
void MainWindow::ShowTablesHelp() { state_.ShowHelp(kTablesTopic); }
void MainWindow::ShowOptionsHelp() { state_.ShowHelp(kOptionsTopic); }

void MainWindow::closeEvent(QCloseEvent* event) {
  // The base handler runs first and may reject the close; only an accepted close quits, and quit
  // ends the event loop even with result windows still open.
  MasterWindow::closeEvent(event);
  // Closing the main window ends the program, result windows included.
  if (event->isAccepted()) QApplication::quit();
}

}  // namespace quintara
