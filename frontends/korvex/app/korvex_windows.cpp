/*
 * Builds Korvex's start form and its two working forms as Qt widgets over the GUI-free form state,
 * and the program object that shows one of them at a time. Each working form binds its text boxes
 * to fields of its form state and keeps the remaining controls in member pointers. PullOthers
 * copies those controls into the state and PushOthers shows the state again, and every signal
 * handler runs the state's own handler inside Handle. Windows move between each other only through
 * Navigation callbacks, which KorvexProgram fills so that each switch goes through Replace.
 */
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

#include <utility>

#include "frontends/front_end_ui.h"
#include "frontends/plot_image.h"

namespace korvex {

namespace {

// Passes the explicit length, so the view need not be null-terminated.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QLineEdit* Edit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

// The object name is set only when one is given; unnamed labels keep Qt's empty default name.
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

// The id given here is what the group's checkedId returns and what idClicked passes to the
// handlers, so it must match the option values the form state uses.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const QString& text, const QString& name) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(name);
  group->addButton(r, id);
  return r;
}

// For example, Indexed("txtper", 2) gives "txtper_2".
QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

// A radio group's checked id, or -1.
void Check(QButtonGroup* group, int id) {
  // An exclusive group will not let its checked button be unchecked, so exclusivity is switched
  // off while every button is cleared and then switched back on.
  if (id < 0) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
  } else if (QAbstractButton* b = group->button(id)) {
    b->setChecked(true);
  }
}

// The captions of one prior row: the titles of its two frames and the labels of its percent box
// and its two shape parameters.
struct RowTexts {
  const char* statement_frame;
  const char* prior_frame;
  const char* percent_sure_label;
  const char* shape_a_label;
  const char* shape_b_label;
};

// Binds a text box to its field of the form state (FormWindow::Bind).
using Binder = std::function<QLineEdit*(QLineEdit*, TextField&)>;

// The statement frame of a row on the priors tab.
QGroupBox* StatementFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRow& row, PriorRowControls& c,
                          const Binder& bind) {
  // The relation combo's item order is part of the state: index 0 is "greater than" and 1 is "less
  // than". TakeRow stores the current index, and ShowRow restores it.
  auto* box = new QGroupBox(t.statement_frame, parent);
  box->setObjectName(Indexed("frmp1", i));
  auto* g = new QHBoxLayout(box);
  QLineEdit* percent_sure = bind(Edit(box, Indexed("txtper", i)), row.percent_sure);
  c.relation = new QComboBox(box);
  c.relation->setObjectName(Indexed("cboper", i));
  c.relation->addItems({"greater than", "less than"});
  // The singleton entry is added only as index 2, so a relation value of 2 has meaning only on
  // rows built with singleton set.
  if (singleton) c.relation->addItem("singleton");
  QLineEdit* percentile = bind(Edit(box, Indexed("txtp1", i)), row.percentile);
  QLineEdit* mode = bind(Edit(box, Indexed("txtmode", i)), row.mode);
  g->addWidget(percent_sure);
  g->addWidget(Label(box, t.percent_sure_label, Indexed("lblper1", i)));
  g->addWidget(c.relation);
  g->addWidget(percentile);
  g->addWidget(Label(box, "and Mode at :", Indexed("lblper3", i)));
  g->addWidget(mode);
  return box;
}

// The parameter frame of a row on the input / options tab.
QGroupBox* PriorFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRow& row, PriorRowControls& c,
                      const Binder& bind) {
  auto* box = new QGroupBox(t.prior_frame, parent);
  box->setObjectName(Indexed("frmprior", i));
  auto* g = new QGridLayout(box);
  // Density index 0 is Beta, and only singleton rows get index 1, Singleton.
  c.density = new QComboBox(box);
  c.density->setObjectName(Indexed("cboDensity", i));
  c.density->addItem("Beta");
  if (singleton) c.density->addItem("Singleton");
  QLineEdit* shape_a = bind(Edit(box, Indexed("txtpara1", i)), row.shape_a);
  QLineEdit* shape_b = bind(Edit(box, Indexed("txtpara2", i)), row.shape_b);
  // Only this label is kept in the row's controls, because ShowRow has to show or hide it. The
  // other labels in the frame never change.
  c.shape_b_label = Label(box, t.shape_b_label, Indexed("lblpara2", i));
  g->addWidget(Label(box, "Density:", Indexed("lbldensity", i)), 0, 0);
  g->addWidget(c.density, 0, 1);
  g->addWidget(Label(box, t.shape_a_label, Indexed("lblpara1", i)), 1, 0);
  g->addWidget(shape_a, 1, 1);
  g->addWidget(c.shape_b_label, 2, 0);
  g->addWidget(shape_b, 2, 1);
  return box;
}

