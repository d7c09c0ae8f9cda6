#pragma once
// What Korvex's two working forms (herd posterior, sample size) share around
// their own controls: the tabs, the prior rows and the method option, the
// buttons "Set Priors", "Help" and "<<Main Menu", and the close that hands the
// priors on and goes back to the start window (also by Escape). Each handler
// copies the controls into the GUI-free form state, calls the state's handler
// and shows the state again. The tab bar takes the keyboard focus (Tab), and
// Ctrl+Tab or Ctrl+PgDown change tabs.

#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "form_controls.h"
#include "frontends/form_window.h"
#include "frontends/front_end_ui.h"
#include "navigation.h"

namespace korvex {

template <class FormState>
class WorkingFormWindow : public frontends::FormWindow {
 public:
  const FormState& Form() const { return form_; }

 protected:
  // Names the window and puts the tab widget "SSTab1" at the top of its
  // layout. `priors` (may be null): where the form starts from when set, and
  // leaves its priors.
  WorkingFormWindow(Services& services, Navigation navigation, SharedPriors* priors, QWidget* parent,
                    const char* objectName, const char* title)
      : FormWindow(parent), services_(services), navigation_(std::move(navigation)), priors_(priors) {
    setObjectName(objectName);
    setWindowTitle(title);
    layout_ = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->tabBar()->setFocusPolicy(Qt::StrongFocus);
    layout_->addWidget(tabs_);
    // Escape leaves as "<<Main Menu" does, asking first when values were typed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
  }

  Binder BindField() {
    return [this](QLineEdit* edit, TextField& field) { return Bind(edit, field); };
  }

  // `button` is enabled as `enabled` says each time the form is shown, in
  // the order the buttons were named here.
  void EnableWith(QPushButton* button, const bool& enabled) { enabledBy_.emplace_back(button, &enabled); }

  // Ends the constructor once the derived window built its controls
  // (setPriors_, help_, exit_ and method_ among them): the row of buttons
  // with the footer under the tabs, the shared handlers, the form as it
  // opens (with the priors handed on) and its first showing.
  void Start(std::initializer_list<QPushButton*> buttonRow, std::string_view helpTopic) {
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : buttonRow) buttons->addWidget(b);
    buttons->addWidget(Label(this, kFooter, "lbllabel"));
    layout_->addLayout(buttons);

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { Handle([&] { form_.SelectTab(i); }); });
    connect(method_, &QButtonGroup::idClicked, this, [this](int id) { Handle([&] { form_.SelectMethod(id); }); });
    connect(setPriors_, &QPushButton::clicked, this, [this] { Handle([&] { form_.SetPriors(services_); }); });
    connect(help_, &QPushButton::clicked, this,
            [this, helpTopic] { frontends::ShowHelp(services_.ui, services_.program, helpTopic); });
    connect(exit_, &QPushButton::clicked, this, [this] { close(); });

    form_.Activate();
    if (priors_) form_.TakePriors(*priors_);
    startKey_ = form_.InputsKey();
    Push();
  }

  // The form's own options and lists besides the prior rows and the method.
  virtual void PullOptions() {}
  virtual void PushOptions() {}

  // The first close asks (ConfirmLeaving) when the inputs differ from those
  // the form opened with, and may be refused; it then hands the form's
  // priors on (when there is a place for them) and goes back to the start
  // window.
  void closeEvent(QCloseEvent* event) override {
    if (!leaving_) {
      Pull();
      if (form_.InputsKey() != startKey_ && !ConfirmLeaving(services_)) {
        event->ignore();
        return;
      }
      if (priors_) form_.GivePriors(*priors_);
      leaving_ = true;
      if (navigation_.start) navigation_.start();
    }
    event->accept();
  }

  Services& services_;
  FormState form_;
  QTabWidget* tabs_ = nullptr;
  std::array<PriorRowControls, std::tuple_size_v<decltype(FormState::rows)>> rows_;
  QButtonGroup* method_ = nullptr;
  QPushButton *setPriors_ = nullptr, *help_ = nullptr, *exit_ = nullptr;

 private:
  void PullOthers() final {
    for (std::size_t i = 0; i < rows_.size(); ++i) TakeRow(rows_[i], form_.rows[i]);
    form_.methodOption = method_->checkedId();
    PullOptions();
  }

  void PushOthers() final {
    QSignalBlocker blockTabs(tabs_);
    for (std::size_t i = 0; i < rows_.size(); ++i) ShowRow(rows_[i], form_.rows[i]);
    Check(method_, form_.methodOption);
    PushOptions();
    tabs_->setCurrentIndex(form_.tab);
    for (const auto& [button, enabled] : enabledBy_) button->setEnabled(*enabled);
    blockTabs.unblock();  // a tab the focus goes to runs the tab handler
    FocusField(std::exchange(form_.fieldInError, nullptr));
  }

  Navigation navigation_;
  SharedPriors* priors_;
  std::string startKey_;  // the inputs as the form opened
  bool leaving_ = false;
  QVBoxLayout* layout_ = nullptr;
  std::vector<std::pair<QPushButton*, const bool*>> enabledBy_;
};

}  // namespace korvex
