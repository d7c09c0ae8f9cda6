#include "sample_size_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "curve_picture_label.h"
#include "frontends/front_end_ui.h"
#include "frontends/plot_image.h"
#include "platform/ui/list_font.h"

namespace korvex {

SampleSizeWindow::~SampleSizeWindow() = default;

const QImage& SampleSizeWindow::picture() const { return picture_->image(); }

SampleSizeWindow::SampleSizeWindow(Services& services, Navigation navigation, SharedPriors* shared, QWidget* parent)
    : FormWindow(parent), services_(services), navigation_(std::move(navigation)), priors_(shared) {
  const Binder bind = [this](QLineEdit* edit, TextField& field) { return Bind(edit, field); };
  setObjectName("frmQX2");
  setWindowTitle("Vuvudedazidur2");
  auto* v = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  v->addWidget(tabs_);

  const RowTexts texts[] = {
      {"Prior Information For Test Sensitivity", "Prior For se", "% sure that se", "a_se :", "b_se :"},
      {"Prior Information For Test Specificity", "Prior For sp", "% sure that sp", "a_sp :", "b_sp :"},
      {"TRUE prevalence", "TRUE prevalence", "% sure that prev", "a_p :", "b_p :"},
      {"Prior For prev", "Prior for prev", "% sure that prev", "a_prev :", "b_prev :"}};

  // "Priors"
  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  for (int i = 0; i < 4; ++i) pv->addWidget(StatementFrame(priors, i, texts[i], i == 2, form_.rows[i], rows_[i], bind));
  tabs_->addTab(priors, "Priors");

  // "Input"
  auto* input = new QWidget(tabs_);
  auto* ig = new QGridLayout(input);
  for (int i = 0; i < 4; ++i)
    ig->addWidget(PriorFrame(input, i, texts[i], i == 2, form_.rows[i], rows_[i], bind), 0, i);
  auto* method_box = new QGroupBox("Method", input);
  method_box->setObjectName("frmmethod_0");
  auto* mg = new QGridLayout(method_box);
  method_ = new QButtonGroup(this);
  type_ = new QButtonGroup(this);
  mg->addWidget(Radio(method_box, method_, 0, "Hypergeometric", "optmethod_0"), 0, 0);
  mg->addWidget(Radio(method_box, method_, 1, "Binomial", "optmethod_1"), 1, 0);
  mg->addWidget(Radio(method_box, method_, 2, "Normal Approx.", "optmethod_2"), 2, 0);
  QLineEdit* population_size = Bind(Edit(method_box, "txtPN"), form_.population_size);
  mg->addWidget(Labelled(method_box, "N :", population_size), 0, 1);
  mg->addWidget(Radio(method_box, type_, 0, "Type I", "opttype_0"), 1, 1);
  mg->addWidget(Radio(method_box, type_, 1, "Type II", "opttype_1"), 2, 1);
  ig->addWidget(method_box, 1, 0, 1, 2);
  auto* params = new QGroupBox("Parameters", input);
  params->setObjectName("frmempty_0");
  auto* pg = new QVBoxLayout(params);
  QLineEdit* design_prevalence = Bind(Edit(params, "txtpi0"), form_.design_prevalence);
  QLineEdit* p1 = Bind(Edit(params, "txtpr_0"), form_.p1);
  QLineEdit* p2 = Bind(Edit(params, "txtpr_1"), form_.p2);
  pg->addWidget(Labelled(params, "prev0 :", design_prevalence));
  pg->addWidget(Labelled(params, "  p1 :", p1));
  pg->addWidget(Labelled(params, " p2  :", p2));
  ig->addWidget(params, 1, 2, 1, 2);
  tabs_->addTab(input, "Input");

  // "Result"
  auto* result = new QWidget(tabs_);
  auto* rg = new QGridLayout(result);
  calculate_ = Button(result, "Calculate", "cmdcal");
  rg->addWidget(calculate_, 0, 0);
  auto* ss = new QGroupBox("Calculated n_c", result);
  ss->setObjectName("frmSS");
  QLineEdit* found_sample_size = Bind(Edit(ss, "txtsn"), form_.found_sample_size);
  frontends::FitWidth(found_sample_size, kNotSatisfied);
  (new QVBoxLayout(ss))->addWidget(found_sample_size);
  rg->addWidget(ss, 0, 1);
  auto* xc = new QGroupBox("Value of x_c achieving criterion", result);
  xc->setObjectName("Frame1");
  QLineEdit* found_cut_point = Bind(Edit(xc, "txtrecx"), form_.found_cut_point);
  (new QVBoxLayout(xc))->addWidget(found_cut_point);
  rg->addWidget(xc, 0, 2);
  rg->addWidget(Label(result, "                       n           reactor           Prob.", "Label1"), 1, 0, 1, 3);
  listing_ = new QPlainTextEdit(result);
  listing_->setObjectName("txtoutput");
  listing_->setReadOnly(true);
  // Read-only, but the records can be selected and copied (Ctrl+C or the context menu).
  listing_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listing_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listing_->setFont(platform::ui::MonospaceListFont());
  rg->addWidget(listing_, 2, 0, 1, 3);
  tabs_->addTab(result, "Result");

  // "Fixed n"
  auto* fixed = new QWidget(tabs_);
  auto* fg = new QGridLayout(fixed);
  auto* pf = new QGroupBox(fixed);
  pf->setObjectName("frmpriorf");
  auto* pfl = new QHBoxLayout(pf);
  priors_as_before_ = new QButtonGroup(this);
  pfl->addWidget(Label(pf, "Priors :   As before", "lblpriorf"));
  pfl->addWidget(Radio(pf, priors_as_before_, 0, "Yes", "optpriorf_0"));
  pfl->addWidget(Radio(pf, priors_as_before_, 1, "No", "optpriorf_1"));
  fg->addWidget(pf, 0, 0, 1, 2);
  auto* mf = new QGroupBox("Method", fixed);
  mf->setObjectName("frmmethod_1");
  auto* mfl = new QGridLayout(mf);
  fixed_method_ = new QButtonGroup(this);
  fixed_type_ = new QButtonGroup(this);
  mfl->addWidget(Radio(mf, fixed_method_, 0, "Hypergeometric", "optmethodf_0"), 0, 0);
  mfl->addWidget(Radio(mf, fixed_method_, 1, "Binomial", "optmethodf_1"), 1, 0);
  QLineEdit* fixed_population_size = Bind(Edit(mf, "txtPNf"), form_.fixed_population_size);
  mfl->addWidget(Labelled(mf, "N :", fixed_population_size), 0, 1);
  mfl->addWidget(Radio(mf, fixed_type_, 0, "Type I", "opttype_2"), 1, 1);
  mfl->addWidget(Radio(mf, fixed_type_, 1, "Type II", "opttype_3"), 2, 1);
  fg->addWidget(mf, 1, 0);
  auto* pfix = new QGroupBox("Parameters", fixed);
  pfix->setObjectName("frmempty_1");
  auto* pfv = new QVBoxLayout(pfix);
  QLineEdit* fixed_design_prevalence = Bind(Edit(pfix, "txtpi0f"), form_.fixed_design_prevalence);
  QLineEdit* fixed_sample_size = Bind(Edit(pfix, "txtsnf"), form_.fixed_sample_size);
  QLineEdit* fixed_p1 = Bind(Edit(pfix, "txtpr_2"), form_.fixed_p1);
  pfv->addWidget(Labelled(pfix, "prev0 :", fixed_design_prevalence));
  pfv->addWidget(Labelled(pfix, " n   :", fixed_sample_size));
  pfv->addWidget(Labelled(pfix, " p1  :", fixed_p1));
  fg->addWidget(pfix, 1, 1);
  auto* of = new QGroupBox("Output", fixed);
  of->setObjectName("frmoutputf");
  auto* ofv = new QVBoxLayout(of);
  QLineEdit* fixed_probability = Bind(Edit(of, "txtpr_3"), form_.fixed_probability);
  QLineEdit* fixed_reactors = Bind(Edit(of, "txtrecxf"), form_.fixed_reactors);
  ofv->addWidget(Labelled(of, "  p2 :", fixed_probability));
  ofv->addWidget(Labelled(of, "Reactor :", fixed_reactors));
  fg->addWidget(of, 2, 0);
  calculate_fixed_ = Button(fixed, "Calculate", "cmdcalf");
  fg->addWidget(calculate_fixed_, 2, 1);
  tabs_->addTab(fixed, "Fixed n");

  // "Extra Options"
  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  approximate_ = new QCheckBox("Approximate Method", extra);
  approximate_->setObjectName("chkapp");
  ev->addWidget(approximate_);
  QLineEdit* data_monte_carlo_size = Bind(Edit(extra, "txtMCx"), form_.data_monte_carlo_size);
  QLineEdit* monte_carlo_size = Bind(Edit(extra, "txtMC"), form_.monte_carlo_size);
  QLineEdit* burn_in = Bind(Edit(extra, "txtbn"), form_.burn_in);
  QLineEdit* max_population_size = Bind(Edit(extra, "txtMaxPN"), form_.max_population_size);
  QLineEdit* max_sample_size = Bind(Edit(extra, "txtMaxsn"), form_.max_sample_size);
  ev->addWidget(Labelled(
      extra, "Monto Carlo Size for hypergeometric and binomial Cases (generate data) :", data_monte_carlo_size));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial and normal Case :", monte_carlo_size));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", burn_in));
  ev->addWidget(Labelled(extra, "Max no. Population Size :", max_population_size));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", max_sample_size));
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  // "Graph"
  auto* graph = new QWidget(tabs_);
  picture_label_ = new QLabel(graph);
  picture_label_->setObjectName("Pic1");
  (new QVBoxLayout(graph))->addWidget(picture_label_);
  tabs_->addTab(graph, "Graph");
  picture_ = std::make_unique<CurvePictureLabel>(picture_label_);
  frontends::AddSavePicture(this, picture_label_,
                            [this] { frontends::SavePictureChosenByUser(services_, picture_->image(), kPictureFile); });

  auto* buttons = new QHBoxLayout;
  set_priors_ = Button(this, "Set Priors", "cmdset");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  for (QPushButton* b : {set_priors_, help_, exit_}) buttons->addWidget(b);
  buttons->addWidget(Label(this, kFooter, "lbllabel"));
  v->addLayout(buttons);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Handle([&] { form_.SelectTab(i); }); });
  connect(method_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectMethod(id); }); });
  connect(type_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectType(id); }); });
  connect(fixed_method_, &QButtonGroup::idClicked, this,
          [this](int id) { Handle([&] { form_.SelectFixedMethod(id); }); });
  connect(fixed_type_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectFixedType(id); }); });
  connect(priors_as_before_, &QButtonGroup::idClicked, this,
          [this](int id) { Handle([&] { form_.SelectPriorsAsBefore(id); }); });
  connect(rows_[2].density, &QComboBox::activated, this,
          [this](int i) { Handle([&] { form_.SelectTrueDensity(i); }); });
  connect(set_priors_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_, *picture_); }); });
  connect(calculate_fixed_, &QPushButton::clicked, this, [this] { Handle([&] { form_.CalculateFixed(services_); }); });
  connect(help_, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kSampleSizeHelpTopic); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  connect(approximate_, &QCheckBox::clicked, this, [this] { Handle([] {}); });

  form_.Activate();
  if (priors_) form_.TakePriors(*priors_);
  start_key_ = form_.InputsKey();
  Push();
}

