/*
 * Builds the herd-posterior form's three tabs over form_: three statement frames on the priors
 * tab, then a grid whose top row holds the three parameter frames and whose bottom row holds the
 * method, data and output boxes, then the extra options. Every text box is bound to its field of
 * form_, and the Calculate and Set Priors buttons follow the form's enable flags. Calculate and
 * Return run the form's logic inside Handle. AfterHandler tells form_ that its inputs changed.
 */
#include "herd_posterior_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "frontends/front_end_ui.h"

namespace korvex {

HerdPosteriorWindow::HerdPosteriorWindow(Services& services, Navigation navigation, SharedPriors* shared,
                                         QWidget* parent)
    : WorkingFormWindow(services, std::move(navigation), shared, parent, "frmQX1", "Vuvudedazidur1") {
  // This binder is what the shared frame helpers take; single boxes here use Bind directly.
  const Binder bind = BindField();
  const auto specs = [](int i) -> const PriorRowSpecs& { return RowSpecs(PriorForm::HerdPosterior, i); };

  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  // false: this form offers no singleton relation or density. Both frames of row i fill the same
  // rows_[i]: this one sets the relation and the next sets the density and b label.
  for (int i = 0; i < 3; ++i) pv->addWidget(StatementFrame(priors, i, specs(i), false, form_.rows[i], rows_[i], bind));
  tabs_->addTab(priors, "Determine Priors");

  auto* options = new QWidget(tabs_);
  auto* og = new QGridLayout(options);
  for (int i = 0; i < 3; ++i)
    og->addWidget(PriorFrame(options, i, specs(i), false, form_.rows[i], rows_[i], bind), 0, i);
  auto* methodBox = new QGroupBox("Method", options);
  methodBox->setObjectName("frmmethod");
  auto* mv = new QVBoxLayout(methodBox);
  // The ids double as the method value: 0 for Hypergeometric, 1 for Binomial.
  method_ = new QButtonGroup(this);
  mv->addWidget(Radio(methodBox, method_, 0, "Hypergeometric", "optmethod_0"));
  mv->addWidget(Radio(methodBox, method_, 1, "Binomial", "optmethod_1"));
  QLineEdit* populationSize = Bind(Edit(methodBox, "txtPN"), form_.populationSize);
  mv->addWidget(Labelled(methodBox, form_.populationSize, populationSize));
  og->addWidget(methodBox, 1, 0);
  auto* dataBox = new QGroupBox(options);
  dataBox->setObjectName("frmempty");
  auto* dv = new QVBoxLayout(dataBox);
  AddFieldColumn(dataBox, dv,
                 {{"txtx", form_.reactors}, {"txtsn", form_.sampleSize}, {"txtpi0", form_.designPrevalence}}, bind);
  og->addWidget(dataBox, 1, 1);
  auto* outBox = new QGroupBox("Output for prev", options);
  outBox->setObjectName("frmoutput");
  auto* ov = new QGridLayout(outBox);
  QLineEdit* intervalPercent = Bind(Edit(outBox, "txtCI"), form_.intervalPercent);
  std::array<QLineEdit*, 4> results{};
  for (int i = 0; i < 4; ++i) {
    results[i] = Bind(Edit(outBox, Indexed("txtout", i)), form_.results[i]);
    platform::ui::FitWidth(results[i], "0.0123456789012345");  // up to 15 significant digits
  }
  // Results 0 and 1 span columns 1 to 3 beside their captions; row 2 holds the interval percent
  // and its label; row 3 reads "results[2] and results[3]", the interval's two ends.
  ov->addWidget(Label(outBox, "P(H_0|data) :", "lblout_0"), 0, 0);
  ov->addWidget(results[0], 0, 1, 1, 3);
  ov->addWidget(Label(outBox, "Est. prev :", "lblout_1"), 1, 0);
  ov->addWidget(results[1], 1, 1, 1, 3);
  ov->addWidget(intervalPercent, 2, 0);
  QLabel* intervalLabel = Label(outBox, LabelOf(form_.intervalPercent), "lblout_2");
  intervalLabel->setBuddy(intervalPercent);
  ov->addWidget(intervalLabel, 2, 1);
  ov->addWidget(results[2], 3, 0);
  ov->addWidget(Label(outBox, "and", "lblout_3"), 3, 1);
  ov->addWidget(results[3], 3, 2);
  og->addWidget(outBox, 1, 2);
  tabs_->addTab(options, "Options and Output");

  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  AddFieldColumn(extra, ev,
                 {{"txtMaxPN", form_.maxPopulationSize},
                  {"txtMaxsn", form_.maxSampleSize},
                  {"txtMC", form_.monteCarloSize},
                  {"txtbn", form_.burnIn}},
                 bind);
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  setPriors_ = Button(this, "Set Priors", "cmdset");
  calculate_ = Button(this, "Calculate", "cmdcal");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  // The buttons' enabled state follows these form flags.
  EnableWith(calculate_, form_.calculateEnabled);
  EnableWith(setPriors_, form_.setPriorsEnabled);
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_); }); });
  // Start receives all four buttons and the help topic; only Calculate gets its own handler here.
  Start({setPriors_, calculate_, help_, exit_}, kHerdPosteriorHelpTopic);
}

// Calls InputsChanged so the form can refresh state that depends on the inputs, such as the enable
// flags.
void HerdPosteriorWindow::AfterHandler() { form_.InputsChanged(); }

void HerdPosteriorWindow::ReturnPressed() {
  Handle([&] { form_.ReturnPressed(services_); });
}

}  // namespace korvex
