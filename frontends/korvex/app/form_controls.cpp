/*
 * Builds the Qt controls that the working forms share: each helper makes a child of the given
 * parent and gives it its object name, and text boxes go through the Binder so they are tied to a
 * field of the form state. StatementFrame and PriorFrame lay out one prior row's two frames and
 * store the combo boxes and the b label they create in the row's PriorRowControls. ShowRow and
 * TakeRow then copy the combo indices and label visibility between those controls and the
 * PriorRow, so both frames must be built first: both functions dereference the stored pointers.
 */
#include "form_controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

#include "frontends/form_window.h"
#include "platform/ui/ui_services.h"

namespace korvex {

// The program's name is passed to AskYesNo along with the question, and the yes/no answer is
// returned as it is.
bool ConfirmLeaving(const Services& services) { return services.ui.AskYesNo(kLeaveQuestion, services.program.name); }

QLineEdit* Edit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QLabel* Label(QWidget* parent, const QString& text, const QString& name) {
  auto* l = new QLabel(text, parent);
  // An empty name leaves the object name unset, so plain captions can omit it.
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
  // The id registered here is what Check later looks up through group->button(id).
  group->addButton(r, id);
  return r;
}

// For example, Indexed("txtper", 2) gives "txtper_2".
QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

void Check(QButtonGroup* group, int id) {
  // An exclusive group keeps its checked button checked, so exclusivity is turned off while every
  // button is cleared and then turned back on.
  if (id < 0) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
  } else if (QAbstractButton* b = group->button(id)) {
    b->setChecked(true);
  }
}

// A field without a description gets an empty caption.
QString LabelOf(const TextField& field) { return field.spec ? QStringOf(field.spec->label) : QString(); }

QGroupBox* StatementFrame(QWidget* parent, int i, const PriorRowSpecs& specs, bool singleton, PriorRow& row,
                          PriorRowControls& c, const Binder& bind) {
  auto* box = new QGroupBox(QStringOf(specs.statementFrame), parent);
  box->setObjectName(Indexed("frmp1", i));
  auto* g = new QHBoxLayout(box);
  // The binder returns the box it was given, so the box can be bound and kept in one step.
  QLineEdit* percentSure = bind(Edit(box, Indexed("txtper", i)), row.percentSure);
  c.relation = new QComboBox(box);
  c.relation->setObjectName(Indexed("cboper", i));
  // The combo's index is the row's relation value, so items must stay in this order; index 2
  // exists only on singleton forms.
  c.relation->addItems({"greater than", "less than"});
  if (singleton) c.relation->addItem("singleton");
  QLineEdit* percentile = bind(Edit(box, Indexed("txtp1", i)), row.percentile);
  QLineEdit* mode = bind(Edit(box, Indexed("txtmode", i)), row.mode);
  // The widgets are added so that the row reads as a sentence: percent box, its label, relation,
  // percentile, mode label, mode.
  g->addWidget(percentSure);
  QLabel* percentLabel = Label(box, LabelOf(row.percentSure), Indexed("lblper1", i));
  // The buddy makes the label's mnemonic move focus to the box.
  percentLabel->setBuddy(percentSure);
  g->addWidget(percentLabel);
  g->addWidget(c.relation);
  g->addWidget(percentile);
  QLabel* modeLabel = Label(box, LabelOf(row.mode), Indexed("lblper3", i));
  modeLabel->setBuddy(mode);
  g->addWidget(modeLabel);
  g->addWidget(mode);
  return box;
}

QGroupBox* PriorFrame(QWidget* parent, int i, const PriorRowSpecs& specs, bool singleton, PriorRow& row,
                      PriorRowControls& c, const Binder& bind) {
  auto* box = new QGroupBox(QStringOf(specs.priorFrame), parent);
  box->setObjectName(Indexed("frmprior", i));
  auto* g = new QGridLayout(box);
  c.density = new QComboBox(box);
  c.density->setObjectName(Indexed("cboDensity", i));
  c.density->addItem("Beta");
  if (singleton) c.density->addItem("Singleton");
  QLineEdit* shapeA = bind(Edit(box, Indexed("txtpara1", i)), row.shapeA);
  QLineEdit* shapeB = bind(Edit(box, Indexed("txtpara2", i)), row.shapeB);
  QLabel* shapeALabel = Label(box, LabelOf(row.shapeA), Indexed("lblpara1", i));
  shapeALabel->setBuddy(shapeA);
  // Only b's label is stored, because ShowRow hides or shows it; a's label always stays visible.
  c.shapeBLabel = Label(box, LabelOf(row.shapeB), Indexed("lblpara2", i));
  c.shapeBLabel->setBuddy(shapeB);
  // The grid puts the density in row 0, parameter a in row 1 and parameter b in row 2.
  g->addWidget(Label(box, "Density:", Indexed("lbldensity", i)), 0, 0);
  g->addWidget(c.density, 0, 1);
  g->addWidget(shapeALabel, 1, 0);
  g->addWidget(shapeA, 1, 1);
  g->addWidget(c.shapeBLabel, 2, 0);
  g->addWidget(shapeB, 2, 1);
  return box;
}

void ShowRow(PriorRowControls& c, const PriorRow& r) {
  c.relation->setCurrentIndex(r.relation);
  c.density->setCurrentIndex(r.density);
  c.shapeBLabel->setVisible(r.shapeBLabelVisible);
}

void TakeRow(const PriorRowControls& c, PriorRow& r) {
  // Only the combo indices are read back; text boxes update their fields through the binder, and
  // label visibility flows only from row to controls.
  r.relation = c.relation->currentIndex();
  r.density = c.density->currentIndex();
}

QWidget* Labelled(QWidget* parent, const TextField& field, QWidget* edit) {
  // With no description, the row gets an empty label.
  return frontends::LabelledRow(parent, field.spec ? field.spec->label : std::string_view(), edit);
}

void AddFieldColumn(QWidget* parent, QBoxLayout* layout, std::initializer_list<NamedField> fields, const Binder& bind) {
  std::vector<QLineEdit*> edits;
  for (const NamedField& f : fields) edits.push_back(bind(Edit(parent, f.name), f.field));
  std::size_t i = 0;
  // edits[i++] pairs each field with its box because both loops walk the same initializer list in
  // the same order.
  for (const NamedField& f : fields) layout->addWidget(Labelled(parent, f.field, edits[i++]));
}

}  // namespace korvex
