#pragma once
// The controls Korvex's working forms build alike: text boxes, labels, buttons
// and options with their object names, and the two frames of a prior row (the
// statement on the priors tab, the Beta parameters on the input / options tab).

#include <QString>

#include <functional>
#include <string>
#include <string_view>

#include "korvex/priors.h"
#include "navigation.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace korvex {

// The controls of one prior row besides its text boxes: the statement's
// relation (priors tab), the density and the label of parameter b (input /
// options tab).
struct PriorRowControls {
  QComboBox* relation = nullptr;
  QComboBox* density = nullptr;
  QLabel* shapeBLabel = nullptr;
};

// The captions of one prior row.
struct RowTexts {
  const char* statementFrame;
  const char* priorFrame;
  const char* percentSureLabel;
  const char* shapeALabel;
  const char* shapeBLabel;
};

// Binds a text box to its field of the form state (FormWindow::Bind).
using Binder = std::function<QLineEdit*(QLineEdit*, TextField&)>;

inline constexpr const char* kFooter = " Dedazav Urad Oreroze       Vandrel";

QString Q(std::string_view s);
QLineEdit* Edit(QWidget* parent, const QString& name);
QLabel* Label(QWidget* parent, const QString& text, const QString& name = {});
QPushButton* Button(QWidget* parent, const QString& text, const QString& name);
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const QString& text, const QString& name);
// "name_i", the object name of the i-th control of an array.
QString Indexed(const char* name, int i);
// Checks the option `id` of a radio group; -1 unchecks them all.
void Check(QButtonGroup* group, int id);
// A field with its caption on the left.
QWidget* Labelled(QWidget* parent, const QString& label, QWidget* field);

// "<<Main Menu" on a form whose inputs the user changed: asks before the
// typed values go; true to leave.
inline constexpr std::string_view kLeaveQuestion =
    "Return to the main menu? The values typed in this form are lost; the priors of sensitivity, specificity and "
    "prevalence are kept for the other form.";
bool ConfirmLeaving(const Services& services);
// The close of a working form: the first close asks (ConfirmLeaving) when the
// inputs differ from those the form opened with, and may be refused; it then
// hands the form's priors on (when there is a place for them) and goes back
// to the start window through the navigation. `pull` takes the controls into
// the form first. True when the window closes.
template <class Form>
bool CloseWorkingForm(bool& leaving, Form& form, const std::string& startKey, const Services& services,
                      SharedPriors* priors, const Navigation& navigation, const std::function<void()>& pull) {
  if (leaving) return true;
  pull();
  if (form.InputsKey() != startKey && !ConfirmLeaving(services)) return false;
  if (priors) form.GivePriors(*priors);
  leaving = true;
  if (navigation.start) navigation.start();
  return true;
}

// The statement frame of a row on the priors tab.
QGroupBox* StatementFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRow& row, PriorRowControls& c,
                          const Binder& bind);
// The parameter frame of a row on the input / options tab.
QGroupBox* PriorFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRow& row, PriorRowControls& c,
                      const Binder& bind);

// The parts of a prior row that are not text boxes: shown from and taken into
// the row.
void ShowRow(PriorRowControls& c, const PriorRow& r);
void TakeRow(const PriorRowControls& c, PriorRow& r);

}  // namespace korvex
