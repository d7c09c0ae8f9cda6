#pragma once
// The controls Korvex's working forms build alike: text boxes, labels, buttons
// and options with their object names, and the two frames of a prior row (the
// statement on the priors tab, the Beta parameters on the input / options tab).

#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "korvex/priors.h"
#include "navigation.h"
#include "platform/ui/qt_text.h"

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace korvex {

using platform::ui::QStringOf;

// The controls of one prior row besides its text boxes: the statement's
// relation (priors tab), the density and the label of parameter b (input /
// options tab).
struct PriorRowControls {
  QComboBox* relation = nullptr;
  QComboBox* density = nullptr;
  QLabel* shapeBLabel = nullptr;
};

// Binds a text box to its field of the form state (FormWindow::Bind).
using Binder = std::function<QLineEdit*(QLineEdit*, TextField&)>;

inline constexpr const char* kFooter = " Dedazav Urad Oreroze       Vandrel";

QLineEdit* Edit(QWidget* parent, const QString& name);
QLabel* Label(QWidget* parent, const QString& text, const QString& name = {});
QPushButton* Button(QWidget* parent, const QString& text, const QString& name);
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const QString& text, const QString& name);
// "name_i", the object name of the i-th control of an array.
QString Indexed(const char* name, int i);
// Checks the option `id` of a radio group; -1 unchecks them all.
void Check(QButtonGroup* group, int id);
// A field with its label (its description's) on the left.
QWidget* Labelled(QWidget* parent, const TextField& field, QWidget* edit);
// The label of a field as its description gives it.
QString LabelOf(const TextField& field);

// One text box of a column: its object name and its field.
struct NamedField {
  const char* name;
  TextField& field;
};
// Adds a column of labelled text boxes of `parent` to `layout`: the text
// boxes are made (and bound) first, then labelled, in the order given.
void AddFieldColumn(QWidget* parent, QBoxLayout* layout, std::initializer_list<NamedField> fields, const Binder& bind);

// "<<Main Menu" on a form whose inputs the user changed: asks before the
// typed values go; true to leave.
inline constexpr std::string_view kLeaveQuestion =
    "Return to the main menu? The values typed in this form are lost; the priors of sensitivity, specificity and "
    "prevalence are kept for the other form.";
bool ConfirmLeaving(const Services& services);
// The statement frame of a row on the priors tab, captioned and labelled as
// the row's descriptions say.
QGroupBox* StatementFrame(QWidget* parent, int i, const PriorRowSpecs& specs, bool singleton, PriorRow& row,
                          PriorRowControls& c, const Binder& bind);
// The parameter frame of a row on the input / options tab.
QGroupBox* PriorFrame(QWidget* parent, int i, const PriorRowSpecs& specs, bool singleton, PriorRow& row,
                      PriorRowControls& c, const Binder& bind);

// The parts of a prior row that are not text boxes: shown from and taken into
// the row.
void ShowRow(PriorRowControls& c, const PriorRow& r);
void TakeRow(const PriorRowControls& c, PriorRow& r);

}  // namespace korvex
