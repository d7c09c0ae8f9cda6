#pragma once
// Quintara's main window: four tabs ("Sample Size", "Analyse Results",
// "Tables", "Options"). The three calculation tabs carry their own copies of
// the test, population and prevalence fields; the handlers below keep the
// copies equal and derive the number of diseased units from the prevalence or
// the prevalence from the number of diseased units. The calculations are the
// calculator core's; this window reads the fields, calls it and shows results.

#include "master_window.h"

#include <calc/calculation_state.h>
#include <calc/errors.h>
#include <platform/ui/ui_services.h>

#include <array>
#include <filesystem>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quintara {

class FieldEdit;
class SpinEdit;
class TabPage;
class TAnalysisResultsForm;
class TSSResultsForm;

class TQuintaraMainForm : public TTarvelinMasterForm {
  Q_OBJECT
 public:
  explicit TQuintaraMainForm(platform::ui::UiServices& ui, QWidget* parent = nullptr);

  // The result windows, created after the main window.
  void setResultForms(TAnalysisResultsForm* analysis, TSSResultsForm* sampleSize);

  // The shared calculation state; its diseasedCount is the number of
  // diseased units of the last synchronisation of the fields.
  calc::CalcState CalculationState;

  // Where the help file "Quintara.*" is looked for: beside the program.
  std::filesystem::path HelpFolder = platform::ui::executable_dir();

  // The "Options" tab as the calculations read it.
  calc::Options options() const;

  QTabWidget* PageControl;
  TabPage* SampleSizeSheet;
  TabPage* AnalyseSheet;
  TabPage* TablesSheet;
  TabPage* OptionsSheet;

  // "Sample Size"
  FieldEdit* ssSensEdit;
  FieldEdit* ssSpecEdit;
  SpinEdit* ssPopSpinEdit;
  QRadioButton* ssMinExpPrevRadioButton;
  QRadioButton* ssNumDisRadioButton;
  FieldEdit* ssPrevEdit;
  SpinEdit* ssDisSpinEdit;
  QLabel* SSListHeader;
  QListWidget* SSListBox;
  QPushButton* CalcButton;
  QPushButton* HelpButton;

  // "Analyse Results"
  FieldEdit* SensEdit;
  FieldEdit* SpecEdit;
  SpinEdit* PopSpinEdit;
  SpinEdit* SamSizeSpinEdit;
  SpinEdit* PosSpinEdit;
  QRadioButton* MinExpPrevRadioButton;
  QRadioButton* NumDisRadioButton;
  FieldEdit* PrevEdit;
  SpinEdit* DisSpinEdit;
  QPushButton* AnalyseCalcButton;
  QPushButton* AnalyseHelpButton;

  // "Tables"
  FieldEdit* TabSenEdit;
  FieldEdit* TabSpecEdit;
  SpinEdit* TabPopSpinEdit;
  QRadioButton* TabMinExpPrevRadioButton;
  QRadioButton* TabNumDisRadioButton;
  FieldEdit* TabPrevEdit;
  SpinEdit* TabDisSpinEdit;
  QRadioButton* SSTableRadioButton;
  QRadioButton* ResultsTableAnalysisButton;
  QLabel* ReactorsLabel;
  SpinEdit* SSReactorsSpinEdit;
  QGroupBox* TableGroupBox;
  SpinEdit* FromSpinEdit;
  SpinEdit* ToSpinEdit;
  SpinEdit* BySpinEdit;
  QPushButton* TableButton;
  QPushButton* TablesHelpButton;  // "Help" of the "Tables" tab

  // "Options"
  FieldEdit* TypeILevelEdit;
  FieldEdit* TypeIILevelEdit;
  SpinEdit* MaxSSSpinEdit;
  SpinEdit* InfPopSizeSpinEdit;
  QRadioButton* TestHyperRadioButton;
  QRadioButton* TestBinomRadioButton;
  QRadioButton* TestInfPopRadioButton;

  // The save dialog of the "Tables" tab.
  const platform::ui::SaveFileRequest tableSaveRequest;

 public slots:
  void SSTableRadioButtonClick();
  void ResultsTableAnalysisButtonClick();
  void PosSpinEditExit();
  void SSReactorsSpinEditExit();
  void HelpButtonClick();
  void AnalyseHelpButtonClick();

  void CalcButtonClick();
  void AnalyseCalcButtonClick();
  void TableButtonClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum Tab { SampleSizeTab, AnalyseTab, TablesTab };
  // One calculation tab's copies of the shared fields.
  struct CalcTabFields {
    FieldEdit* sensitivity;
    FieldEdit* specificity;
    SpinEdit* population;
    QRadioButton* prevalenceOption;
    QRadioButton* diseasedOption;
    FieldEdit* prevalence;
    SpinEdit* diseased;
  };

  QWidget* buildSampleSizeTab();
  QWidget* buildAnalyseTab();
  QWidget* buildTablesTab();
  QWidget* buildOptionsTab();
  void connectHandlers();

  void copySensitivity(Tab from);
  void copySpecificity(Tab from);
  void choosePrevalenceOption(Tab tab, bool diseased);
  void prevalenceLeft(Tab tab);
  void populationLeft(Tab tab);
  void diseasedChanged(Tab tab);
  void diseasedEntered(Tab tab);

  void showError(const char* text);
  // "Invalid input", then the focus on the field the failed check names
  // (switching tab when it is on another one), its text selected.
  void showInvalidInput(Tab tab, calc::Field field);
  QWidget* fieldWidget(Tab tab, calc::Field field) const;
  std::optional<int> diseasedForCalculation(Tab tab) const;

  platform::ui::UiServices& ui_;
  TAnalysisResultsForm* analysisForm_ = nullptr;
  TSSResultsForm* sampleSizeForm_ = nullptr;
  std::array<CalcTabFields, 3> tabs_{};
};

}  // namespace quintara
