#pragma once
// Steps of a widget test that run while the code under test is inside an
// event loop of its own (a modal dialog, a run that waits): each step waits
// for its condition, not for a fixed time, so a loaded machine only slows it.

#include <QCoreApplication>
#include <QTimer>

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

}  // namespace platform::ui::testing
