#pragma once
// Quintara's main window: four tabs ("Sample Size", "Analyse Results",
// "Tables", "Options") over the GUI-free MainWindowState. Every handler runs
// the same way: the window copies its controls into the state, the state's
// handler runs, and the window shows the state again (the result windows and
// the focus included). The widgets are the window's own; tests find them by
// their object names.

#include "main_window_state.h"
#include "master_window.h"

#include <platform/ui/field_binding.h>

#include <array>
#include <filesystem>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QGridLayout;
class QGroupBox;

namespace quintara {

class FieldEdit;
class SpinEdit;
class TabPage;
class AnalysisResultWindow;
class SampleSizeResultWindow;

class MainWindow : public MasterWindow {
  Q_OBJECT
 public:
  explicit MainWindow(platform::ui::UiServices& ui, QWidget* parent = nullptr);

  // The result windows, created after the main window.
  void SetResultWindows(AnalysisResultWindow* analysis, SampleSizeResultWindow* sampleSize);

  const MainWindowState& State() const { return state_; }
  // Where the help file "Quintara.*" is looked for (beside the program unless set).
  void SetHelpFolder(const std::filesystem::path& folder) { state_.helpFolder = folder; }

 public slots:
  void CalculateSampleSize();
  void AnalyseResults();
  void CreateTable();
  void ShowInputHelp();
  void ShowAnalysisHelp();
  void ShowTablesHelp();
  void ShowOptionsHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // One calculation tab's copies of the shared fields.
  struct TabWidgets {
    FieldEdit* sensitivity;
    FieldEdit* specificity;
    SpinEdit* population;
    QRadioButton* prevalenceOption;
    QRadioButton* diseasedOption;
    FieldEdit* prevalence;
    SpinEdit* diseased;
  };

  // The first rows of a calculation tab: test sensitivity, test specificity
  // and population size (starting at 100), named as given.
  static QGridLayout* TestAndPopulationFields(QWidget* page, TabWidgets& tab, const char* sensitivityName,
                                              const char* specificityName, const char* populationName,
                                              int populationMinimum, int populationMaximum);
  QWidget* BuildSampleSizeTab();
  QWidget* BuildAnalyseTab();
  QWidget* BuildTablesTab();
  // The prevalence group of the "Analyse Results" and "Tables" tabs, its
  // controls named with `prefix`.
  QGroupBox* PrevalenceGroup(QWidget* page, TabWidgets& tab, const QString& prefix, const char* name);
  QWidget* BuildOptionsTab();
  void ConnectHandlers();

  // Binds the controls to the state's fields, once.
  void BindFields();
  // Pull the controls into the state, run `handler`, show the state again.
  template <class Handler>
  void Handle(Handler&& handler) {
    Pull();
    handler();
    state_.DropStaleResults();
    Push();
  }
  void Pull();
  void Push();
  void PushIterationLines();

  MainWindowState state_;
  platform::ui::FieldBinding binding_;
  AnalysisResultWindow* analysisWindow_ = nullptr;
  SampleSizeResultWindow* sampleSizeWindow_ = nullptr;

  QTabWidget* pages_;
  std::array<TabWidgets, 3> tabs_{};
  // "Sample Size"
  QListWidget* iterationList_;
  QPushButton* calculateButton_;
  QPushButton* inputHelpButton_;
  // "Analyse Results"
  SpinEdit* sampleSize_;
  SpinEdit* reactors_;
  QPushButton* analyseButton_;
  QPushButton* analyseHelpButton_;
  // "Tables"
  QRadioButton* sampleSizeTableOption_;
  QRadioButton* analysisTableOption_;
  QLabel* tableReactorsLabel_;
  SpinEdit* tableReactors_;
  QGroupBox* rangeGroup_;
  SpinEdit* from_;
  SpinEdit* to_;
  SpinEdit* by_;
  QPushButton* tableButton_;
  QPushButton* tablesHelpButton_;
  // "Options"
  FieldEdit* typeILevel_;
  FieldEdit* typeIILevel_;
  SpinEdit* maxSampleSize_;
  SpinEdit* infinitePopulationThreshold_;
  QRadioButton* hypergeometricOption_;
  QRadioButton* binomialOption_;
  QRadioButton* infinitePopulationOption_;
  QPushButton* optionsHelpButton_;
};

}  // namespace quintara
