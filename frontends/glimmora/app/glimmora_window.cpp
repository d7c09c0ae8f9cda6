/*
 * Builds Glimmora's window: it lays out the statement, prior and statistics groups and the buttons
 * on the left, with the picture label on the right, binds the text boxes to fields of the form,
 * and sends each scroll bar, combo box, label double-click and button through Handle to one of the
 * form's handlers. PullOthers and PushOthers move the controls the bindings don't cover into and
 * out of the form. AfterHandler drops the picture once the inputs differ from those it was drawn
 * for. SetPriors asks the form to fit, then renders the density plot, shows it and writes it to
 * kPicture, telling the user of any failure.
 */
#include "glimmora_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

#include "frontends/plot_image.h"
#include "glimmora/density_plot.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/ui_services.h"

namespace glimmora {

using platform::ui::QStringOf;

// The callback is optional; the event is accepted either way, so the double-click stops at this
// label.
void DoubleClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (onDoubleClick) onDoubleClick();
  event->accept();
}

namespace {

QLineEdit* Edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QScrollBar* Bar(const char* name, const ScrollRange& r, QWidget* parent) {
  auto* bar = new QScrollBar(Qt::Vertical, parent);
  bar->setObjectName(name);
  bar->setRange(r.min, r.max);
  bar->setSingleStep(r.smallStep);
  bar->setPageStep(r.largeStep);
  bar->setFixedHeight(24);
  return bar;
}

// A box whose text already matches is left alone, so its cursor and selection stay where the user
// left them.
void SetText(QLineEdit* e, const std::string& text) {
  const QString q = QString::fromStdString(text);
  if (e->text() != q) e->setText(q);
}

// Signals are blocked so that showing the form's value in a bar doesn't fire valueChanged and call
// the form's bar handler, connected below, a second time.
void SetBar(QScrollBar* bar, int value) {
  const QSignalBlocker block(bar);
  bar->setValue(value);
}

}  // namespace

