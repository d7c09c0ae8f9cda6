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

const QImage& SampleSizeWindow::Picture() const { return picture_->Image(); }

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
  auto* methodBox = new QGroupBox("Method", input);
  methodBox->setObjectName("frmmethod_0");
  auto* mg = new QGridLayout(methodBox);
  method_ = new QButtonGroup(this);
  type_ = new QButtonGroup(this);
  mg->addWidget(Radio(methodBox, method_, 0, "Hypergeometric", "optmethod_0"), 0, 0);
  mg->addWidget(Radio(methodBox, method_, 1, "Binomial", "optmethod_1"), 1, 0);
  mg->addWidget(Radio(methodBox, method_, 2, "Normal Approx.", "optmethod_2"), 2, 0);
  QLineEdit* populationSize = Bind(Edit(methodBox, "txtPN"), form_.populationSize);
  mg->addWidget(Labelled(methodBox, "N :", populationSize), 0, 1);
  mg->addWidget(Radio(methodBox, type_, 0, "Type I", "opttype_0"), 1, 1);
  mg->addWidget(Radio(methodBox, type_, 1, "Type II", "opttype_1"), 2, 1);
  ig->addWidget(methodBox, 1, 0, 1, 2);
  auto* params = new QGroupBox("Parameters", input);
  params->setObjectName("frmempty_0");
  auto* pg = new QVBoxLayout(params);
  QLineEdit* designPrevalence = Bind(Edit(params, "txtpi0"), form_.designPrevalence);
  QLineEdit* p1 = Bind(Edit(params, "txtpr_0"), form_.p1);
  QLineEdit* p2 = Bind(Edit(params, "txtpr_1"), form_.p2);
  pg->addWidget(Labelled(params, "prev0 :", designPrevalence));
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
  QLineEdit* foundSampleSize = Bind(Edit(ss, "txtsn"), form_.foundSampleSize);
  frontends::FitWidth(foundSampleSize, kNotSatisfied);
  (new QVBoxLayout(ss))->addWidget(foundSampleSize);
  rg->addWidget(ss, 0, 1);
  auto* xc = new QGroupBox("Value of x_c achieving criterion", result);
  xc->setObjectName("Frame1");
  QLineEdit* foundCutPoint = Bind(Edit(xc, "txtrecx"), form_.foundCutPoint);
  (new QVBoxLayout(xc))->addWidget(foundCutPoint);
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
  priorsAsBefore_ = new QButtonGroup(this);
  pfl->addWidget(Label(pf, "Priors :   As before", "lblpriorf"));
  pfl->addWidget(Radio(pf, priorsAsBefore_, 0, "Yes", "optpriorf_0"));
  pfl->addWidget(Radio(pf, priorsAsBefore_, 1, "No", "optpriorf_1"));
  fg->addWidget(pf, 0, 0, 1, 2);
  auto* mf = new QGroupBox("Method", fixed);
  mf->setObjectName("frmmethod_1");
  auto* mfl = new QGridLayout(mf);
  fixedMethod_ = new QButtonGroup(this);
  fixedType_ = new QButtonGroup(this);
  mfl->addWidget(Radio(mf, fixedMethod_, 0, "Hypergeometric", "optmethodf_0"), 0, 0);
  mfl->addWidget(Radio(mf, fixedMethod_, 1, "Binomial", "optmethodf_1"), 1, 0);
  QLineEdit* fixedPopulationSize = Bind(Edit(mf, "txtPNf"), form_.fixedPopulationSize);
  mfl->addWidget(Labelled(mf, "N :", fixedPopulationSize), 0, 1);
  mfl->addWidget(Radio(mf, fixedType_, 0, "Type I", "opttype_2"), 1, 1);
  mfl->addWidget(Radio(mf, fixedType_, 1, "Type II", "opttype_3"), 2, 1);
  fg->addWidget(mf, 1, 0);
  auto* pfix = new QGroupBox("Parameters", fixed);
  pfix->setObjectName("frmempty_1");
  auto* pfv = new QVBoxLayout(pfix);
  QLineEdit* fixedDesignPrevalence = Bind(Edit(pfix, "txtpi0f"), form_.fixedDesignPrevalence);
  QLineEdit* fixedSampleSize = Bind(Edit(pfix, "txtsnf"), form_.fixedSampleSize);
  QLineEdit* fixedP1 = Bind(Edit(pfix, "txtpr_2"), form_.fixedP1);
  pfv->addWidget(Labelled(pfix, "prev0 :", fixedDesignPrevalence));
  pfv->addWidget(Labelled(pfix, " n   :", fixedSampleSize));
  pfv->addWidget(Labelled(pfix, " p1  :", fixedP1));
  fg->addWidget(pfix, 1, 1);
  auto* of = new QGroupBox("Output", fixed);
  of->setObjectName("frmoutputf");
  auto* ofv = new QVBoxLayout(of);
  QLineEdit* fixedProbability = Bind(Edit(of, "txtpr_3"), form_.fixedProbability);
  QLineEdit* fixedReactors = Bind(Edit(of, "txtrecxf"), form_.fixedReactors);
  ofv->addWidget(Labelled(of, "  p2 :", fixedProbability));
  ofv->addWidget(Labelled(of, "Reactor :", fixedReactors));
  fg->addWidget(of, 2, 0);
  calculateFixed_ = Button(fixed, "Calculate", "cmdcalf");
  fg->addWidget(calculateFixed_, 2, 1);
  tabs_->addTab(fixed, "Fixed n");

  // "Extra Options"
  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  approximate_ = new QCheckBox("Approximate Method", extra);
  approximate_->setObjectName("chkapp");
  ev->addWidget(approximate_);
  QLineEdit* dataMonteCarloSize = Bind(Edit(extra, "txtMCx"), form_.dataMonteCarloSize);
  QLineEdit* monteCarloSize = Bind(Edit(extra, "txtMC"), form_.monteCarloSize);
  QLineEdit* burnIn = Bind(Edit(extra, "txtbn"), form_.burnIn);
  QLineEdit* maxPopulationSize = Bind(Edit(extra, "txtMaxPN"), form_.maxPopulationSize);
  QLineEdit* maxSampleSize = Bind(Edit(extra, "txtMaxsn"), form_.maxSampleSize);
  ev->addWidget(
      Labelled(extra, "Monto Carlo Size for hypergeometric and binomial Cases (generate data) :", dataMonteCarloSize));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial and normal Case :", monteCarloSize));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", burnIn));
  ev->addWidget(Labelled(extra, "Max no. Population Size :", maxPopulationSize));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", maxSampleSize));
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  // "Graph"
  auto* graph = new QWidget(tabs_);
  pictureLabel_ = new QLabel(graph);
  pictureLabel_->setObjectName("Pic1");
  (new QVBoxLayout(graph))->addWidget(pictureLabel_);
  tabs_->addTab(graph, "Graph");
  picture_ = std::make_unique<CurvePictureLabel>(pictureLabel_);
  frontends::AddSavePicture(this, pictureLabel_,
                            [this] { frontends::SavePictureChosenByUser(services_, picture_->Image(), kPictureFile); });

  auto* buttons = new QHBoxLayout;
  setPriors_ = Button(this, "Set Priors", "cmdset");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  for (QPushButton* b : {setPriors_, help_, exit_}) buttons->addWidget(b);
  buttons->addWidget(Label(this, kFooter, "lbllabel"));
  v->addLayout(buttons);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Handle([&] { form_.SelectTab(i); }); });
  connect(method_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectMethod(id); }); });
  connect(type_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectType(id); }); });
  connect(fixedMethod_, &QButtonGroup::idClicked, this,
          [this](int id) { Handle([&] { form_.SelectFixedMethod(id); }); });
  connect(fixedType_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectFixedType(id); }); });
  connect(priorsAsBefore_, &QButtonGroup::idClicked, this,
          [this](int id) { Handle([&] { form_.SelectPriorsAsBefore(id); }); });
  connect(rows_[2].density, &QComboBox::activated, this,
          [this](int i) { Handle([&] { form_.SelectTrueDensity(i); }); });
  connect(setPriors_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_, *picture_); }); });
  connect(calculateFixed_, &QPushButton::clicked, this, [this] { Handle([&] { form_.CalculateFixed(services_); }); });
  connect(help_, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kSampleSizeHelpTopic); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  connect(approximate_, &QCheckBox::clicked, this, [this] { Handle([] {}); });

  form_.Activate();
  if (priors_) form_.TakePriors(*priors_);
  startKey_ = form_.InputsKey();
  Push();
}

