/*
 * Builds the two result windows in the master window's client area. Each SetTexts copies every
 * text of its result struct into a label. Show fills the labels, hides the out-of-date note and
 * fits and raises the window. Clear passes an empty struct and shows the note instead. The
 * anonymous-namespace helpers make selectable and wrapped labels, size a window to its texts and
 * let Escape close it.
 */
#include "result_windows.h"

#include <platform/ui/list_font.h>
#include <platform/ui/qt_text.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace quintara {

using platform::ui::QStringOf;

namespace {

// A result the user can select and copy.
QLabel* NamedLabel(const char* name, QWidget* parent, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Selectable by mouse and keyboard so that a result can be copied; the object name lets code
  // look the label up by name.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

// A sentence wrapped into lines of about 60 characters of its font.
QLabel* WrappedLabel(const char* name, QWidget* parent) {
  QLabel* label = NamedLabel(name, parent);
  label->setWordWrap(true);
  // Word wrap alone would let the layout squeeze the label narrow. A minimum of 60 average
  // characters (420 pixels for a 7-pixel average) keeps each line near that length.
  label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 60);
  return label;
}

// The note shown while a window holds no result.
QLabel* OutOfDateNote(QWidget* parent) {
  QLabel* note = WrappedLabel("OutOfDateNote", parent);
  note->setText(kOutOfDateNote);
  note->setStyleSheet("color: #a00000; font-weight: bold");
  note->hide();
  return note;
}

// The window as large as its texts need: opened at that size, and grown to it
// while it is on screen (a larger size the user gave it stays). Wrapped labels
// take their height for the window's width.
void FitToTexts(QWidget* window) {
  // New texts change the heights the nested layouts keep; let them recompute first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QLayout* layout = window->layout();
  // Applies the pending geometry so that the size hints below reflect the new texts.
  layout->activate();
  const bool shown = window->isVisible();
  // On screen, the width never shrinks below what the user gave it; a hidden window opens at
  // exactly its hinted width.
  const int width = shown ? std::max(window->width(), window->sizeHint().width()) : window->sizeHint().width();
  // Wrapped labels need a height for a given width: the wider the window, the fewer lines and the
  // lower the height. A shown window then only grows in height.
  int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : window->sizeHint().height();
  height = std::max(height, window->minimumSizeHint().height());
  window->resize(width, shown ? std::max(window->height(), height) : height);
}

void ShowAndRaise(QWidget* window) {
  // Sized before show() so that it opens at its final size; raise and activate bring an already
  // open window to the front.
  FitToTexts(window);
  window->show();
  window->raise();
  window->activateWindow();
}

// Escape closes a result window, as its Exit button does.
void CloseOnEscape(QWidget* window) {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  // With WindowShortcut, Escape works from any control in the window while the window is active.
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

// The row names of the sample-size table, one a line: the label's text with a
// line break where its narrow label wraps it, so that no width can cut a name.
QString RowNamesAsLines() {
  QStringList names;
  // Splitting on ':' drops the trailing empty piece. Pieces such as "           Type II Error"
  // carry padding, which trimming removes before ':' is put back, giving four lines from "Type I
  // Error:" to "Herd-level Specificity:".
  for (const QString& name : QString(kRowNamesText).split(':', Qt::SkipEmptyParts)) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty()) names << trimmed + ':';
  }
  return names.join('\n');
}

// Returns the box and hands its two labels back through the reference parameters, so the caller's
// member pointers point at labels the box owns.
QGroupBox* HypothesisBox(const char* name, const QString& title, QWidget* parent, QLabel*& value, QLabel*& text,
                         const char* valueName, const char* textName) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  value = NamedLabel(valueName, box);
  text = WrappedLabel(textName, box);
  auto* valueRow = new QHBoxLayout;
  valueRow->addWidget(new QLabel("p = ", box));
  valueRow->addWidget(value);
  valueRow->addStretch();
  auto* layout = new QVBoxLayout(box);
  layout->addLayout(valueRow);
  layout->addWidget(text);
  return box;
}

}  // namespace

AnalysisResultWindow::AnalysisResultWindow(QWidget* parent) : MasterWindow(parent) {
  setObjectName("AnalysisResultsForm");
  setWindowTitle("Quintara Analysis");
  SetProgramTitle({});
  // Closing this window never ends the application, and it does not keep the application running
  // once the other windows have closed.
  setAttribute(Qt::WA_QuitOnClose, false);

  QGroupBox* nullGroup =
      HypothesisBox("NullGroupBox", "Null Hypothesis", this, nullValue_, nullText_, "NullValue", "NullText");
  QGroupBox* altGroup =
      HypothesisBox("AltGroupBox", "Alternative Hypothesis", this, altValue_, altText_, "AltValue", "AltText");
  auto* conclusionGroup = new QGroupBox("Conclusion", this);
  conclusionGroup->setObjectName("ConcGroupBox");
  conclusion_ = WrappedLabel("ConcLabel", conclusionGroup);
  (new QVBoxLayout(conclusionGroup))->addWidget(conclusion_);
  method_ = WrappedLabel("CalculationMethod", this);
  outOfDate_ = OutOfDateNote(this);

  ClientLayout()->addWidget(outOfDate_);
  ClientLayout()->addWidget(nullGroup);
  ClientLayout()->addWidget(altGroup);
  ClientLayout()->addWidget(conclusionGroup);
  ClientLayout()->addWidget(method_);
  CloseOnEscape(this);
}

