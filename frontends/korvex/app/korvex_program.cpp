/*
 * Keeps exactly one top-level window at a time: each Show method builds a window whose Navigation
 * callbacks lead back into the program, and Replace swaps it in. Both working forms get the same
 * priors_, so priors set in one carry over to the other.
 */
#include "korvex_program.h"

#include <QApplication>

#include <utility>

#include "herd_posterior_window.h"
#include "sample_size_window.h"
#include "start_window.h"

namespace korvex {

KorvexProgram::KorvexProgram(Services services) : services_(std::move(services)) {}

KorvexProgram::~KorvexProgram() { delete current_; }

void KorvexProgram::Replace(QWidget* next) {
  QWidget* previous = current_;
  current_ = next;
  // Closing must not delete the window while current_ still points at it; the program deletes it.
  next->setAttribute(Qt::WA_DeleteOnClose, false);
  next->show();
  // The new window is shown before the old one is hidden. deleteLater is needed because Replace
  // usually runs from a button of the previous window, whose slot must finish first.
  if (previous) {
    previous->hide();
    previous->deleteLater();
  }
}

void KorvexProgram::ShowStart() {
  Replace(new StartWindow(
      services_, Navigation{[this] { ShowHerdPosterior(); }, [this] { ShowSampleSize(); }, {}, [this] { Exit(); }}));
}

void KorvexProgram::ShowHerdPosterior() {
  Replace(new HerdPosteriorWindow(services_, Navigation{{}, {}, [this] { ShowStart(); }, {}}, &priors_));
}

void KorvexProgram::ShowSampleSize() {
  Replace(new SampleSizeWindow(services_, Navigation{{}, {}, [this] { ShowStart(); }, {}}, &priors_));
}

void KorvexProgram::Exit() {
  if (current_) current_->hide();
  QApplication::quit();
}
}  // namespace korvex
