/*
 * Builds the sample-size form's six tabs (priors, input, result, fixed n, extra options and graph)
 * over form_, on top of WorkingFormWindow, which holds the tab widget, services and form. Text
 * boxes are bound to their fields through Bind or the binder from BindField, and the option groups
 * and check box are copied to and from the state by PullOptions and PushOptions. Every signal
 * handler runs through Handle, and AfterHandler then tells the form that its inputs changed,
 * passing the curve picture. Start is called last, once every control exists, with the bottom
 * buttons and the help topic.
 */
#include "sample_size_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "curve_picture_label.h"
#include "frontends/front_end_ui.h"
#include "frontends/plot_image.h"
#include "platform/ui/list_font.h"

namespace korvex {

namespace {

// The "Method" frame of the "Input" tab (the search, which also offers the
// normal approximation) or of the "Fixed n" tab: the methods, N and the type
// of the criterion. The option groups belong to `owner`.
QGroupBox* MethodFrame(QWidget* parent, QObject* owner, bool fixed, TextField& populationSize, const Binder& bind,
                       QButtonGroup*& method, QButtonGroup*& type) {
  // For example, with fixed set the frame is "frmmethod_1", with radios "optmethodf_0" and
  // "optmethodf_1" and type radios "opttype_2" and "opttype_3". Without it the frame is
  // "frmmethod_0", with "optmethod_0" to "optmethod_2" and "opttype_0" and "opttype_1".
  auto* box = new QGroupBox("Method", parent);
  box->setObjectName(Indexed("frmmethod", fixed ? 1 : 0));
  auto* grid = new QGridLayout(box);
  // The groups are given owner as their QObject parent, so they live as long as that object. They
  // are handed back through the reference parameters.
  method = new QButtonGroup(owner);
  type = new QButtonGroup(owner);
  const char* methodName = fixed ? "optmethodf" : "optmethod";
  grid->addWidget(Radio(box, method, 0, "Hypergeometric", Indexed(methodName, 0)), 0, 0);
  grid->addWidget(Radio(box, method, 1, "Binomial", Indexed(methodName, 1)), 1, 0);
  // Method id 2, the normal approximation, exists only in the search frame.
  if (!fixed) grid->addWidget(Radio(box, method, 2, "Normal Approx.", Indexed(methodName, 2)), 2, 0);
  QLineEdit* populationSizeEdit = bind(Edit(box, fixed ? "txtPNf" : "txtPN"), populationSize);
  grid->addWidget(Labelled(box, populationSize, populationSizeEdit), 0, 1);
  // Keeps the type radios' names distinct between the two frames: 0 and 1 in the search frame, 2
  // and 3 in the fixed one.
  const int firstType = fixed ? 2 : 0;
  grid->addWidget(Radio(box, type, 0, "Type I", Indexed("opttype", firstType)), 1, 1);
  grid->addWidget(Radio(box, type, 1, "Type II", Indexed("opttype", firstType + 1)), 2, 1);
  return box;
}

}  // namespace

SampleSizeWindow::~SampleSizeWindow() = default;

// Forwards to the picture object, so the image returned is the one last drawn or cleared.
const QImage& SampleSizeWindow::Picture() const { return picture_->Image(); }

SampleSizeWindow::SampleSizeWindow(Services& services, Navigation navigation, SharedPriors* shared, QWidget* parent)
    : WorkingFormWindow(services, std::move(navigation), shared, parent, "frmQX2", "Vuvudedazidur2") {
  const Binder bind = BindField();

  // Looks up row i's captions for the sample-size form, so both tabs' frames use the same texts.
  const auto specs = [](int i) -> const PriorRowSpecs& { return RowSpecs(PriorForm::SampleSize, i); };

  // "Priors"
  auto* priors = new QWidget(tabs_);
  auto* pv = new QVBoxLayout(priors);
  // Only row 2, the true prevalence, offers singleton entries in its relation and density combos.
  for (int i = 0; i < 4; ++i) pv->addWidget(StatementFrame(priors, i, specs(i), i == 2, form_.rows[i], rows_[i], bind));
  tabs_->addTab(priors, "Priors");

  // "Input"
  auto* input = new QWidget(tabs_);
  auto* ig = new QGridLayout(input);
  for (int i = 0; i < 4; ++i)
    ig->addWidget(PriorFrame(input, i, specs(i), i == 2, form_.rows[i], rows_[i], bind), 0, i);
  // MethodFrame fills method_ and type_ through its reference parameters.
  ig->addWidget(MethodFrame(input, this, false, form_.populationSize, bind, method_, type_), 1, 0, 1, 2);
  auto* params = new QGroupBox("Parameters", input);
  params->setObjectName("frmempty_0");
  auto* pg = new QVBoxLayout(params);
  // Each entry pairs a text box's object name with the state field it is bound to.
  AddFieldColumn(params, pg, {{"txtpi0", form_.designPrevalence}, {"txtpr_0", form_.p1}, {"txtpr_1", form_.p2}}, bind);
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
  platform::ui::FitWidth(foundSampleSize, kNotSatisfied);
  (new QVBoxLayout(ss))->addWidget(foundSampleSize);
  rg->addWidget(ss, 0, 1);
  auto* xc = new QGroupBox("Value of x_c achieving criterion", result);
  xc->setObjectName("Frame1");
  QLineEdit* foundCutPoint = Bind(Edit(xc, "txtrecx"), form_.foundCutPoint);
  auto* xcLayout = new QVBoxLayout(xc);
  xcLayout->addWidget(foundCutPoint);
  // Starts with no text. PushOptions sets the note and shows the label only when the note is not
  // empty.
  cutPointNote_ = Label(xc, QString(), "lblxcnote");
  cutPointNote_->setWordWrap(true);
  xcLayout->addWidget(cutPointNote_);
  rg->addWidget(xc, 0, 2);
  rg->addWidget(Label(result, "                       n           reactor           Prob.", "Label1"), 1, 0, 1, 3);
  listing_ = new QPlainTextEdit(result);
  listing_->setObjectName("txtoutput");
  listing_->setReadOnly(true);
  // Read-only, but the records can be selected and copied (Ctrl+C or the context menu).
  listing_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  listing_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listing_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A fixed-width font keeps the listing's columns under the header label above it.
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
  // The fixed frame has no normal-approximation method and fills fixedMethod_ and fixedType_.
  fg->addWidget(MethodFrame(fixed, this, true, form_.fixedPopulationSize, bind, fixedMethod_, fixedType_), 1, 0);
  auto* pfix = new QGroupBox("Parameters", fixed);
  pfix->setObjectName("frmempty_1");
  auto* pfv = new QVBoxLayout(pfix);
  AddFieldColumn(
      pfix, pfv,
      {{"txtpi0f", form_.fixedDesignPrevalence}, {"txtsnf", form_.fixedSampleSize}, {"txtpr_2", form_.fixedP1}}, bind);
  fg->addWidget(pfix, 1, 1);
  auto* of = new QGroupBox("Output", fixed);
  of->setObjectName("frmoutputf");
  auto* ofv = new QVBoxLayout(of);
  // The fixed-sample result's labels (results, not inputs: no description).
  ofv->addWidget(frontends::LabelledRow(of, "  p2 :", Bind(Edit(of, "txtpr_3"), form_.fixedProbability)));
  ofv->addWidget(frontends::LabelledRow(of, "Reactor :", Bind(Edit(of, "txtrecxf"), form_.fixedReactors)));
  fg->addWidget(of, 2, 0);
  // Enabled or disabled from form_.calculateFixedEnabled, set up with the other buttons below.
  calculateFixed_ = Button(fixed, "Calculate", "cmdcalf");
  fg->addWidget(calculateFixed_, 2, 1);
  tabs_->addTab(fixed, "Fixed n");

  // "Extra Options"
  auto* extra = new QWidget(tabs_);
  auto* ev = new QVBoxLayout(extra);
  approximate_ = new QCheckBox("Approximate Method", extra);
  approximate_->setObjectName("chkapp");
  ev->addWidget(approximate_);
  AddFieldColumn(extra, ev,
                 {{"txtMCx", form_.dataMonteCarloSize},
                  {"txtMC", form_.monteCarloSize},
                  {"txtbn", form_.burnIn},
                  {"txtMaxPN", form_.maxPopulationSize},
                  {"txtMaxsn", form_.maxSampleSize}},
                 bind);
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

  setPriors_ = Button(this, "Set Priors", "cmdset");
  help_ = Button(this, "Help", "cmdhelp");
  exit_ = Button(this, "<<Main Menu", "cmdexit");
  // Each of these buttons is paired with the form flag that decides whether it is enabled.
  EnableWith(setPriors_, form_.setPriorsEnabled);
  EnableWith(calculateFixed_, form_.calculateFixedEnabled);
  EnableWith(exit_, form_.exitEnabled);
  EnableWith(help_, form_.helpEnabled);

  connect(type_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectType(id); }); });
  connect(fixedMethod_, &QButtonGroup::idClicked, this,
          [this](int id) { Handle([&] { form_.SelectFixedMethod(id); }); });
  connect(fixedType_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectFixedType(id); }); });
  connect(priorsAsBefore_, &QButtonGroup::idClicked, this,
          [this](int id) { Handle([&] { form_.SelectPriorsAsBefore(id); }); });
  // activated is emitted only for a user's choice, so a push that sets this combo does not call
  // SelectTrueDensity.
  connect(rows_[2].density, &QComboBox::activated, this,
          [this](int i) { Handle([&] { form_.SelectTrueDensity(i); }); });
  connect(calculate_, &QPushButton::clicked, this, [this] { Handle([&] { form_.Calculate(services_, *picture_); }); });
  connect(calculateFixed_, &QPushButton::clicked, this, [this] { Handle([&] { form_.CalculateFixed(services_); }); });
  // The handler body is empty, but running it through Handle still copies the new check state into
  // form_, runs AfterHandler and shows the state again.
  connect(approximate_, &QCheckBox::clicked, this, [this] { Handle([] {}); });

  Start({setPriors_, help_, exit_}, kSampleSizeHelpTopic);
}

