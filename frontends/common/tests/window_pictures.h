// Pictures of the window tests for the test artifacts, and the checks that
// read a window at the screen's scale: every field shows its text whole.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace frontends::testing {

// "-scale1", "-scale2": the screen's scale, for names of pictures.
inline QString ScaleSuffix(const QWidget* w) {
  return QString("-scale%1").arg(qRound(w->devicePixelRatioF() * 100) / 100.0);
}

// Every text box shown in `w` is wide enough for its text.
inline void ExpectWholeTexts(QWidget* w, const char* where) {
  QApplication::processEvents();
  for (QLineEdit* edit : w->findChildren<QLineEdit*>()) {
    if (!edit->isVisible() || edit->text().isEmpty()) continue;
    const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right();
    EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(edit->text()))
        << where << ": " << edit->objectName().toStdString() << " cuts \"" << edit->text().toStdString() << "\"";
  }
}

// Runs `show`, which shows message boxes one after the other, and saves a
// picture of each box to the next of `files` before pressing its default
// button (as Return does). A box still open after 20 s is closed, so that a
// failing test cannot hang.
inline void PictureTheMessageBoxes(const std::vector<QString>& files, const std::function<void()>& show) {
  std::size_t pictured = 0;
  QMessageBox* last = nullptr;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == last) return;
    last = box;
    if (pictured < files.size() && box->grab().save(files[pictured])) ++pictured;
    QPushButton* button = box->defaultButton();
    // Closing it later lets the box's own exec() start first.
    QTimer::singleShot(0, box, [box, button] { button ? button->click() : box->accept(); });
  });
  poll.start(10);
  QTimer::singleShot(20000, &poll, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  show();
  EXPECT_EQ(pictured, files.size());
}

}  // namespace frontends::testing