// The parts of a prior row that are not text boxes.
void ShowRow(PriorRowControls& c, const PriorRow& r) {
  // Text boxes are not touched here; they are bound to their fields through bind. This covers only
  // the combo indexes and the visibility of the b label.
  c.relation->setCurrentIndex(r.relation);
  c.density->setCurrentIndex(r.density);
  c.shape_b_label->setVisible(r.shape_b_label_visible);
}

// The inverse of ShowRow for the two combos. Visibility of the b label is decided by the state and
// is never read back.
void TakeRow(const PriorRowControls& c, PriorRow& r) {
  r.relation = c.relation->currentIndex();
  r.density = c.density->currentIndex();
}

QWidget* Labelled(QWidget* parent, const QString& label, QWidget* field) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  // Zero margins keep the nested row from adding an extra inset inside its group box.
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(Label(w, label));
  h->addWidget(field);
  return w;
}

// Shown at the right end of the bottom button row of both working forms.
constexpr const char* kFooter = " Dedazav Urad Oreroze       Vandrel";

}  // namespace

// ---- start form -------------------------------------------------------------

StartWindow::StartWindow(Services& services, Navigation navigation, QWidget* parent)
    : QWidget(parent), services_(services), navigation_(std::move(navigation)) {
  // The buttons go in column 0 and their word-wrapped descriptions in column 1, with one grid row
  // per choice.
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
    // The captured index picks the Navigation callback. KorvexProgram::ShowStart fills all three
    // of these callbacks and leaves start empty, because start is not used here.
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (i == 0) navigation_.herd_posterior();
      if (i == 1) navigation_.sample_size();
      if (i == 2) navigation_.exit();
    });
  }
  // Placed on its own in grid row 3, under the three choices.
  QPushButton* help = Button(this, "Help", "cmdhelp");
  g->addWidget(help, 3, 0);
  connect(help, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kStartHelpTopic); });
}

// ---- herd-posterior form ----------------------------------------------------

HerdPosteriorWindow::HerdPosteriorWindow(Services& services, Navigation navigation, QWidget* parent)
    : FormWindow(parent), services_(services), navigation_(std::move(navigation)) {
  setObjectName("frmQX1");
  setWindowTitle("Vuvudedazidur1");
  auto* v = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  v->addWidget(tabs_);

  // Row i of these captions, of form_.rows and of rows_ are the same prior: 0 is sensitivity, 1
  // specificity and 2 prevalence.
  const RowTexts texts[] = {
      {"Prior Information For Sensitivity", "Prior for se", "% sure that se", "a_se :", "b_se :"},
      {"Prior Information For Specificity", "Prior for sp", "% sure that sp", "a_sp :", "b_sp :"},
      {"Prior Information For Prevalence", "Prior for prev", "% sure that prev", "a_prev :", "b_prev :"}};
  // Wraps the member Bind so that the free functions StatementFrame and PriorFrame can register
  // text boxes on this window.
  const Binder bind = [this](QLineEdit* edit, TextField& field) { return Bind(edit, field); };

  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  // Each row's statement frame here and its prior frame on the next tab fill the same rows_[i] and
  // form_.rows[i]. The relation combo comes from the first, and the density combo and b label from
  // the second. No row in this form offers singleton entries.
  for (int i = 0; i < 3; ++i) pv->addWidget(StatementFrame(priors, i, texts[i], false, form_.rows[i], rows_[i], bind));
  tabs_->addTab(priors, "Determine Priors");

  auto* options = new QWidget(tabs_);
  auto* og = new QGridLayout(options);
  for (int i = 0; i < 3; ++i)
    og->addWidget(PriorFrame(options, i, texts[i], false, form_.rows[i], rows_[i], bind), 0, i);
  auto* method_box = new QGroupBox("Method", options);
  method_box->setObjectName("frmmethod");
  auto* mv = new QVBoxLayout(method_box);
  // Id 0 is Hypergeometric and 1 is Binomial. PullOthers stores the checked id, or -1 when none is
  // checked, in form_.method_option.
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
  // results[0] is P(H_0|data) and results[1] the estimated prevalence. results[2] and results[3]
  // are the interval's two ends, shown under the row that holds the interval percent box.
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

  // Help and exit are separate from the calculation buttons, and the footer label closes the row.
  auto* buttons = new QHBoxLayout;
  set_priors_ = Button(this, "Set Priors", "cmdset");
  calculate_ = Button(this, "Calculate", "cmdcal");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  for (QPushButton* b : {set_priors_, calculate_, help_, exit_}) buttons->addWidget(b);
  buttons->addWidget(Label(this, kFooter, "lbllabel"));
  v->addLayout(buttons);

  // Every state handler runs inside Handle. Tab changes made by PushOthers are made with tab
  // signals blocked, so they do not call SelectTab again.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Handle([&] { form_.SelectTab(i); }); });
  connect(method_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectMethod(id); }); });
  connect(set_priors_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_); }); });
  connect(help_, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kHerdPosteriorHelpTopic); });
  // Closing the window, rather than calling the start callback directly, lets closeEvent do the
  // navigation for both this button and the title bar's close.
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  // The state is activated before the first Push, so the controls first show the activated state.
  form_.Activate();
  Push();
}

