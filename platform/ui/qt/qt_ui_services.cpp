/*
 * Implements UiServices with Qt: message boxes through QMessageBox, file dialogs through
 * QFileDialog, documents through QDesktopServices, the wait cursor as an application override
 * cursor, and progress through RunWithProgressDialog. Help pages go to a window of its own, built
 * on the first call and reused for every later page. The ToQ overloads map the enums to Qt, and
 * Shown maps the pressed button back.
 */
#include "platform/ui/qt_ui_services.h"

#include "platform/ui/progress_dialog.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform::ui {

namespace {

QString ToQ(std::string_view text) { return QStringOf(text); }

// Icon::None and any value outside the listed ones map to NoIcon.
QMessageBox::Icon ToQ(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQ(Buttons buttons) {
  switch (buttons) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
  }
  return QMessageBox::Ok;
}

// Answer::No, and any value outside the listed ones, map to QMessageBox::No.
QMessageBox::StandardButton ToQ(Answer answer) {
  switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: break;
  }
  return QMessageBox::No;
}

// Shows `box` modally and gives the button pressed.
Answer Shown(QMessageBox& box, Buttons buttons) {
  // exec returns the StandardButton pressed. Cancel has no case of its own and reaches the same
  // ending as a box closed without a button.
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: break;
  }
  // Closed without a button: Cancel, or No on a Yes/No box.
  return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

// Empty when the dialog was rejected or nothing was selected; otherwise only the first selected
// file is returned.
std::optional<std::string> Chosen(const QFileDialog& dialog, int result) {
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

// "Text File|*.txt|All Files|*.*" becomes "Text File (*.txt);;All Files (*)". The patterns of one
// entry are joined with spaces inside its parentheses.
QString QtNameFilters(std::string_view filter) {
  QStringList entries;
  for (const FileFilter& entry : ParseFilter(filter)) {
    QStringList patterns;
    for (const std::string& pattern : entry.patterns) patterns << ToQ(pattern);
    entries << ToQ(entry.description) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
  }
  return entries.join(QStringLiteral(";;"));
}

QtUiServices::QtUiServices(QWidget* parent) : parent_(parent) {}

QtUiServices::~QtUiServices() = default;

QWidget* QtUiServices::HelpWindow() const { return help_; }

// An unreadable file returns false before any window is built.
bool QtUiServices::ShowHelpPage(const std::filesystem::path& file, std::string_view topic) {
  const QFileInfo page(QString::fromStdString(file.string()));
  if (!page.isReadable()) return false;
  if (!help_) {
    // The frame has no parent and is owned by helpFrame_, so it stands as its own top-level
    // window.
    helpFrame_ = std::make_unique<QWidget>();
    helpFrame_->setObjectName("helpFrame");
    // Closing the help window alone does not count when Qt decides to quit after the last window
    // closes.
    helpFrame_->setAttribute(Qt::WA_QuitOnClose, false);
    help_ = new QTextBrowser(helpFrame_.get());
    help_->setObjectName("helpWindow");
    help_->setOpenExternalLinks(true);
    auto* close = new QPushButton("Close", helpFrame_.get());
    close->setObjectName("helpCloseButton");
    QObject::connect(close, &QPushButton::clicked, helpFrame_.get(), &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), helpFrame_.get());
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, helpFrame_.get(), &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(helpFrame_.get());
    layout->addWidget(help_, 1);
    layout->addLayout(buttons);
    helpFrame_->resize(760, 720);
  }
  // The anchor is put in the URL and also scrolled to after loading.
  QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
  if (!topic.empty()) url.setFragment(ToQ(topic));
  help_->setSource(url);
  if (!topic.empty()) help_->scrollToAnchor(ToQ(topic));
  // The page's HTML title is used when it has one, else the file name without its last extension;
  // for example, "program.html" gives "program".
  const QString title = help_->documentTitle();
  help_->setWindowTitle(title.isEmpty() ? page.completeBaseName() : title);
  helpFrame_->setWindowTitle(help_->windowTitle());
  // Showing, raising and activating bring forward a help window that is already open behind
  // others.
  helpFrame_->show();
  helpFrame_->raise();
  helpFrame_->activateWindow();
  return true;
}

Answer QtUiServices::MessageBox(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) {
  QMessageBox box(ToQ(icon), ToQ(caption), ToQ(text), ToQ(buttons), parent_);
  return Shown(box, buttons);
}

Answer QtUiServices::MessageBoxWithDefault(std::string_view text, std::string_view caption, Icon icon, Buttons buttons,
                                           Answer defaultButton) {
  QMessageBox box(ToQ(icon), ToQ(caption), ToQ(text), ToQ(buttons), parent_);
  // Return presses `defaultButton` here; plain MessageBox leaves Qt's own choice of default.
  box.setDefaultButton(ToQ(defaultButton));
  if (buttons == Buttons::YesNo) box.setEscapeButton(QMessageBox::No);  // Escape keeps what was typed
  return Shown(box, buttons);
}

void QtUiServices::RunWithProgress(std::string_view caption, const std::function<void(platform::Progress&)>& work,
                                   const std::function<void()>& update) {
  // The counted noun is left at its default.
  RunWithProgressDialog(parent_, caption, work, update);
}

std::optional<std::string> QtUiServices::SaveFileName(const SaveFileRequest& request) {
  QFileDialog dialog(parent_, ToQ(request.caption), QString(), QtNameFilters(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt appends this suffix only when the typed name has none; an empty extension appends nothing.
  dialog.setDefaultSuffix(ToQ(request.defaultExtension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
  if (!request.initialName.empty()) dialog.selectFile(ToQ(request.initialName));
  const int result = dialog.exec();
  return Chosen(dialog, result);
}

std::optional<std::string> QtUiServices::OpenFileName(const OpenFileRequest& request) {
  QFileDialog dialog(parent_, ToQ(request.caption), QString(), QtNameFilters(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!request.initialName.empty()) dialog.selectFile(ToQ(request.initialName));
  const int result = dialog.exec();
  return Chosen(dialog, result);
}

bool QtUiServices::OpenDocument(const std::filesystem::path& file, std::string_view fragment) {
  std::error_code error;
  // An absolute path is made where possible; on error the path is used as given.
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error) absolute = file;
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(absolute.string()));
  if (!fragment.empty()) url.setFragment(ToQ(fragment));
  return QDesktopServices::openUrl(url);
}

// Each Begin pushes one override cursor and each End pops one, so calls nest but must pair.
void QtUiServices::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtUiServices::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace platform::ui
