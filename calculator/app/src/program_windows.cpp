#include "program_windows.h"

#include <calc/probabilities.h>

#include <QGuiApplication>

namespace quintara {

QuintaraWindows::QuintaraWindows(platform::ui::UiServices& ui) : QuintaraMainForm(ui) {
  QuintaraMainForm.setResultForms(&AnalysisResultsForm, &SSResultsForm);
  TarvelinMasterForm.setAttribute(Qt::WA_QuitOnClose, false);
}

void InitialiseApplication() {
  QGuiApplication::setApplicationName("Quintara");
  QGuiApplication::setApplicationDisplayName(kApplicationTitle);
  calc::BuildLogFactorialTable();
}

}  // namespace quintara