void HerdPosteriorWindow::PullOthers() {
  // Copies only the controls that are not bound text boxes. checkedId returns -1 when no radio
  // button is checked.
  for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
  form_.method_option = method_->checkedId();
}

void HerdPosteriorWindow::PushOthers() {
  // Blocks tab signals so that setting the current tab below does not emit currentChanged and run
  // SelectTab in the middle of a push.
  QSignalBlocker block_tabs(tabs_);
  for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
  Check(method_, form_.method_option);
  tabs_->setCurrentIndex(form_.tab);
  calculate_->setEnabled(form_.calculate_enabled);
  set_priors_->setEnabled(form_.set_priors_enabled);
  block_tabs.unblock();  // a tab the focus goes to runs the tab handler
  // std::exchange reads the field in error and clears it in the state, so focus moves to that
  // field once per reported error.
  FocusField(std::exchange(form_.field_in_error, nullptr));
}

void HerdPosteriorWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // leaving_ makes the start callback run at most once per window. An empty start callback is
  // skipped.
  if (!leaving_) {
    leaving_ = true;
    if (navigation_.start) navigation_.start();
  }
}

// ---- sample-size form -------------------------------------------------------

// The "Graph" tab's picture box: the curve picture, shown and saved.
class SampleSizeWindow::Picture : public CurvePicture {
 public:
  // Starts with a blank picture, so image() and Save have an image before the first Draw.
  explicit Picture(QLabel* label) : label_(label) { Clear(); }

  // Keeps the rendered image as well as showing it, so Save and picture() use exactly the image on
  // screen.
  void Draw(const frontends::SampleSizePlotData& data) override {
    image_ = frontends::PlotSampleSizeCurve(data);
    label_->setPixmap(QPixmap::fromImage(image_));
  }
  void Clear() override {
    // The blank scene has the curve's scale width and height, so the label's size is the same
    // before and after a curve is drawn.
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

// Defined here, where Picture is complete. The header only forward-declares it, and
// std::unique_ptr needs the complete type to delete it.
SampleSizeWindow::~SampleSizeWindow() = default;

const QImage& SampleSizeWindow::picture() const { return picture_->image(); }

SampleSizeWindow::SampleSizeWindow(Services& services, Navigation navigation, QWidget* parent)
    : FormWindow(parent), services_(services), navigation_(std::move(navigation)) {
  const Binder bind = [this](QLineEdit* edit, TextField& field) { return Bind(edit, field); };
  setObjectName("frmQX2");
  setWindowTitle("Vuvudedazidur2");
  auto* v = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  v->addWidget(tabs_);

  // Four rows: 0 is test sensitivity, 1 test specificity, 2 the true prevalence and 3 the prior
  // for prevalence.
  const RowTexts texts[] = {
      {"Prior Information For Test Sensitivity", "Prior For se", "% sure that se", "a_se :", "b_se :"},
      {"Prior Information For Test Specificity", "Prior For sp", "% sure that sp", "a_sp :", "b_sp :"},
      {"TRUE prevalence", "TRUE prevalence", "% sure that prev", "a_p :", "b_p :"},
      {"Prior For prev", "Prior for prev", "% sure that prev", "a_prev :", "b_prev :"}};

  // "Priors"
  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  // Only row 2, the true prevalence, gets the singleton entries in its relation and density
  // combos.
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
  // Sized so that the kNotSatisfied text fits in the found sample size box.
  frontends::FitWidth(found_sample_size, kNotSatisfied);
  (new QVBoxLayout(ss))->addWidget(found_sample_size);
  rg->addWidget(ss, 0, 1);
  auto* xc = new QGroupBox("Value of x_c achieving criterion", result);
  xc->setObjectName("Frame1");
  QLineEdit* found_cut_point = Bind(Edit(xc, "txtrecx"), form_.found_cut_point);
  (new QVBoxLayout(xc))->addWidget(found_cut_point);
  rg->addWidget(xc, 0, 2);
  // The header's spacing lines up with the listing's columns, which is why the listing uses a
  // fixed-width font.
  rg->addWidget(Label(result, "                       n           reactor           Prob.", "Label1"), 1, 0, 1, 3);
  listing_ = new QPlainTextEdit(result);
  listing_->setObjectName("txtoutput");
  listing_->setReadOnly(true);
  // Read-only, but the records can be selected and copied (Ctrl+C or the context menu).
  listing_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
  // Id 0 is Yes and id 1 is No.
  priors_as_before_ = new QButtonGroup(this);
  pfl->addWidget(Label(pf, "Priors :   As before", "lblpriorf"));
  pfl->addWidget(Radio(pf, priors_as_before_, 0, "Yes", "optpriorf_0"));
  pfl->addWidget(Radio(pf, priors_as_before_, 1, "No", "optpriorf_1"));
  fg->addWidget(pf, 0, 0, 1, 2);
  auto* mf = new QGroupBox("Method", fixed);
  mf->setObjectName("frmmethod_1");
  auto* mfl = new QGridLayout(mf);
  // The Fixed n method group has only ids 0 and 1. There is no normal approximation here.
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
  // Created once the label exists. Calculate draws the curve into it through the CurvePicture
  // interface.
  picture_ = std::make_unique<Picture>(picture_label_);
  // Saves the image currently shown, whether a drawn curve or the blank one, using kPictureFile.
  frontends::AddSavePicture(this, picture_label_,
                            [this] { frontends::SavePictureChosenByUser(services_, picture_->image(), kPictureFile); });

  auto* buttons = new QHBoxLayout;
  set_priors_ = Button(this, "Set Priors", "cmdset");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  // Calculate is not in this row; it sits on the Result tab, and Calculate for fixed n sits on the
  // Fixed n tab.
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
  // activated is emitted only when the user picks an item, not when ShowRow sets the index during
  // a push, so pushing the state does not call SelectTrueDensity.
  connect(rows_[2].density, &QComboBox::activated, this,
          [this](int i) { Handle([&] { form_.SelectTrueDensity(i); }); });
  connect(set_priors_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
  // The picture is passed so that Calculate can draw the curve or clear it.
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_, *picture_); }); });
  connect(calculate_fixed_, &QPushButton::clicked, this, [this] { Handle([&] { form_.CalculateFixed(services_); }); });
  connect(help_, &QPushButton::clicked, this,
          [this] { frontends::ShowHelp(services_.ui, services_.program, kSampleSizeHelpTopic); });
  connect(exit_, &QPushButton::clicked, this, [this] { close(); });

  form_.Activate();
  Push();
}

