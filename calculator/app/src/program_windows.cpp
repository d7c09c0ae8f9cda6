/*
 * Creates the windows, gives the main window both result windows, and keeps the master window out
 * of Qt's quit-on-last-window rule.
 */
#include "program_windows.h"

#include <calc/probabilities.h>

#include <QGuiApplication>

namespace quintara {

ProgramWindows::ProgramWindows(platform::ui::UiServices& ui) : mainWindow(ui) {
  mainWindow.SetResultWindows(&analysisWindow, &sampleSizeWindow);
  masterWindow.setAttribute(Qt::WA_QuitOnClose, false);
}

void InitialiseApplication() {
  QGuiApplication::setApplicationName("Quintara");
  QGuiApplication::setApplicationDisplayName(kApplicationTitle);
  calc::BuildLogFactorialTable();
}

}  // namespace quintara