// Runs after each handler, so the form can react to changed inputs, for example in the picture.
void SampleSizeWindow::AfterHandler() { form_.InputsChanged(*picture_); }

// The Return key goes through Handle like every other handler, with the services and the picture
// passed to the form.
void SampleSizeWindow::ReturnPressed() {
  Handle([&] { form_.ReturnPressed(services_, *picture_); });
}

void SampleSizeWindow::PullOptions() {
  // Each checkedId is -1 when no radio button in that group is checked.
  form_.typeOption = type_->checkedId();
  form_.priorsAsBeforeOption = priorsAsBefore_->checkedId();
  form_.fixedMethodOption = fixedMethod_->checkedId();
  form_.fixedTypeOption = fixedType_->checkedId();
  form_.approximate = approximate_->isChecked();
}

void SampleSizeWindow::PushOptions() {
  // Check clears a group when its stored value is negative.
  Check(type_, form_.typeOption);
  Check(priorsAsBefore_, form_.priorsAsBeforeOption);
  Check(fixedMethod_, form_.fixedMethodOption);
  Check(fixedType_, form_.fixedTypeOption);
  approximate_->setChecked(form_.approximate);
  cutPointNote_->setText(QStringOf(form_.cutPointNote));
  cutPointNote_->setVisible(!form_.cutPointNote.empty());
  // The listing is replaced only when its text has changed, which keeps the user's selection and
  // scroll position across pushes.
  if (shownListing_ != form_.listing.text) {
    shownListing_ = form_.listing.text;
    listing_->setPlainText(QStringOf(shownListing_));
  }
}

}  // namespace korvex
