#pragma once
// UiServices implemented with Qt Widgets: QMessageBox, QFileDialog,
// QDesktopServices and the application's override cursor.

#include "platform/ui/ui_services.h"

class QWidget;
class QString;

namespace platform::ui {

class QtUiServices : public UiServices {
 public:
  // Dialogs are owned by `parent` (may be null); it can be changed later,
  // e.g. once the main window exists.
  explicit QtUiServices(QWidget* parent = nullptr) : parent_(parent) {}
  void set_parent(QWidget* parent) { parent_ = parent; }

  Answer message_box(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) override;
  std::optional<std::string> save_file_name(const SaveFileRequest& request) override;
  std::optional<std::string> open_file_name(const OpenFileRequest& request) override;
  bool open_document(const std::filesystem::path& file, std::string_view fragment) override;
  void begin_wait_cursor() override;
  void end_wait_cursor() override;
  using UiServices::open_document;

 private:
  QWidget* parent_;
};

// The filter of a file dialog in Qt's form: "Text File (*.txt);;All Files (*)".
QString qt_name_filters(std::string_view filter);

}  // namespace platform::ui
