#pragma once
// UiServices implemented with Qt Widgets: QMessageBox, QFileDialog,
// QDesktopServices, the application's override cursor and a help window.

#include <memory>

#include "platform/ui/ui_services.h"

class QTextBrowser;
class QWidget;
class QString;

namespace platform::ui {

class QtUiServices : public UiServices {
 public:
  // Dialogs are owned by `parent` (may be null); it can be changed later,
  // e.g. once the main window exists.
  explicit QtUiServices(QWidget* parent = nullptr);
  ~QtUiServices() override;
  void SetParent(QWidget* parent) { parent_ = parent; }

  Answer MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) override;
  Answer MessageBoxWithDefault(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                               Answer defaultButton) override;
  // On a worker thread, with the progress dialog over the parent (progress_dialog.h).
  void RunWithProgress(std::string_view caption, const std::function<void(platform::Progress&)>& work,
                       const std::function<void()>& update = {}) override;
  std::optional<std::string> SaveFileName(const SaveFileRequest& request) override;
  std::optional<std::string> OpenFileName(const OpenFileRequest& request) override;
  bool OpenDocument(const std::filesystem::path& file, std::string_view fragment) override;
  // The page in the program's help window (a text browser of its own with a
  // Close button, reused by every Help button; Escape closes it too),
  // scrolled to the topic's anchor.
  bool ShowHelpPage(const std::filesystem::path& file, std::string_view topic) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  using UiServices::OpenDocument;

  // The help window's text browser, once a page was shown; null before. The
  // window itself (the browser and its Close button) is its window().
  QWidget* HelpWindow() const;

 private:
  QWidget* parent_;
  std::unique_ptr<QWidget> helpFrame_;
  QTextBrowser* help_ = nullptr;
};

// The filter of a file dialog in Qt's form: "Text File (*.txt);;All Files (*)".
QString QtNameFilters(std::string_view filter);

}  // namespace platform::ui