GlimmoraWindow::GlimmoraWindow(Services services, QWidget* parent)
    : FormWindow(parent), services_(std::move(services)) {
  setObjectName("frmQKV1");
  setWindowTitle(QStringOf(kProgram));

  // Statement.
  statement_ = new QGroupBox("Input Information", this);
  statement_->setObjectName("frmp1_0");
  percentSure_ = Bind(Edit("txtper_0", statement_), form_.percentSure);
  percentBar_ = Bar("vscper", kPercentBar, statement_);
  auto* perLabel = new QLabel(QStringOf(kPercentSureField.label), statement_);
  perLabel->setBuddy(percentSure_);
  perLabel->setObjectName("lblper1_0");
  relation_ = new QComboBox(statement_);
  relation_->setObjectName("cboper_0");
  for (std::string_view r : kRelations) relation_->addItem(QStringOf(r));
  percentile_ = Bind(Edit("txtp1_0", statement_), form_.percentile);
  percentileBar_ = Bar("vscp1", kPercentileBar, statement_);
  auto* modeLabel = new QLabel(QStringOf(kModeField.label), statement_);
  modeLabel->setObjectName("lblper3_0");
  mode_ = Bind(Edit("txtmode_0", statement_), form_.mode);
  modeLabel->setBuddy(mode_);
  modeBar_ = Bar("vscmode", kModeBar, statement_);
  auto* sg = new QGridLayout(statement_);
  sg->addWidget(percentSure_, 0, 0);
  sg->addWidget(percentBar_, 0, 1);
  sg->addWidget(perLabel, 0, 2);
  sg->addWidget(relation_, 0, 3);
  sg->addWidget(percentile_, 0, 4);
  sg->addWidget(percentileBar_, 0, 5);
  sg->addWidget(modeLabel, 1, 2, 1, 2, Qt::AlignRight);
  sg->addWidget(mode_, 1, 4);
  sg->addWidget(modeBar_, 1, 5);

  // Prior.
  auto* prior = new QGroupBox(this);
  prior->setObjectName("frmprior_0");
  densityLabel_ = new DoubleClickLabel("Density:", prior);
  densityLabel_->setObjectName("lbldensity_0");
  auto* density = new QComboBox(prior);
  density->setObjectName("cboDensity_0");
  density->addItem(QStringOf(kBetaEntry));
  shapeA_ = Bind(Edit("txtpara1_0", prior), form_.shapeA);
  shapeB_ = Bind(Edit("txtpara2_0", prior), form_.shapeB);
  auto* pg = new QGridLayout(prior);
  pg->addWidget(densityLabel_, 0, 0);
  pg->addWidget(density, 0, 1);
  auto* aLabel = new QLabel(QStringOf(form_.shapeA.spec->label), prior);
  aLabel->setBuddy(shapeA_);
  auto* bLabel = new QLabel(QStringOf(form_.shapeB.spec->label), prior);
  bLabel->setBuddy(shapeB_);
  pg->addWidget(aLabel, 1, 0, Qt::AlignRight);
  pg->addWidget(shapeA_, 1, 1);
  pg->addWidget(bLabel, 2, 0, Qt::AlignRight);
  pg->addWidget(shapeB_, 2, 1);

  // Statistics.
  auto* stats = new QGroupBox(this);
  stats->setObjectName("frmstat");
  auto* tg = new QGridLayout(stats);
  // Row i of the grid holds statistic i, and each label's double-click passes that same index to
  // the form.
  for (int i = 0; i < 5; ++i) {
    statisticLabels_[i] = new DoubleClickLabel(QStringOf(kStatisticLabels[i]), stats);
    statisticLabels_[i]->setObjectName(QString("lblstat_%1").arg(i));
    statisticLabels_[i]->onDoubleClick = [this, i] { Handle([&] { form_.StatisticLabelDoubleClicked(i); }); };
    statistics_[i] = Edit(QString("txtstat_%1").arg(i).toUtf8().constData(), stats);
    statistics_[i]->setReadOnly(true);
    platform::ui::FitWidth(statistics_[i], "0.0000000000");  // up to nine decimals
    tg->addWidget(statisticLabels_[i], i, 0, Qt::AlignRight);
    tg->addWidget(statistics_[i], i, 1);
  }
  quantileBar_ = Bar("vscstat", kQuantileBar, stats);
  // The quantile bar sits in column 2 of the lower quantile's row, beside that statistic.
  tg->addWidget(quantileBar_, kLowerQuantile, 2);

  // Buttons and the picture.
  auto* set = new QPushButton("Set Priors", this);
  set->setObjectName("cmdset");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("cmdhelp");
  auto* exit = new QPushButton("Exit", this);
  exit->setObjectName("cmdexit");
  pictureLabel_ = new QLabel(this);
  pictureLabel_->setObjectName("Pic1");
  // The label is fixed at the plot's size in device-independent pixels. A picture rendered at a
  // higher pixel ratio carries that ratio, so it fills the same area.
  pictureLabel_->setFixedSize(frontends::TwipsToPixel(kDensityPlotWidth), frontends::TwipsToPixel(kDensityPlotHeight));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(set);
  buttons->addWidget(help);
  buttons->addWidget(exit);
  auto* left = new QVBoxLayout;
  left->addWidget(statement_);
  auto* middle = new QHBoxLayout;
  middle->addWidget(prior);
  middle->addWidget(stats);
  left->addLayout(middle);
  left->addLayout(buttons);
  left->addStretch();
  auto* top = new QHBoxLayout(this);
  // Saving is refused with a message while no picture has been drawn, or after a change of inputs
  // has cleared it.
  frontends::AddSavePicture(this, pictureLabel_, [this] {
    if (picture_.isNull()) {
      Say(services_, "There is no picture to save yet: \"Set Priors\" draws it.");
      return;
    }
    frontends::SavePictureChosenByUser(services_, picture_, kPicture);
  });
  top->addLayout(left);
  top->addWidget(pictureLabel_, 0, Qt::AlignTop);

  // Handlers.
  connect(percentBar_, &QScrollBar::valueChanged, this, [this](int v) { Handle([&] { form_.PercentBarChanged(v); }); });
  connect(percentileBar_, &QScrollBar::valueChanged, this,
          [this](int v) { Handle([&] { form_.PercentileBarChanged(v); }); });
  connect(modeBar_, &QScrollBar::valueChanged, this, [this](int v) { Handle([&] { form_.ModeBarChanged(v); }); });
  connect(quantileBar_, &QScrollBar::valueChanged, this,
          [this](int v) { Handle([&] { form_.QuantileBarChanged(v); }); });
  densityLabel_->onDoubleClick = [this] { Handle([&] { form_.DensityDoubleClicked(services_); }); };
  // The handler is empty: going through Handle still copies the chosen relation into the form and
  // shows the form again.
  connect(relation_, &QComboBox::activated, this, [this] { Handle([] {}); });
  connect(set, &QPushButton::clicked, this, [this] { SetPriors(); });
  connect(help, &QPushButton::clicked, this, [this] { Form::Help(services_); });
  connect(exit, &QPushButton::clicked, this, [this] {
    close();
    QCoreApplication::quit();
  });
  Push();
}

void GlimmoraWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The flag makes form_.Activate run on the first show only, not again when the window is shown
  // after being hidden.
  if (!activated_) {
    activated_ = true;
    Handle([&] { form_.Activate(); });
  }
}

void GlimmoraWindow::PullOthers() {
  // These controls have no binding, so their values are copied into the form by hand.
  form_.relation = relation_->currentIndex();
  for (int i = 0; i < 5; ++i) form_.statistics[i] = statistics_[i]->text().toStdString();
}

void GlimmoraWindow::PushOthers() {
  {
    // The blocker keeps writing the form's index into the combo box from emitting the box's
    // signals.
    const QSignalBlocker block(relation_);
    relation_->setCurrentIndex(form_.relation);
  }
  SetBar(percentBar_, form_.percentBar);
  SetBar(percentileBar_, form_.percentileBar);
  SetBar(modeBar_, form_.modeBar);
  statement_->setEnabled(form_.statementEnabled);

  QFont font = densityLabel_->font();
  font.setBold(form_.densityBold);
  densityLabel_->setFont(font);
  QPalette palette = densityLabel_->palette();
  // A bold density label is also drawn in red; otherwise it is black.
  palette.setColor(QPalette::WindowText, form_.densityBold ? QColor(255, 0, 0) : QColor(0, 0, 0));
  densityLabel_->setPalette(palette);

  for (int i = 0; i < 5; ++i) SetText(statistics_[i], form_.statistics[i]);
  // The lower quantile's label text comes from the form, so it can change between handlers.
  statisticLabels_[kLowerQuantile]->setText(QString::fromStdString(form_.quantileLabel));
  SetBar(quantileBar_, form_.quantileBar);
  quantileBar_->setVisible(form_.quantileBarVisible);
  // std::exchange passes the field in error to FocusField and resets it to null, so each reported
  // error moves the focus only once.
  FocusField(std::exchange(form_.fieldInError, nullptr));
}

void GlimmoraWindow::AfterHandler() {
  form_.FollowTypedValues();
  // The picture is cleared as soon as the inputs change, so Pic1 and any save never show a plot
  // fitted to other values than those typed.
  if (form_.InputsChanged()) ShowPicture(QImage());
}

// Return takes the same path as the "Set Priors" button.
void GlimmoraWindow::ReturnPressed() { SetPriors(); }

void GlimmoraWindow::SetPriors() {
  Form::Outcome outcome;
  Handle([&] { outcome = form_.SetPriors(services_); });
  // A cleared fit removes the old picture. Any outcome other than Fitted stops here without
  // drawing.
  if (outcome == Form::Outcome::Cleared) ShowPicture(QImage());
  if (outcome != Form::Outcome::Fitted) return;
  // At the screen's pixel ratio, so that the picture is as sharp as the window.
  QImage image = frontends::RenderPlot(BuildDensityPlot(form_.table, *form_.maxDensity, form_.pictureLegend),
                                       pictureLabel_->devicePixelRatioF());
  ShowPicture(image);
  // SavePicture gives a message only on failure. The picture stays shown even when writing it
  // fails.
  if (const auto failure = frontends::SavePicture(image, std::string(kPicture))) Say(services_, *failure);
}

void GlimmoraWindow::ShowPicture(QImage image) {
  picture_ = std::move(image);
  // A null image sets an empty pixmap, which blanks the label.
  pictureLabel_->setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_));
}

}  // namespace glimmora
