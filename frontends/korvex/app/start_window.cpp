/*
 * Builds the start window as a grid of three rows, each with a button and a word-wrapped label
 * beside it, whose clicks call the navigation's herdPosterior, sampleSize or exit callback. A Help
 * button under them opens the start help topic. The first button is the default and takes the
 * window's focus.
 */
#include "start_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

#include "form_controls.h"
#include "frontends/front_end_ui.h"

namespace korvex {

StartWindow::StartWindow(Services& services, Navigation navigation, QWidget* parent)
    : QWidget(parent), services_(services), navigation_(std::move(navigation)) {
  setObjectName("frmQX0");
  setWindowTitle("Vuvudedazidur");
  auto* g = new QGridLayout(this);
  const char* captions[] = {"Vuvudedazidur1", "Vuvudedazidur2", "Exit"};
  const char* labels[] = {"Click Here to Calculate the Posterior Probability of Herd Infection",
                          ("Click Here if you want to determine the sample size that is necessary to make a decision "
                           "about \" disease freedom\" based on sampling a single herd"),
                          "Exit The Bayes Quintara Program"};
  // The index picks the caption, the label and the callback, so both arrays must keep three
  // entries in the same order as the checks in the click handler.
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = Button(this, captions[i], Indexed("cmdQX0", i));
    // Return presses the button with the focus; the first has it at start.
    b->setAutoDefault(true);
    if (i == 0) {
      b->setDefault(true);
      setFocusProxy(b);
    }
    QLabel* l = Label(this, labels[i], Indexed("lblQX0", i));
    l->setWordWrap(true);
    g->addWidget(b, i, 0);
    g->addWidget(l, i, 1);
    // Capturing i by value gives each button its own index once the loop has moved on.
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (i == 0) navigation_.herdPosterior();
      if (i == 1) navigation_.sampleSize();
      if (i == 2) navigation_.exit();
    });
  }
  QPushButton* help = Button(this, "Help", "cmdhelp");
  help->setAutoDefault(true);
  // Row 3 puts Help under the three button rows.
  g->addWidget(help, 3, 0);
  connect(help, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kStartHelpTopic); });
}
}  // namespace korvex