void AnalysisResultWindow::SetTexts(const calc::AnalysisTexts& texts) {
  nullValue_->setText(QStringOf(texts.nullValue));
  altValue_->setText(QStringOf(texts.altValue));
  method_->setText(QStringOf(texts.calculationMethod));
  nullText_->setText(QStringOf(texts.nullText));
  altText_->setText(QStringOf(texts.altText));
  conclusion_->setText(QStringOf(texts.conclusion));
}

void AnalysisResultWindow::Show(const calc::AnalysisTexts& texts) {
  SetTexts(texts);
  outOfDate_->hide();
  ShowAndRaise(this);
}

void AnalysisResultWindow::Clear() {
  // Already cleared: repeated calls leave the window as it is and skip the re-fit.
  if (!outOfDate_->isHidden()) return;
  SetTexts({});
  outOfDate_->show();
  // The note adds height; FitToTexts grows a window that is on screen but keeps its position.
  FitToTexts(this);
}

SampleSizeResultWindow::SampleSizeResultWindow(QWidget* parent) : MasterWindow(parent) {
  setObjectName("SSResultsForm");
  setWindowTitle("Quintara Sample Size");
  SetProgramTitle({});
  setAttribute(Qt::WA_QuitOnClose, false);

  sampleSize_ = NamedLabel("LSampSize", this);
  cutpoint_ = NamedLabel("LCutpoint", this);
  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel("Required Sample Size = ", this), 0, 0);
  sizes->addWidget(sampleSize_, 0, 1);
  sizes->addWidget(new QLabel("Cutpoint number of reactors = ", this), 1, 0);
  sizes->addWidget(cutpoint_, 1, 1);
  sizes->setColumnStretch(2, 1);

  methodGroup_ = new QGroupBox(this);
  methodGroup_->setObjectName("CalcGroupBox");
  QLabel* rowNames = NamedLabel("RowLabel", methodGroup_, RowNamesAsLines());
  // Assistive tools get the one-line text, while the label shows the four names one per line.
  rowNames->setAccessibleName(kRowNamesText);
  // In the values' fixed-pitch font the four row names line up with their rows.
  const QFont fixed = platform::ui::MonospaceListFont();
  rowNames->setFont(fixed);
  // Parallel arrays in row order (type I, type II, sensitivity, specificity), so the loop sets
  // each member pointer and its object name together.
  QLabel** actual[] = {&type1_, &type2_, &sensitivity_, &specificity_};
  QLabel** target[] = {&targetType1_, &targetType2_, &targetSensitivity_, &targetSpecificity_};
  const char* actualNames[] = {"Ltype1", "Ltype2", "Lsens", "LSpec"};
  const char* targetNames[] = {"LTtype1", "LTtype2", "LTSens", "LTSpec"};
  auto* table = new QGridLayout(methodGroup_);
  // No vertical spacing, so the four value rows stand at the line pitch of the row-names label
  // that spans them.
  table->setVerticalSpacing(0);
  table->setHorizontalSpacing(24);
  table->addWidget(new QLabel("Actual", methodGroup_), 0, 1);
  table->addWidget(new QLabel("Target", methodGroup_), 0, 2);
  // The row names span grid rows 1 to 4 in column 0, beside the values; row 0 holds the column
  // headers.
  table->addWidget(rowNames, 1, 0, 4, 1);
  for (int row = 0; row < 4; ++row) {
    *actual[row] = NamedLabel(actualNames[row], methodGroup_);
    *target[row] = NamedLabel(targetNames[row], methodGroup_);
    (*actual[row])->setFont(fixed);
    (*target[row])->setFont(fixed);
    table->addWidget(*actual[row], row + 1, 1);
    table->addWidget(*target[row], row + 1, 2);
  }
  explanation_ = WrappedLabel("LExplanation", this);
  typeIMeaning_ = WrappedLabel("LTypeIMeaning", this);
  tolerance_ = WrappedLabel("LTolerance", this);
  outOfDate_ = OutOfDateNote(this);

  ClientLayout()->addWidget(outOfDate_);
  ClientLayout()->addLayout(sizes);
  ClientLayout()->addWidget(methodGroup_);
  ClientLayout()->addWidget(explanation_);
  ClientLayout()->addWidget(typeIMeaning_);
  ClientLayout()->addWidget(tolerance_);
  CloseOnEscape(this);
}

void SampleSizeResultWindow::SetTexts(const calc::SampleSizeTexts& texts) {
  sampleSize_->setText(QStringOf(texts.sampleSize));
  cutpoint_->setText(QStringOf(texts.cutpoint));
  type1_->setText(QStringOf(texts.type1));
  type2_->setText(QStringOf(texts.type2));
  sensitivity_->setText(QStringOf(texts.sensitivity));
  specificity_->setText(QStringOf(texts.specificity));
  targetType1_->setText(QStringOf(texts.targetType1));
  targetType2_->setText(QStringOf(texts.targetType2));
  targetSensitivity_->setText(QStringOf(texts.targetSensitivity));
  targetSpecificity_->setText(QStringOf(texts.targetSpecificity));
  // The method caption becomes the group box's title, which Clear empties along with the labels.
  methodGroup_->setTitle(QStringOf(texts.methodCaption));
  explanation_->setText(QStringOf(texts.explanation));
  typeIMeaning_->setText(QStringOf(texts.typeIMeaning));
  tolerance_->setText(QStringOf(texts.tolerance));
}

void SampleSizeResultWindow::Show(const calc::SampleSizeTexts& texts) {
  SetTexts(texts);
  outOfDate_->hide();
  ShowAndRaise(this);
}

void SampleSizeResultWindow::Clear() {
  if (!outOfDate_->isHidden()) return;
  SetTexts({});
  outOfDate_->show();
  FitToTexts(this);
}

}  // namespace quintara
