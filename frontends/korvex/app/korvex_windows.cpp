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
  const char* per_label;
  const char* para1_label;
  const char* para2_label;
};

// The statement frame of a row on the priors tab.
QGroupBox* StatementFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRowControls& c) {
  auto* box = new QGroupBox(t.statement_frame, parent);
  box->setObjectName(Indexed("frmp1", i));
  auto* g = new QHBoxLayout(box);
  c.per = Edit(box, Indexed("txtper", i));
  c.relation = new QComboBox(box);
  c.relation->setObjectName(Indexed("cboper", i));
  c.relation->addItems({"greater than", "less than"});
  if (singleton) c.relation->addItem("singleton");
  c.p1 = Edit(box, Indexed("txtp1", i));
  c.mode = Edit(box, Indexed("txtmode", i));
  g->addWidget(c.per);
  g->addWidget(Label(box, t.per_label, Indexed("lblper1", i)));
  g->addWidget(c.relation);
  g->addWidget(c.p1);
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
  c.para1 = Edit(box, Indexed("txtpara1", i));
  c.para2 = Edit(box, Indexed("txtpara2", i));
  c.para2_label = Label(box, t.para2_label, Indexed("lblpara2", i));
  g->addWidget(Label(box, "Density:", Indexed("lbldensity", i)), 0, 0);
  g->addWidget(c.density, 0, 1);
  g->addWidget(Label(box, t.para1_label, Indexed("lblpara1", i)), 1, 0);
  g->addWidget(c.para1, 1, 1);
  g->addWidget(c.para2_label, 2, 0);
  g->addWidget(c.para2, 2, 1);
  return box;
}

void ShowRow(PriorRowControls& c, const PriorRow& r) {
  Show(c.per, r.per);
  c.relation->setCurrentIndex(r.relation);
  Show(c.p1, r.p1);
  Show(c.mode, r.mode);
  c.density->setCurrentIndex(r.density);
  Show(c.para1, r.para1);
  Show(c.para2, r.para2);
  c.para2_label->setVisible(r.para2_label_visible);
}