void SampleSizeWindow::AfterHandler() { form_.InputsChanged(*picture_); }

void SampleSizeWindow::PullOthers() {
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.method_option = method_->checkedId();
  form_.type_option = type_->checkedId();
  form_.priors_as_before_option = priors_as_before_->checkedId();
  form_.fixed_method_option = fixed_method_->checkedId();
  form_.fixed_type_option = fixed_type_->checkedId();
  form_.approximate = approximate_->isChecked();
}

void SampleSizeWindow::PushOthers() {
  QSignalBlocker block_tabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.method_option);
  Check(type_, form_.type_option);
  Check(priors_as_before_, form_.priors_as_before_option);
  Check(fixed_method_, form_.fixed_method_option);
  Check(fixed_type_, form_.fixed_type_option);
  approximate_->setChecked(form_.approximate);
  if (shown_listing_ != form_.listing.text) {
    shown_listing_ = form_.listing.text;
    listing_->setPlainText(Q(shown_listing_));
  }
  tabs_->setCurrentIndex(form_.tab);
  set_priors_->setEnabled(form_.set_priors_enabled);
  calculate_fixed_->setEnabled(form_.calculate_fixed_enabled);
  exit_->setEnabled(form_.exit_enabled);
  help_->setEnabled(form_.help_enabled);
  block_tabs.unblock();  // a tab the focus goes to runs the tab handler
  FocusField(std::exchange(form_.field_in_error, nullptr));
}

void SampleSizeWindow::closeEvent(QCloseEvent* event) {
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
