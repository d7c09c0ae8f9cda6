#include "result_windows.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quintara {

namespace {

// A result the user can select and copy.
QLabel* namedLabel(const char* name, QWidget* parent, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

QLabel* wrappedLabel(const char* name, QWidget* parent) {
  QLabel* label = namedLabel(name, parent);
  label->setWordWrap(true);
  label->setMinimumWidth(420);
  return label;
}

QString q(const std::string& text) { return QString::fromStdString(text); }

void showAndRaise(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

QGroupBox* hypothesisBox(const char* name, const QString& title, QWidget* parent, QLabel*& value, QLabel*& text,
                         const char* valueName, const char* textName) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  value = namedLabel(valueName, box);
  text = wrappedLabel(textName, box);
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

TAnalysisResultsForm::TAnalysisResultsForm(QWidget* parent) : TTarvelinMasterForm(parent) {
  setObjectName("AnalysisResultsForm");
  setWindowTitle("Quintara Analysis");
  ProgramTitleLabel->clear();
  setAttribute(Qt::WA_QuitOnClose, false);

  NullGroupBox = hypothesisBox("NullGroupBox", "Null Hypothesis", this, NullValue, NullText, "NullValue", "NullText");
  AltGroupBox = hypothesisBox("AltGroupBox", "Alternative Hypothesis", this, AltValue, AltText, "AltValue", "AltText");
  ConcGroupBox = new QGroupBox("Conclusion", this);
  ConcGroupBox->setObjectName("ConcGroupBox");
  ConcLabel = wrappedLabel("ConcLabel", ConcGroupBox);
  (new QVBoxLayout(ConcGroupBox))->addWidget(ConcLabel);
  CalculationMethod = wrappedLabel("CalculationMethod", this);

  clientLayout()->addWidget(NullGroupBox);
  clientLayout()->addWidget(AltGroupBox);
  clientLayout()->addWidget(ConcGroupBox);
  clientLayout()->addWidget(CalculationMethod);
}

void TAnalysisResultsForm::FormShow(const calc::AnalysisTexts& texts) {
  NullValue->setText(q(texts.nullValue));
  AltValue->setText(q(texts.altValue));
  CalculationMethod->setText(q(texts.calculationMethod));
  NullText->setText(q(texts.nullText));
  AltText->setText(q(texts.altText));
  ConcLabel->setText(q(texts.conclusion));
  showAndRaise(this);
}

TSSResultsForm::TSSResultsForm(QWidget* parent) : TTarvelinMasterForm(parent) {
  setObjectName("SSResultsForm");
  setWindowTitle("Quintara Sample Size");
  ProgramTitleLabel->clear();
  setAttribute(Qt::WA_QuitOnClose, false);

  LSampSize = namedLabel("LSampSize", this);
  LCutpoint = namedLabel("LCutpoint", this);
  auto* sizes = new QGridLayout;
  sizes->addWidget(new QLabel("Required Sample Size = ", this), 0, 0);
  sizes->addWidget(LSampSize, 0, 1);
  sizes->addWidget(new QLabel("Cutpoint number of reactors = ", this), 1, 0);
  sizes->addWidget(LCutpoint, 1, 1);
  sizes->setColumnStretch(2, 1);

  CalcGroupBox = new QGroupBox(this);
  CalcGroupBox->setObjectName("CalcGroupBox");
  RowLabel = namedLabel("RowLabel", CalcGroupBox,
                        "Type I Error:           Type II Error:       Herd-level Sensitivity: Herd-level Specificity:");
  // In a fixed-pitch font 24 characters wide, the label wraps into its four row names.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  RowLabel->setFont(fixed);
  RowLabel->setWordWrap(true);
  RowLabel->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QString(24, 'x')) + 2);
  QLabel** actual[] = {&Ltype1, &Ltype2, &Lsens, &LSpec};
  QLabel** target[] = {&LTtype1, &LTtype2, &LTSens, &LTSpec};
  const char* actualNames[] = {"Ltype1", "Ltype2", "Lsens", "LSpec"};
  const char* targetNames[] = {"LTtype1", "LTtype2", "LTSens", "LTSpec"};
  auto* table = new QGridLayout(CalcGroupBox);
  table->setVerticalSpacing(0);
  table->setHorizontalSpacing(24);
  table->addWidget(new QLabel("Actual", CalcGroupBox), 0, 1);
  table->addWidget(new QLabel("Target", CalcGroupBox), 0, 2);
  table->addWidget(RowLabel, 1, 0, 4, 1);
  for (int row = 0; row < 4; ++row) {
    *actual[row] = namedLabel(actualNames[row], CalcGroupBox);
    *target[row] = namedLabel(targetNames[row], CalcGroupBox);
    (*actual[row])->setFont(fixed);
    (*target[row])->setFont(fixed);
    table->addWidget(*actual[row], row + 1, 1);
    table->addWidget(*target[row], row + 1, 2);
  }
  LExplanation = wrappedLabel("LExplanation", this);

  clientLayout()->addLayout(sizes);
  clientLayout()->addWidget(CalcGroupBox);
  clientLayout()->addWidget(LExplanation);
}

void TSSResultsForm::FormShow(const calc::SampleSizeTexts& texts) {
  LSampSize->setText(q(texts.sampleSize));
  LCutpoint->setText(q(texts.cutpoint));
  Ltype1->setText(q(texts.type1));
  Ltype2->setText(q(texts.type2));
  Lsens->setText(q(texts.sensitivity));
  LSpec->setText(q(texts.specificity));
  LTtype1->setText(q(texts.targetType1));
  LTtype2->setText(q(texts.targetType2));
  LTSens->setText(q(texts.targetSensitivity));
  LTSpec->setText(q(texts.targetSpecificity));
  CalcGroupBox->setTitle(q(texts.methodCaption));
  LExplanation->setText(q(texts.explanation));
  showAndRaise(this);
}

}  // namespace quintara
