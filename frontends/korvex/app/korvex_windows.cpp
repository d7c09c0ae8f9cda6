#include "korvex_windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "frontends/front_end_ui.h"
#include "frontends/plot_image.h"

namespace korvex {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QLineEdit* Edit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QLabel* Label(QWidget* parent, const QString& text, const QString& name = {}) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

QPushButton* Button(QWidget* parent, const QString& text, const QString& name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const QString& text, const QString& name) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(name);
  group->addButton(r, id);
  return r;
}

QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

void ApplyShade(QLineEdit* e, Shade shade) {
  const QPalette app = QApplication::palette();
  QPalette p = e->palette();
  const QPalette::ColorRole role = shade == Shade::Window ? QPalette::Base
                                   : shade == Shade::Menu ? QPalette::Window
                                                          : QPalette::HighlightedText;
  p.setColor(QPalette::Base, app.color(role));
  e->setPalette(p);
}

void Show(QLineEdit* e, const TextField& f) {
  e->setText(Q(f.text));
  e->setEnabled(f.enabled);
  e->setVisible(f.visible);
  ApplyShade(e, f.shade);
}

void Take(QLineEdit* e, TextField& f) { f.text = e->text().toStdString(); }

// A radio group's checked id, or -1.
void Check(QButtonGroup* group, int id) {
  if (id < 0) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
  } else if (QAbstractButton* b = group->button(id)) {
    b->setChecked(true);
  }
}

struct RowTexts {
  const char* statement_frame;
  const char* prior_frame;
  const char* percent_sure_label;
  const char* shape_a_label;
  const char* shape_b_label;
};

// The statement frame of a row on the priors tab.
QGroupBox* StatementFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRowControls& c) {
  auto* box = new QGroupBox(t.statement_frame, parent);
  box->setObjectName(Indexed("frmp1", i));
  auto* g = new QHBoxLayout(box);
  c.percent_sure = Edit(box, Indexed("txtper", i));
  c.relation = new QComboBox(box);
  c.relation->setObjectName(Indexed("cboper", i));
  c.relation->addItems({"greater than", "less than"});
  if (singleton) c.relation->addItem("singleton");
  c.percentile = Edit(box, Indexed("txtp1", i));
  c.mode = Edit(box, Indexed("txtmode", i));
  g->addWidget(c.percent_sure);
  g->addWidget(Label(box, t.percent_sure_label, Indexed("lblper1", i)));
  g->addWidget(c.relation);
  g->addWidget(c.percentile);
  g->addWidget(Label(box, "and Mode at :", Indexed("lblper3", i)));
  g->addWidget(c.mode);
  return box;
}

// The parameter frame of a row on the input / options tab.
QGroupBox* PriorFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRowControls& c) {
  auto* box = new QGroupBox(t.prior_frame, parent);
  box->setObjectName(Indexed("frmprior", i));
  auto* g = new QGridLayout(box);
  c.density = new QComboBox(box);
  c.density->setObjectName(Indexed("cboDensity", i));
  c.density->addItem("Beta");
  if (singleton) c.density->addItem("Singleton");
  c.shape_a = Edit(box, Indexed("txtpara1", i));
  c.shape_b = Edit(box, Indexed("txtpara2", i));
  c.shape_b_label = Label(box, t.shape_b_label, Indexed("lblpara2", i));
  g->addWidget(Label(box, "Density:", Indexed("lbldensity", i)), 0, 0);
  g->addWidget(c.density, 0, 1);
  g->addWidget(Label(box, t.shape_a_label, Indexed("lblpara1", i)), 1, 0);
  g->addWidget(c.shape_a, 1, 1);
  g->addWidget(c.shape_b_label, 2, 0);
  g->addWidget(c.shape_b, 2, 1);
  return box;
}

