// Glimmora: states a belief about a proportion (or its Beta shapes), runs the
// engine QKV2 found beside the program and shows the fitted Beta prior with its
// statistics and density plot.

#include <QApplication>

#include "frontends/engine_progress_dialog.h"
#include "glimmora_window.h"
#include "platform/ui/qt_ui_services.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Glimmora");
  platform::ui::QtUiServices ui;
  glimmora::GlimmoraWindow window(
      glimmora::Services{ui, frontends::kGlimmora, frontends::ProgressDialogRunner(frontends::kGlimmora.name)});
  ui.SetParent(&window);
  window.show();
  return app.exec();
}