void SampleSizeWindow::AfterHandler() { form_.InputsChanged(*picture_); }

void SampleSizeWindow::PullOthers() {
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.methodOption = method_->checkedId();
  form_.typeOption = type_->checkedId();
  form_.priorsAsBeforeOption = priorsAsBefore_->checkedId();
  form_.fixedMethodOption = fixedMethod_->checkedId();
  form_.fixedTypeOption = fixedType_->checkedId();
  form_.approximate = approximate_->isChecked();
}

void SampleSizeWindow::PushOthers() {
  QSignalBlocker blockTabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.methodOption);
  Check(type_, form_.typeOption);
  Check(priorsAsBefore_, form_.priorsAsBeforeOption);
  Check(fixedMethod_, form_.fixedMethodOption);
  Check(fixedType_, form_.fixedTypeOption);
  approximate_->setChecked(form_.approximate);
  if (shownListing_ != form_.listing.text) {
    shownListing_ = form_.listing.text;
    listing_->setPlainText(Q(shownListing_));
  }
  tabs_->setCurrentIndex(form_.tab);
  setPriors_->setEnabled(form_.setPriorsEnabled);
  calculateFixed_->setEnabled(form_.calculateFixedEnabled);
  exit_->setEnabled(form_.exitEnabled);
  help_->setEnabled(form_.helpEnabled);
  blockTabs.unblock();  // a tab the focus goes to runs the tab handler
  FocusField(std::exchange(form_.fieldInError, nullptr));
}

void SampleSizeWindow::closeEvent(QCloseEvent* event) {
  if (CloseWorkingForm(leaving_, form_, startKey_, services_, priors_, navigation_, [this] { Pull(); })) {
    event->accept();
  } else {
    event->ignore();
  }
}
}  // namespace korvex
