/*
 * Reads and writes the clipboard's text through Qt, but only when the running application is a
 * QGuiApplication; otherwise both calls throw ClipboardError.
 */
#include "platform/ui/qt_clipboard.h"

#include "platform/ui/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace platform::ui {

bool QtClipboard::Available() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {
QClipboard& OpenClipboard() {
  // Available() is checked first, so clipboard() is never asked for without a GUI application.
  QClipboard* board = QtClipboard::Available() ? QGuiApplication::clipboard() : nullptr;
  if (!board) throw ClipboardError("Cannot open clipboard");
  return *board;
}
}  // namespace

void QtClipboard::SetText(std::string_view text) { OpenClipboard().setText(QStringOf(text)); }

std::string QtClipboard::Text() { return OpenClipboard().text().toStdString(); }

}  // namespace platform::ui