void ShowRow(PriorRowControls& c, const PriorRow& r) {
  Show(c.percent_sure, r.percent_sure);
  c.relation->setCurrentIndex(r.relation);
  Show(c.percentile, r.percentile);
  Show(c.mode, r.mode);
  c.density->setCurrentIndex(r.density);
  Show(c.shape_a, r.shape_a);
  Show(c.shape_b, r.shape_b);
  c.shape_b_label->setVisible(r.shape_b_label_visible);
}

void TakeRow(PriorRowControls& c, PriorRow& r) {
  Take(c.percent_sure, r.percent_sure);
  r.relation = c.relation->currentIndex();
  Take(c.percentile, r.percentile);
  Take(c.mode, r.mode);
  r.density = c.density->currentIndex();
  Take(c.shape_a, r.shape_a);
  Take(c.shape_b, r.shape_b);
}

QWidget* Labelled(QWidget* parent, const QString& label, QWidget* field) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(Label(w, label));
  h->addWidget(field);
  return w;
}

constexpr const char* kFooter = " Dedazav Urad Oreroze       Vandrel";

}  // namespace

// ---- start form -------------------------------------------------------------

StartWindow::StartWindow(Services& services, Navigation navigation, QWidget* parent)
    : QWidget(parent), services_(services), navigation_(std::move(navigation)) {
  setObjectName("frmQX0");
  setWindowTitle("Vuvudedazidur");
  auto* g = new QGridLayout(this);
  const char* captions[] = {"Vuvudedazidur1", "Vuvudedazidur2", "Exit"};
  const char* labels[] = {"Click Here to Calculate the Posterior Probability of Herd Infection",
                          "Click Here if you want to determine the sample size that is necessary to make a decision "
                          "about \" disease freedom\" based on sampling a single herd",
                          "Exit The Bayes Quintara Program"};
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = Button(this, captions[i], Indexed("cmdQX0", i));
    QLabel* l = Label(this, labels[i], Indexed("lblQX0", i));
    l->setWordWrap(true);
    g->addWidget(b, i, 0);
    g->addWidget(l, i, 1);
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (i == 0) navigation_.herd_posterior();
      if (i == 1) navigation_.sample_size();
      if (i == 2) navigation_.exit();
    });
  }
  QPushButton* help = Button(this, "Help", "cmdhelp");
  g->addWidget(help, 3, 0);
  connect(help, &QPushButton::clicked, this, [this] { frontends::ShowHelp(services_.ui, frontends::kKorvex); });
}

// ---- herd-posterior form ----------------------------------------------------

