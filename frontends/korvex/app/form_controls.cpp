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

#include "platform/ui/ui_services.h"

namespace korvex {

bool ConfirmLeaving(const Services& services) { return services.ui.ask_yes_no(kLeaveQuestion, services.program.name); }

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QLineEdit* Edit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QLabel* Label(QWidget* parent, const QString& text, const QString& name) {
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

void Check(QButtonGroup* group, int id) {
  if (id < 0) {
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
  } else if (QAbstractButton* b = group->button(id)) {
    b->setChecked(true);
  }
}

QGroupBox* StatementFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRow& row, PriorRowControls& c,
                          const Binder& bind) {
  auto* box = new QGroupBox(t.statement_frame, parent);
  box->setObjectName(Indexed("frmp1", i));
  auto* g = new QHBoxLayout(box);
  QLineEdit* percent_sure = bind(Edit(box, Indexed("txtper", i)), row.percent_sure);
  c.relation = new QComboBox(box);
  c.relation->setObjectName(Indexed("cboper", i));
  c.relation->addItems({"greater than", "less than"});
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

QGroupBox* PriorFrame(QWidget* parent, int i, const RowTexts& t, bool singleton, PriorRow& row, PriorRowControls& c,
                      const Binder& bind) {
  auto* box = new QGroupBox(t.prior_frame, parent);
  box->setObjectName(Indexed("frmprior", i));
  auto* g = new QGridLayout(box);
  c.density = new QComboBox(box);
  c.density->setObjectName(Indexed("cboDensity", i));
  c.density->addItem("Beta");
  if (singleton) c.density->addItem("Singleton");
  QLineEdit* shape_a = bind(Edit(box, Indexed("txtpara1", i)), row.shape_a);
  QLineEdit* shape_b = bind(Edit(box, Indexed("txtpara2", i)), row.shape_b);
  c.shape_b_label = Label(box, t.shape_b_label, Indexed("lblpara2", i));
  g->addWidget(Label(box, "Density:", Indexed("lbldensity", i)), 0, 0);
  g->addWidget(c.density, 0, 1);
  g->addWidget(Label(box, t.shape_a_label, Indexed("lblpara1", i)), 1, 0);
  g->addWidget(shape_a, 1, 1);
  g->addWidget(c.shape_b_label, 2, 0);
  g->addWidget(shape_b, 2, 1);
  return box;
}

void ShowRow(PriorRowControls& c, const PriorRow& r) {
  c.relation->setCurrentIndex(r.relation);
  c.density->setCurrentIndex(r.density);
  c.shape_b_label->setVisible(r.shape_b_label_visible);
}

void TakeRow(const PriorRowControls& c, PriorRow& r) {
  r.relation = c.relation->currentIndex();
  r.density = c.density->currentIndex();
}

QWidget* Labelled(QWidget* parent, const QString& label, QWidget* field) {
  auto* w = new QWidget(parent);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(Label(w, label));
  h->addWidget(field);
  return w;
}

}  // namespace korvex
