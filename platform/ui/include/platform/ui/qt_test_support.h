#pragma once
// Support of widget tests: steps that run while the code under test is
// inside an event loop of its own (a modal dialog, a run that waits), each
// waiting for its condition rather than a fixed time, so a loaded machine
// only slows them; and pictures of windows for the test artifacts.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace platform::ui::testing {

// Runs `step` once `ready()` holds, looking every 20 ms from the event loop
// that runs then.
inline void When(std::function<bool()> ready, std::function<void()> step) {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer, ready = std::move(ready), step = std::move(step)] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    step();
  });
  timer->start(20);
}

// Saves a picture of `left` and `right` side by side (a window and its help
// window, say) as the PNG file `file`, making its folder first. True when
// it was written.
inline bool SaveSideBySide(const QString& file, QWidget* left, QWidget* right) {
  const QImage first = left->grab().toImage();
  const QImage second = right->grab().toImage();
  QImage both(first.width() + 8 + second.width(), std::max(first.height(), second.height()), QImage::Format_RGB32);
  both.fill(Qt::darkGray);
  QPainter painter(&both);
  painter.drawImage(0, 0, first);
  painter.drawImage(first.width() + 8, 0, second);
  painter.end();
  QDir().mkpath(QFileInfo(file).absolutePath());
  return both.save(file, "PNG");
}

}  // namespace platform::ui::testing
