// Korvex: the Bayesian survey front-end. Shows the start form; the working
// forms write an engine's input file, run the engine found beside the program
// and show what it computed.

#include <QApplication>

#include "frontends/engine_progress_dialog.h"
#include "korvex_program.h"
#include "platform/ui/qt_ui_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Korvex");
  platform::ui::QtUiServices ui;
  korvex::KorvexProgram program(
      korvex::Services{ui, frontends::kKorvex, frontends::ProgressDialogRunner(frontends::kKorvex.name)});
  program.ShowStart();
  return app.exec();
}