HerdPosteriorWindow::HerdPosteriorWindow(Services& services, Navigation navigation, QWidget* parent)
    : QWidget(parent), services_(services), navigation_(std::move(navigation)) {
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

  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  for (int i = 0; i < 3; ++i) pv->addWidget(StatementFrame(priors, i, texts[i], false, rows_[i]));
  tabs_->addTab(priors, "Determine Priors");

  auto* options = new QWidget(tabs_);
  auto* og = new QGridLayout(options);
  for (int i = 0; i < 3; ++i) og->addWidget(PriorFrame(options, i, texts[i], false, rows_[i]), 0, i);
  auto* method_box = new QGroupBox("Method", options);
  method_box->setObjectName("frmmethod");
  auto* mv = new QVBoxLayout(method_box);
  method_ = new QButtonGroup(this);
  mv->addWidget(Radio(method_box, method_, 0, "Hypergeometric", "optmethod_0"));
  mv->addWidget(Radio(method_box, method_, 1, "Binomial", "optmethod_1"));
  population_size_ = Edit(method_box, "txtPN");
  mv->addWidget(Labelled(method_box, "N :", population_size_));
  og->addWidget(method_box, 1, 0);
  auto* data_box = new QGroupBox(options);
  data_box->setObjectName("frmempty");
  auto* dv = new QVBoxLayout(data_box);
  reactors_ = Edit(data_box, "txtx");
  sample_size_ = Edit(data_box, "txtsn");
  design_prevalence_ = Edit(data_box, "txtpi0");
  dv->addWidget(Labelled(data_box, "no. reactors :", reactors_));
  dv->addWidget(Labelled(data_box, "Sample Size :", sample_size_));
  dv->addWidget(Labelled(data_box, "prev0 :", design_prevalence_));
  og->addWidget(data_box, 1, 1);
  auto* out_box = new QGroupBox("Output for prev", options);
  out_box->setObjectName("frmoutput");
  auto* ov = new QGridLayout(out_box);
  interval_percent_ = Edit(out_box, "txtCI");
  for (int i = 0; i < 4; ++i) {
    results_[i] = Edit(out_box, Indexed("txtout", i));
    results_[i]->setReadOnly(true);
  }
  ov->addWidget(Label(out_box, "P(H_0|data) :", "lblout_0"), 0, 0);
  ov->addWidget(results_[0], 0, 1, 1, 3);
  ov->addWidget(Label(out_box, "Est. prev :", "lblout_1"), 1, 0);
  ov->addWidget(results_[1], 1, 1, 1, 3);
  ov->addWidget(interval_percent_, 2, 0);
  ov->addWidget(Label(out_box, "% C.I. :", "lblout_2"), 2, 1);
  ov->addWidget(results_[2], 3, 0);
  ov->addWidget(Label(out_box, "and", "lblout_3"), 3, 1);
  ov->addWidget(results_[3], 3, 2);
  og->addWidget(out_box, 1, 2);
  tabs_->addTab(options, "Options and Output");

  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  max_population_size_ = Edit(extra, "txtMaxPN");
  max_sample_size_ = Edit(extra, "txtMaxsn");
  monte_carlo_size_ = Edit(extra, "txtMC");
  burn_in_ = Edit(extra, "txtbn");
  ev->addWidget(Labelled(extra, "Max no. Population Size :", max_population_size_));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", max_sample_size_));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial Case :", monte_carlo_size_));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", burn_in_));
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
  connect(help_, &QPushButton::clicked, this, [this] { frontends::ShowHelp(services_.ui, frontends::kKorvex); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  form_.Activate();
  Push();
}

void HerdPosteriorWindow::Pull() {
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.method_option = method_->checkedId();
  for (auto [e, f] : {std::pair{population_size_, &form_.population_size},
                      {reactors_, &form_.reactors},
                      {sample_size_, &form_.sample_size},
                      {design_prevalence_, &form_.design_prevalence},
                      {interval_percent_, &form_.interval_percent},
                      {max_population_size_, &form_.max_population_size},
                      {max_sample_size_, &form_.max_sample_size},
                      {monte_carlo_size_, &form_.monte_carlo_size},
                      {burn_in_, &form_.burn_in}})
    Take(e, *f);
  for (std::size_t i = 0; i < results_.size(); ++i) Take(results_[i], form_.results[i]);
}

void HerdPosteriorWindow::Push() {
  const QSignalBlocker block_tabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.method_option);
  for (auto [e, f] : {std::pair{population_size_, &form_.population_size},
                      {reactors_, &form_.reactors},
                      {sample_size_, &form_.sample_size},
                      {design_prevalence_, &form_.design_prevalence},
                      {interval_percent_, &form_.interval_percent},
                      {max_population_size_, &form_.max_population_size},
                      {max_sample_size_, &form_.max_sample_size},
                      {monte_carlo_size_, &form_.monte_carlo_size},
                      {burn_in_, &form_.burn_in}})
    Show(e, *f);
  for (std::size_t i = 0; i < results_.size(); ++i) Show(results_[i], form_.results[i]);
  tabs_->setCurrentIndex(form_.tab);
  calculate_->setEnabled(form_.calculate_enabled);
  set_priors_->setEnabled(form_.set_priors_enabled);
}

void HerdPosteriorWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!leaving_) {
    leaving_ = true;
    if (navigation_.start) navigation_.start();
  }
}

// ---- sample-size form -------------------------------------------------------

// The "Graph" tab's picture box: the curve picture, shown and saved.
class SampleSizeWindow::Picture : public CurvePicture {
 public:
  explicit Picture(QLabel* label) : label_(label) { Clear(); }

  void Draw(const frontends::SampleSizePlotData& data) override {
    image_ = frontends::PlotSampleSizeCurve(data);
    label_->setPixmap(QPixmap::fromImage(image_));
  }
  void Clear() override {
    frontends::PlotScene blank;
    blank.width = frontends::kCurveScaleWidth;
    blank.height = frontends::kCurveScaleHeight;
    image_ = frontends::RenderPlot(blank);
    label_->setPixmap(QPixmap::fromImage(image_));
  }
  std::optional<std::string> Save(const std::string& path) override { return frontends::SavePicture(image_, path); }
  const QImage& image() const { return image_; }

 private:
  QLabel* label_;
  QImage image_;
};

SampleSizeWindow::~SampleSizeWindow() = default;

const QImage& SampleSizeWindow::picture() const { return picture_->image(); }

SampleSizeWindow::SampleSizeWindow(Services& services, Navigation navigation, QWidget* parent)
    : QWidget(parent), services_(services), navigation_(std::move(navigation)) {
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
  for (int i = 0; i < 4; ++i) pv->addWidget(StatementFrame(priors, i, texts[i], i == 2, rows_[i]));
  tabs_->addTab(priors, "Priors");

  // "Input"
  auto* input = new QWidget(tabs_);
  auto* ig = new QGridLayout(input);
  for (int i = 0; i < 4; ++i) ig->addWidget(PriorFrame(input, i, texts[i], i == 2, rows_[i]), 0, i);
  auto* method_box = new QGroupBox("Method", input);
  method_box->setObjectName("frmmethod_0");
  auto* mg = new QGridLayout(method_box);
  method_ = new QButtonGroup(this);
  type_ = new QButtonGroup(this);
  mg->addWidget(Radio(method_box, method_, 0, "Hypergeometric", "optmethod_0"), 0, 0);
  mg->addWidget(Radio(method_box, method_, 1, "Binomial", "optmethod_1"), 1, 0);
  mg->addWidget(Radio(method_box, method_, 2, "Normal Approx.", "optmethod_2"), 2, 0);
  population_size_ = Edit(method_box, "txtPN");
  mg->addWidget(Labelled(method_box, "N :", population_size_), 0, 1);
  mg->addWidget(Radio(method_box, type_, 0, "Type I", "opttype_0"), 1, 1);
  mg->addWidget(Radio(method_box, type_, 1, "Type II", "opttype_1"), 2, 1);
  ig->addWidget(method_box, 1, 0, 1, 2);
  auto* params = new QGroupBox("Parameters", input);
  params->setObjectName("frmempty_0");
  auto* pg = new QVBoxLayout(params);
  design_prevalence_ = Edit(params, "txtpi0");
  p1_ = Edit(params, "txtpr_0");
  p2_ = Edit(params, "txtpr_1");
  pg->addWidget(Labelled(params, "prev0 :", design_prevalence_));
  pg->addWidget(Labelled(params, "  p1 :", p1_));
  pg->addWidget(Labelled(params, " p2  :", p2_));
  ig->addWidget(params, 1, 2, 1, 2);
  tabs_->addTab(input, "Input");

  // "Result"
  auto* result = new QWidget(tabs_);
  auto* rg = new QGridLayout(result);
  calculate_ = Button(result, "Calculate", "cmdcal");
  rg->addWidget(calculate_, 0, 0);
  auto* ss = new QGroupBox("Calculated n_c", result);
  ss->setObjectName("frmSS");
  found_sample_size_ = Edit(ss, "txtsn");
  (new QVBoxLayout(ss))->addWidget(found_sample_size_);
  rg->addWidget(ss, 0, 1);
  auto* xc = new QGroupBox("Value of x_c achieving criterion", result);
  xc->setObjectName("Frame1");
  found_cut_point_ = Edit(xc, "txtrecx");
  (new QVBoxLayout(xc))->addWidget(found_cut_point_);
  rg->addWidget(xc, 0, 2);
  rg->addWidget(Label(result, "                       n           reactor           Prob.", "Label1"), 1, 0, 1, 3);
  listing_ = new QPlainTextEdit(result);
  listing_->setObjectName("txtoutput");
  listing_->setReadOnly(true);
  listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listing_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  listing_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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
  fixed_population_size_ = Edit(mf, "txtPNf");
  mfl->addWidget(Labelled(mf, "N :", fixed_population_size_), 0, 1);
  mfl->addWidget(Radio(mf, fixed_type_, 0, "Type I", "opttype_2"), 1, 1);
  mfl->addWidget(Radio(mf, fixed_type_, 1, "Type II", "opttype_3"), 2, 1);
  fg->addWidget(mf, 1, 0);
  auto* pfix = new QGroupBox("Parameters", fixed);
  pfix->setObjectName("frmempty_1");
  auto* pfv = new QVBoxLayout(pfix);
  fixed_design_prevalence_ = Edit(pfix, "txtpi0f");
  fixed_sample_size_ = Edit(pfix, "txtsnf");
  fixed_p1_ = Edit(pfix, "txtpr_2");
  pfv->addWidget(Labelled(pfix, "prev0 :", fixed_design_prevalence_));
  pfv->addWidget(Labelled(pfix, " n   :", fixed_sample_size_));
  pfv->addWidget(Labelled(pfix, " p1  :", fixed_p1_));
  fg->addWidget(pfix, 1, 1);
  auto* of = new QGroupBox("Output", fixed);
  of->setObjectName("frmoutputf");
  auto* ofv = new QVBoxLayout(of);
  fixed_probability_ = Edit(of, "txtpr_3");
  fixed_reactors_ = Edit(of, "txtrecxf");
  ofv->addWidget(Labelled(of, "  p2 :", fixed_probability_));
  ofv->addWidget(Labelled(of, "Reactor :", fixed_reactors_));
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
  data_monte_carlo_size_ = Edit(extra, "txtMCx");
  monte_carlo_size_ = Edit(extra, "txtMC");
  burn_in_ = Edit(extra, "txtbn");
  max_population_size_ = Edit(extra, "txtMaxPN");
  max_sample_size_ = Edit(extra, "txtMaxsn");
  ev->addWidget(Labelled(
      extra, "Monto Carlo Size for hypergeometric and binomial Cases (generate data) :", data_monte_carlo_size_));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial and normal Case :", monte_carlo_size_));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", burn_in_));
  ev->addWidget(Labelled(extra, "Max no. Population Size :", max_population_size_));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", max_sample_size_));
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  // "Graph"
  auto* graph = new QWidget(tabs_);
  picture_label_ = new QLabel(graph);
  picture_label_->setObjectName("Pic1");
  (new QVBoxLayout(graph))->addWidget(picture_label_);
  tabs_->addTab(graph, "Graph");
  picture_ = std::make_unique<Picture>(picture_label_);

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
  connect(help_, &QPushButton::clicked, this, [this] { frontends::ShowHelp(services_.ui, frontends::kKorvex); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  form_.Activate();
  Push();
}

void SampleSizeWindow::Pull() {
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.method_option = method_->checkedId();
  form_.type_option = type_->checkedId();
  form_.priors_as_before_option = priors_as_before_->checkedId();
  form_.fixed_method_option = fixed_method_->checkedId();
  form_.fixed_type_option = fixed_type_->checkedId();
  form_.approximate = approximate_->isChecked();
  for (auto [e, f] : {std::pair{population_size_, &form_.population_size},
                      {design_prevalence_, &form_.design_prevalence},
                      {found_sample_size_, &form_.found_sample_size},
                      {found_cut_point_, &form_.found_cut_point},
                      {fixed_population_size_, &form_.fixed_population_size},
                      {fixed_design_prevalence_, &form_.fixed_design_prevalence},
                      {fixed_sample_size_, &form_.fixed_sample_size},
                      {fixed_reactors_, &form_.fixed_reactors},
                      {data_monte_carlo_size_, &form_.data_monte_carlo_size},
                      {monte_carlo_size_, &form_.monte_carlo_size},
                      {burn_in_, &form_.burn_in},
                      {max_population_size_, &form_.max_population_size},
                      {max_sample_size_, &form_.max_sample_size},
                      {p1_, &form_.p1},
                      {p2_, &form_.p2},
                      {fixed_p1_, &form_.fixed_p1},
                      {fixed_probability_, &form_.fixed_probability}})
    Take(e, *f);
}

void SampleSizeWindow::Push() {
  const QSignalBlocker block_tabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.method_option);
  Check(type_, form_.type_option);
  Check(priors_as_before_, form_.priors_as_before_option);
  Check(fixed_method_, form_.fixed_method_option);
  Check(fixed_type_, form_.fixed_type_option);
  approximate_->setChecked(form_.approximate);
  for (auto [e, f] : {std::pair{population_size_, &form_.population_size},
                      {design_prevalence_, &form_.design_prevalence},
                      {found_sample_size_, &form_.found_sample_size},
                      {found_cut_point_, &form_.found_cut_point},
                      {fixed_population_size_, &form_.fixed_population_size},
                      {fixed_design_prevalence_, &form_.fixed_design_prevalence},
                      {fixed_sample_size_, &form_.fixed_sample_size},
                      {fixed_reactors_, &form_.fixed_reactors},
                      {data_monte_carlo_size_, &form_.data_monte_carlo_size},
                      {monte_carlo_size_, &form_.monte_carlo_size},
                      {burn_in_, &form_.burn_in},
                      {max_population_size_, &form_.max_population_size},
                      {max_sample_size_, &form_.max_sample_size},
                      {p1_, &form_.p1},
                      {p2_, &form_.p2},
                      {fixed_p1_, &form_.fixed_p1},
                      {fixed_probability_, &form_.fixed_probability}})
    Show(e, *f);
  if (shown_listing_ != form_.listing.text) {
    shown_listing_ = form_.listing.text;
    listing_->setPlainText(Q(shown_listing_));
  }
  tabs_->setCurrentIndex(form_.tab);
  set_priors_->setEnabled(form_.set_priors_enabled);
  calculate_fixed_->setEnabled(form_.calculate_fixed_enabled);
  exit_->setEnabled(form_.exit_enabled);
  help_->setEnabled(form_.help_enabled);
}

void SampleSizeWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!leaving_) {
    leaving_ = true;
    if (navigation_.start) navigation_.start();
  }
}

// ---- program ----------------------------------------------------------------

KorvexProgram::KorvexProgram(Services services) : services_(std::move(services)) {}

KorvexProgram::~KorvexProgram() { delete current_; }

void KorvexProgram::Replace(QWidget* next) {
  QWidget* previous = current_;
  current_ = next;
  next->setAttribute(Qt::WA_DeleteOnClose, false);
  next->show();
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
  Replace(new HerdPosteriorWindow(services_, Navigation{{}, {}, [this] { ShowStart(); }, {}}));
}

void KorvexProgram::ShowSampleSize() {
  Replace(new SampleSizeWindow(services_, Navigation{{}, {}, [this] { ShowStart(); }, {}}));
}

void KorvexProgram::Exit() {
  if (current_) current_->hide();
  QApplication::quit();
}

}  // namespace korvex
