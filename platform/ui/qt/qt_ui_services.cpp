#include "platform/ui/qt_ui_services.h"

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

QString to_q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QMessageBox::Icon to_q(Icon icon) {
  switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons to_q(Buttons buttons) {
  switch (buttons) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::Ok: break;
  }
  return QMessageBox::Ok;
}

std::optional<std::string> chosen(const QFileDialog& dialog, int result) {
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

QString qt_name_filters(std::string_view filter) {
  QStringList entries;
  for (const FileFilter& entry : parse_filter(filter)) {
    QStringList patterns;
    for (const std::string& pattern : entry.patterns) patterns << to_q(pattern);
    entries << to_q(entry.description) + QStringLiteral(" (") + patterns.join(' ') + QStringLiteral(")");
  }
  return entries.join(QStringLiteral(";;"));
}

QtUiServices::QtUiServices(QWidget* parent) : parent_(parent) {}

QtUiServices::~QtUiServices() = default;

QWidget* QtUiServices::help_window() const { return help_; }

bool QtUiServices::show_help_page(const std::filesystem::path& file, std::string_view topic) {
  const QFileInfo page(QString::fromStdString(file.string()));
  if (!page.isReadable()) return false;
  if (!help_) {
    help_frame_ = std::make_unique<QWidget>();
    help_frame_->setObjectName("helpFrame");
    help_frame_->setAttribute(Qt::WA_QuitOnClose, false);
    help_ = new QTextBrowser(help_frame_.get());
    help_->setObjectName("helpWindow");
    help_->setOpenExternalLinks(true);
    auto* close = new QPushButton("Close", help_frame_.get());
    close->setObjectName("helpCloseButton");
    QObject::connect(close, &QPushButton::clicked, help_frame_.get(), &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), help_frame_.get());
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, help_frame_.get(), &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(help_frame_.get());
    layout->addWidget(help_, 1);
    layout->addLayout(buttons);
    help_frame_->resize(760, 720);
  }
  QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
  if (!topic.empty()) url.setFragment(to_q(topic));
  help_->setSource(url);
  if (!topic.empty()) help_->scrollToAnchor(to_q(topic));
  const QString title = help_->documentTitle();
  help_->setWindowTitle(title.isEmpty() ? page.completeBaseName() : title);
  help_frame_->setWindowTitle(help_->windowTitle());
  help_frame_->show();
  help_frame_->raise();
  help_frame_->activateWindow();
  return true;
}

Answer QtUiServices::message_box(std::string_view text, std::string_view caption, Icon icon, Buttons buttons) {
  QMessageBox box(to_q(icon), to_q(caption), to_q(text), to_q(buttons), parent_);
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: break;
  }
  // Closed without a button: Cancel, or No on a Yes/No box.
  return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

std::optional<std::string> QtUiServices::save_file_name(const SaveFileRequest& request) {
  QFileDialog dialog(parent_, to_q(request.caption), QString(), qt_name_filters(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(to_q(request.default_extension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.prompt_overwrite);
  if (!request.initial_name.empty()) dialog.selectFile(to_q(request.initial_name));
  const int result = dialog.exec();
  return chosen(dialog, result);
}

std::optional<std::string> QtUiServices::open_file_name(const OpenFileRequest& request) {
  QFileDialog dialog(parent_, to_q(request.caption), QString(), qt_name_filters(request.filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!request.initial_name.empty()) dialog.selectFile(to_q(request.initial_name));
  const int result = dialog.exec();
  return chosen(dialog, result);
}

bool QtUiServices::open_document(const std::filesystem::path& file, std::string_view fragment) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  if (error) absolute = file;
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(absolute.string()));
  if (!fragment.empty()) url.setFragment(to_q(fragment));
  return QDesktopServices::openUrl(url);
}

void QtUiServices::begin_wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtUiServices::end_wait_cursor() { QApplication::restoreOverrideCursor(); }

}  // namespace platform::ui
