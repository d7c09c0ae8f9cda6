#pragma once
// Quintara's program body: the windows in their creation order (the main
// window, the analysis result window, the sample-size result window and a
// master window that is never shown), sharing one set of user-interface services.

#include "main_window.h"
#include "master_window.h"
#include "result_windows.h"

namespace quintara {

inline constexpr const char* kApplicationTitle = "Quintara v.2.0";

struct ProgramWindows {
  explicit ProgramWindows(platform::ui::UiServices& ui);

  MainWindow mainWindow;
  AnalysisResultWindow analysisWindow;
  SampleSizeResultWindow sampleSizeWindow;
  MasterWindow masterWindow;
};

// Sets the application's title and fills the probability tables; call once
// the QApplication exists and before the windows are created.
void InitialiseApplication();

}  // namespace quintara
