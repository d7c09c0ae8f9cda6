// Widget tests of runs under the progress dialog: a slow stand-in engine is
// cancelled from the dialog once the window has shown that it still paints.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/ui/qt_test_support.h"

namespace frontends::testing {

// Counts the paint events of the widget it watches.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Set up before a run starts: once the run's progress dialog shows, asks
// `window` to repaint; once it has painted while the engine still runs,
// calls `look` with the dialog (to read or picture it) and clicks its Cancel
// button. A dialog still open after 20 s is cancelled, so that a failing
// test cannot hang.
class CancelOncePainted {
 public:
  explicit CancelOncePainted(QWidget* window, std::function<void(QDialog&)> look = {})
      : state_(std::make_shared<State>(window)) {
    using platform::ui::testing::When;
    // The steps end quietly once this object is gone.
    std::weak_ptr<State> weak = state_;
    When([weak] { return weak.expired() || ShownDialog(); },
         [weak, look = std::move(look)] {
           const std::shared_ptr<State> state = weak.lock();
           if (!state || !state->window) return;
           state->before = state->count.paints;
           state->window->update();  // served while the engine runs
           When(
               [weak] {
                 const std::shared_ptr<State> s = weak.lock();
                 return !s || s->count.paints > s->before;
               },
               [weak, look] {
                 const std::shared_ptr<State> s = weak.lock();
                 QDialog* dialog = ShownDialog();
                 if (!s || !dialog) return;
                 s->painted = true;
                 if (look) look(*dialog);
                 if (auto* cancel = dialog->findChild<QAbstractButton*>("cancelButton")) cancel->click();
               });
         });
    QTimer::singleShot(20000, window, [] {
      if (QDialog* dialog = ShownDialog()) dialog->reject();
    });
  }

  // True once the window painted while the dialog was up.
  bool PaintedDuringTheRun() const { return state_->painted; }

 private:
  static QDialog* ShownDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

  struct State {
    explicit State(QWidget* watched) : window(watched), count(watched) {}
    QPointer<QWidget> window;
    PaintCount count;
    int before = 0;
    bool painted = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace frontends::testing
