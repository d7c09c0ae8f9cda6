#include "herd_posterior_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "frontends/front_end_ui.h"

namespace korvex {

HerdPosteriorWindow::HerdPosteriorWindow(Services& services, Navigation navigation, SharedPriors* shared,
                                         QWidget* parent)
    : FormWindow(parent), services_(services), navigation_(std::move(navigation)), priors_(shared) {
  setObjectName("frmQX1");
  setWindowTitle("Vuvudedazidur1");
  auto* v = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  v->addWidget(tabs_);

  const RowTexts texts[] = {
      {"Prior Information For Sensitivity", "Prior for se", "% sure that se", "a_se :", "b_se :"},
      {"Prior Information For Specificity", "Prior for sp", "% sure that sp", "a_sp :", "b_sp :"},
      {"Prior Information For Prevalence", "Prior for prev", "% sure that prev", "a_prev :", "b_prev :"}};
  const Binder bind = [this](QLineEdit* edit, TextField& field) { return Bind(edit, field); };

  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  for (int i = 0; i < 3; ++i) pv->addWidget(StatementFrame(priors, i, texts[i], false, form_.rows[i], rows_[i], bind));
  tabs_->addTab(priors, "Determine Priors");

  auto* options = new QWidget(tabs_);
  auto* og = new QGridLayout(options);
  for (int i = 0; i < 3; ++i)
    og->addWidget(PriorFrame(options, i, texts[i], false, form_.rows[i], rows_[i], bind), 0, i);
  auto* method_box = new QGroupBox("Method", options);
  method_box->setObjectName("frmmethod");
  auto* mv = new QVBoxLayout(method_box);
  method_ = new QButtonGroup(this);
  mv->addWidget(Radio(method_box, method_, 0, "Hypergeometric", "optmethod_0"));
  mv->addWidget(Radio(method_box, method_, 1, "Binomial", "optmethod_1"));
  QLineEdit* population_size = Bind(Edit(method_box, "txtPN"), form_.population_size);
  mv->addWidget(Labelled(method_box, "N :", population_size));
  og->addWidget(method_box, 1, 0);
  auto* data_box = new QGroupBox(options);
  data_box->setObjectName("frmempty");
  auto* dv = new QVBoxLayout(data_box);
  QLineEdit* reactors = Bind(Edit(data_box, "txtx"), form_.reactors);
  QLineEdit* sample_size = Bind(Edit(data_box, "txtsn"), form_.sample_size);
  QLineEdit* design_prevalence = Bind(Edit(data_box, "txtpi0"), form_.design_prevalence);
  dv->addWidget(Labelled(data_box, "no. reactors :", reactors));
  dv->addWidget(Labelled(data_box, "Sample Size :", sample_size));
  dv->addWidget(Labelled(data_box, "prev0 :", design_prevalence));
  og->addWidget(data_box, 1, 1);
  auto* out_box = new QGroupBox("Output for prev", options);
  out_box->setObjectName("frmoutput");
  auto* ov = new QGridLayout(out_box);
  QLineEdit* interval_percent = Bind(Edit(out_box, "txtCI"), form_.interval_percent);
  std::array<QLineEdit*, 4> results{};
  for (int i = 0; i < 4; ++i) {
    results[i] = Bind(Edit(out_box, Indexed("txtout", i)), form_.results[i]);
    frontends::FitWidth(results[i], "0.0123456789012345");  // up to 15 significant digits
  }
  ov->addWidget(Label(out_box, "P(H_0|data) :", "lblout_0"), 0, 0);
  ov->addWidget(results[0], 0, 1, 1, 3);
  ov->addWidget(Label(out_box, "Est. prev :", "lblout_1"), 1, 0);
  ov->addWidget(results[1], 1, 1, 1, 3);
  ov->addWidget(interval_percent, 2, 0);
  ov->addWidget(Label(out_box, "% C.I. :", "lblout_2"), 2, 1);
  ov->addWidget(results[2], 3, 0);
  ov->addWidget(Label(out_box, "and", "lblout_3"), 3, 1);
  ov->addWidget(results[3], 3, 2);
  og->addWidget(out_box, 1, 2);
  tabs_->addTab(options, "Options and Output");

  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  QLineEdit* max_population_size = Bind(Edit(extra, "txtMaxPN"), form_.max_population_size);
  QLineEdit* max_sample_size = Bind(Edit(extra, "txtMaxsn"), form_.max_sample_size);
  QLineEdit* monte_carlo_size = Bind(Edit(extra, "txtMC"), form_.monte_carlo_size);
  QLineEdit* burn_in = Bind(Edit(extra, "txtbn"), form_.burn_in);
  ev->addWidget(Labelled(extra, "Max no. Population Size :", max_population_size));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", max_sample_size));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial Case :", monte_carlo_size));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", burn_in));
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  auto* buttons = new QHBoxLayout;
  set_priors_ = Button(this, "Set Priors", "cmdset");
  calculate_ = Button(this, "Calculate", "cmdcal");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  for (QPushButton* b : {set_priors_, calculate_, help_, exit_}) buttons->addWidget(b);
  buttons->addWidget(Label(this, kFooter, "lbllabel"));
  v->addLayout(buttons);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Handle([&] { form_.SelectTab(i); }); });
  connect(method_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectMethod(id); }); });
  connect(set_priors_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_); }); });
  connect(help_, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kHerdPosteriorHelpTopic); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  form_.Activate();
  if (priors_) form_.TakePriors(*priors_);
  start_key_ = form_.InputsKey();
  Push();
}

void HerdPosteriorWindow::AfterHandler() { form_.InputsChanged(); }

void HerdPosteriorWindow::PullOthers() {
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.method_option = method_->checkedId();
}

void HerdPosteriorWindow::PushOthers() {
  QSignalBlocker block_tabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.method_option);
  tabs_->setCurrentIndex(form_.tab);
  calculate_->setEnabled(form_.calculate_enabled);
  set_priors_->setEnabled(form_.set_priors_enabled);
  block_tabs.unblock();  // a tab the focus goes to runs the tab handler
  FocusField(std::exchange(form_.field_in_error, nullptr));
}

void HerdPosteriorWindow::closeEvent(QCloseEvent* event) {
  if (!leaving_) {
    Pull();
    if (form_.InputsKey() != start_key_ && !ConfirmLeaving(services_)) {
      event->ignore();
      return;
    }
    if (priors_) form_.GivePriors(*priors_);
  }
  event->accept();
  if (!leaving_) {
    leaving_ = true;
    if (navigation_.start) navigation_.start();
  }
}
}  // namespace korvex