void TakeRow(PriorRowControls& c, PriorRow& r) {
  Take(c.per, r.per);
  r.relation = c.relation->currentIndex();
  Take(c.p1, r.p1);
  Take(c.mode, r.mode);
  r.density = c.density->currentIndex();
  Take(c.para1, r.para1);
  Take(c.para2, r.para2);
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
  pn_ = Edit(method_box, "txtPN");
  mv->addWidget(Labelled(method_box, "N :", pn_));
  og->addWidget(method_box, 1, 0);
  auto* data_box = new QGroupBox(options);
  data_box->setObjectName("frmempty");
  auto* dv = new QVBoxLayout(data_box);
  x_ = Edit(data_box, "txtx");
  sn_ = Edit(data_box, "txtsn");
  pi0_ = Edit(data_box, "txtpi0");
  dv->addWidget(Labelled(data_box, "no. reactors :", x_));
  dv->addWidget(Labelled(data_box, "Sample Size :", sn_));
  dv->addWidget(Labelled(data_box, "prev0 :", pi0_));
  og->addWidget(data_box, 1, 1);
  auto* out_box = new QGroupBox("Output for prev", options);
  out_box->setObjectName("frmoutput");
  auto* ov = new QGridLayout(out_box);
  ci_ = Edit(out_box, "txtCI");
  for (int i = 0; i < 4; ++i) {
    out_[i] = Edit(out_box, Indexed("txtout", i));
    out_[i]->setReadOnly(true);
  }
  ov->addWidget(Label(out_box, "P(H_0|data) :", "lblout_0"), 0, 0);
  ov->addWidget(out_[0], 0, 1, 1, 3);
  ov->addWidget(Label(out_box, "Est. prev :", "lblout_1"), 1, 0);
  ov->addWidget(out_[1], 1, 1, 1, 3);
  ov->addWidget(ci_, 2, 0);
  ov->addWidget(Label(out_box, "% C.I. :", "lblout_2"), 2, 1);
  ov->addWidget(out_[2], 3, 0);
  ov->addWidget(Label(out_box, "and", "lblout_3"), 3, 1);
  ov->addWidget(out_[3], 3, 2);
  og->addWidget(out_box, 1, 2);
  tabs_->addTab(options, "Options and Output");

  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  max_pn_ = Edit(extra, "txtMaxPN");
  max_sn_ = Edit(extra, "txtMaxsn");
  mc_ = Edit(extra, "txtMC");
  bn_ = Edit(extra, "txtbn");
  ev->addWidget(Labelled(extra, "Max no. Population Size :", max_pn_));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", max_sn_));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial Case :", mc_));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", bn_));
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  auto* buttons = new QHBoxLayout;
  set_ = Button(this, "Set Priors", "cmdset");
  calculate_ = Button(this, "Calculate", "cmdcal");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  for (QPushButton* b : {set_, calculate_, help_, exit_}) buttons->addWidget(b);
  buttons->addWidget(Label(this, kFooter, "lbllabel"));
  v->addLayout(buttons);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Handle([&] { form_.SelectTab(i); }); });
  connect(method_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectMethod(id); }); });
  connect(set_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_); }); });
  connect(help_, &QPushButton::clicked, this, [this] { frontends::ShowHelp(services_.ui, frontends::kKorvex); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  form_.Activate();
  Push();
}

void HerdPosteriorWindow::Pull() {
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.method_option = method_->checkedId();
  for (auto [e, f] : {std::pair{pn_, &form_.pn},
                      {x_, &form_.x},
                      {sn_, &form_.sn},
                      {pi0_, &form_.pi0},
                      {ci_, &form_.ci},
                      {max_pn_, &form_.max_pn},
                      {max_sn_, &form_.max_sn},
                      {mc_, &form_.mc},
                      {bn_, &form_.bn}})
    Take(e, *f);
  for (std::size_t i = 0; i < out_.size(); ++i) Take(out_[i], form_.out[i]);
}

void HerdPosteriorWindow::Push() {
  const QSignalBlocker block_tabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.method_option);
  for (auto [e, f] : {std::pair{pn_, &form_.pn},
                      {x_, &form_.x},
                      {sn_, &form_.sn},
                      {pi0_, &form_.pi0},
                      {ci_, &form_.ci},
                      {max_pn_, &form_.max_pn},
                      {max_sn_, &form_.max_sn},
                      {mc_, &form_.mc},
                      {bn_, &form_.bn}})
    Show(e, *f);
  for (std::size_t i = 0; i < out_.size(); ++i) Show(out_[i], form_.out[i]);
  tabs_->setCurrentIndex(form_.tab);
  calculate_->setEnabled(form_.calculate_enabled);
  set_->setEnabled(form_.set_priors_enabled);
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
  pn_ = Edit(method_box, "txtPN");
  mg->addWidget(Labelled(method_box, "N :", pn_), 0, 1);
  mg->addWidget(Radio(method_box, type_, 0, "Type I", "opttype_0"), 1, 1);
  mg->addWidget(Radio(method_box, type_, 1, "Type II", "opttype_1"), 2, 1);
  ig->addWidget(method_box, 1, 0, 1, 2);
  auto* params = new QGroupBox("Parameters", input);
  params->setObjectName("frmempty_0");
  auto* pg = new QVBoxLayout(params);
  pi0_ = Edit(params, "txtpi0");
  pr_[0] = Edit(params, "txtpr_0");
  pr_[1] = Edit(params, "txtpr_1");
  pg->addWidget(Labelled(params, "prev0 :", pi0_));
  pg->addWidget(Labelled(params, "  p1 :", pr_[0]));
  pg->addWidget(Labelled(params, " p2  :", pr_[1]));
  ig->addWidget(params, 1, 2, 1, 2);
  tabs_->addTab(input, "Input");

  // "Result"
  auto* result = new QWidget(tabs_);
  auto* rg = new QGridLayout(result);
  calculate_ = Button(result, "Calculate", "cmdcal");
  rg->addWidget(calculate_, 0, 0);
  auto* ss = new QGroupBox("Calculated n_c", result);
  ss->setObjectName("frmSS");
  sn_ = Edit(ss, "txtsn");
  (new QVBoxLayout(ss))->addWidget(sn_);
  rg->addWidget(ss, 0, 1);
  auto* xc = new QGroupBox("Value of x_c achieving criterion", result);
  xc->setObjectName("Frame1");
  recx_ = Edit(xc, "txtrecx");
  (new QVBoxLayout(xc))->addWidget(recx_);
  rg->addWidget(xc, 0, 2);
  rg->addWidget(Label(result, "                       n           reactor           Prob.", "Label1"), 1, 0, 1, 3);
  output_ = new QPlainTextEdit(result);
  output_->setObjectName("txtoutput");
  output_->setReadOnly(true);
  output_->setLineWrapMode(QPlainTextEdit::NoWrap);
  output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  rg->addWidget(output_, 2, 0, 1, 3);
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
  pnf_ = Edit(mf, "txtPNf");
  mfl->addWidget(Labelled(mf, "N :", pnf_), 0, 1);
  mfl->addWidget(Radio(mf, fixed_type_, 0, "Type I", "opttype_2"), 1, 1);
  mfl->addWidget(Radio(mf, fixed_type_, 1, "Type II", "opttype_3"), 2, 1);
  fg->addWidget(mf, 1, 0);
  auto* pfix = new QGroupBox("Parameters", fixed);
  pfix->setObjectName("frmempty_1");
  auto* pfv = new QVBoxLayout(pfix);
  pi0f_ = Edit(pfix, "txtpi0f");
  snf_ = Edit(pfix, "txtsnf");
  pr_[2] = Edit(pfix, "txtpr_2");
  pfv->addWidget(Labelled(pfix, "prev0 :", pi0f_));
  pfv->addWidget(Labelled(pfix, " n   :", snf_));
  pfv->addWidget(Labelled(pfix, " p1  :", pr_[2]));
  fg->addWidget(pfix, 1, 1);
  auto* of = new QGroupBox("Output", fixed);
  of->setObjectName("frmoutputf");
  auto* ofv = new QVBoxLayout(of);
  pr_[3] = Edit(of, "txtpr_3");
  recxf_ = Edit(of, "txtrecxf");
  ofv->addWidget(Labelled(of, "  p2 :", pr_[3]));
  ofv->addWidget(Labelled(of, "Reactor :", recxf_));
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
  mcx_ = Edit(extra, "txtMCx");
  mc_ = Edit(extra, "txtMC");
  bn_ = Edit(extra, "txtbn");
  max_pn_ = Edit(extra, "txtMaxPN");
  max_sn_ = Edit(extra, "txtMaxsn");
  ev->addWidget(Labelled(extra, "Monto Carlo Size for hypergeometric and binomial Cases (generate data) :", mcx_));
  ev->addWidget(Labelled(extra, "Monto Carlo Size for binomial and normal Case :", mc_));
  ev->addWidget(Labelled(extra, "Burn-in Size for binomial Case :", bn_));
  ev->addWidget(Labelled(extra, "Max no. Population Size :", max_pn_));
  ev->addWidget(Labelled(extra, "Max no. Sample Size :", max_sn_));
  ev->addStretch();
  tabs_->addTab(extra, "Extra Options");

  // "Graph"
  auto* graph = new QWidget(tabs_);
  pic_ = new QLabel(graph);
  pic_->setObjectName("Pic1");
  (new QVBoxLayout(graph))->addWidget(pic_);
  tabs_->addTab(graph, "Graph");
  picture_ = std::make_unique<Picture>(pic_);

  auto* buttons = new QHBoxLayout;
  set_ = Button(this, "Set Priors", "cmdset");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  for (QPushButton* b : {set_, help_, exit_}) buttons->addWidget(b);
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
  connect(set_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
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
  for (auto [e, f] : {std::pair{pn_, &form_.pn},
                      {pi0_, &form_.pi0},
                      {sn_, &form_.sn},
                      {recx_, &form_.recx},
                      {pnf_, &form_.pnf},
                      {pi0f_, &form_.pi0f},
                      {snf_, &form_.snf},
                      {recxf_, &form_.recxf},
                      {mcx_, &form_.mcx},
                      {mc_, &form_.mc},
                      {bn_, &form_.bn},
                      {max_pn_, &form_.max_pn},
                      {max_sn_, &form_.max_sn}})
    Take(e, *f);
  for (std::size_t i = 0; i < pr_.size(); ++i) Take(pr_[i], form_.pr[i]);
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
  for (auto [e, f] : {std::pair{pn_, &form_.pn},
                      {pi0_, &form_.pi0},
                      {sn_, &form_.sn},
                      {recx_, &form_.recx},
                      {pnf_, &form_.pnf},
                      {pi0f_, &form_.pi0f},
                      {snf_, &form_.snf},
                      {recxf_, &form_.recxf},
                      {mcx_, &form_.mcx},
                      {mc_, &form_.mc},
                      {bn_, &form_.bn},
                      {max_pn_, &form_.max_pn},
                      {max_sn_, &form_.max_sn}})
    Show(e, *f);
  for (std::size_t i = 0; i < pr_.size(); ++i) Show(pr_[i], form_.pr[i]);
  if (shown_output_ != form_.output.text) {
    shown_output_ = form_.output.text;
    output_->setPlainText(Q(shown_output_));
  }
  tabs_->setCurrentIndex(form_.tab);
  set_->setEnabled(form_.set_priors_enabled);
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