void SampleSizeWindow::PullOthers() {
  // Each option group's checked id, or -1 when none is checked, is copied into its state field.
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
  // The listing is replaced only when its text has changed. Calling setPlainText on every push
  // would drop the user's selection and scroll position.
  if (shown_listing_ != form_.listing.text) {
    shown_listing_ = form_.listing.text;
    listing_->setPlainText(Q(shown_listing_));
  }
  // Tab signals are still blocked here, so selecting the state's tab does not re-enter SelectTab.
  tabs_->setCurrentIndex(form_.tab);
  set_priors_->setEnabled(form_.set_priors_enabled);
  calculate_fixed_->setEnabled(form_.calculate_fixed_enabled);
  exit_->setEnabled(form_.exit_enabled);
  help_->setEnabled(form_.help_enabled);
  block_tabs.unblock();  // a tab the focus goes to runs the tab handler
  FocusField(std::exchange(form_.field_in_error, nullptr));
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

// Only the current window is deleted here. Earlier windows were handed to deleteLater in Replace.
KorvexProgram::~KorvexProgram() { delete current_; }

// The next window is shown before the previous one is hidden, so a window is visible throughout
// the switch.
void KorvexProgram::Replace(QWidget* next) {
  QWidget* previous = current_;
  current_ = next;
  // With delete-on-close off, closing a window only hides it, so current_ never points to a
  // deleted window. Windows are freed only by deleteLater or the destructor.
  next->setAttribute(Qt::WA_DeleteOnClose, false);
  next->show();
  if (previous) {
    previous->hide();
    // Replace is usually reached from inside the previous window's own handler, through closeEvent
    // and the start callback. Deleting it at once would destroy the object whose code is still
    // running, so deletion waits for the event loop.
    previous->deleteLater();
  }
}

void KorvexProgram::ShowStart() {
  // Navigation's members are, in order, herd_posterior, sample_size, start and exit.
  Replace(new StartWindow(
      services_, Navigation{[this] { ShowHerdPosterior(); }, [this] { ShowSampleSize(); }, {}, [this] { Exit(); }}));
}

void KorvexProgram::ShowHerdPosterior() {
  // A working form gets only the start callback, which its closeEvent calls.
  Replace(new HerdPosteriorWindow(services_, Navigation{{}, {}, [this] { ShowStart(); }, {}}));
}

void KorvexProgram::ShowSampleSize() {
  Replace(new SampleSizeWindow(services_, Navigation{{}, {}, [this] { ShowStart(); }, {}}));
}

void KorvexProgram::Exit() {
  // The current window is hidden before the event loop is told to quit; it is deleted later by the
  // destructor.
  if (current_) current_->hide();
  QApplication::quit();
}

}  // namespace korvex
