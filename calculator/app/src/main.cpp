// Quintara: the freedom-from-disease calculator.

#include "program_windows.h"

#include <platform/ui/qt_ui_services.h>

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quintara::InitialiseApplication();
  platform::ui::QtUiServices ui;
  quintara::ProgramWindows windows(ui);
  // The UI services take the main window as parent once it exists; exec runs the event loop until
  // the program quits.
  ui.SetParent(&windows.mainWindow);
  windows.mainWindow.show();
  return app.exec();
}
