#include "platform/ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace platform::ui {

bool QtClipboard::available() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {
QClipboard& open_clipboard() {
  QClipboard* board = QtClipboard::available() ? QGuiApplication::clipboard() : nullptr;
  if (!board) throw ClipboardError("Cannot open clipboard");
  return *board;
}
}  // namespace

void QtClipboard::set_text(std::string_view text) {
  open_clipboard().setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string QtClipboard::text() { return open_clipboard().text().toStdString(); }

}  // namespace platform::ui
