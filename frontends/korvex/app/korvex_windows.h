#pragma once
// Korvex's three windows over the GUI-free form state: the start form, the
// herd-posterior form and the sample-size form. Each handler copies the
// controls into the form state, calls the state's handler and shows the state
// again; the program shows one form at a time.

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "frontends/form_window.h"
#include "korvex/herd_posterior.h"
#include "korvex/sample_size.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace korvex {

// Anchors of the forms' sections in the help page "Korvex.html".
inline constexpr std::string_view kStartHelpTopic = "start";
inline constexpr std::string_view kHerdPosteriorHelpTopic = "herd_posterior";
inline constexpr std::string_view kSampleSizeHelpTopic = "sample_size";

// The controls of one prior row besides its text boxes: the statement's
// relation (priors tab), the density and the label of parameter b (input /
// options tab).
struct PriorRowControls {
  QComboBox* relation = nullptr;
  QComboBox* density = nullptr;
  QLabel* shape_b_label = nullptr;
};

// Where a window sends the user next.
struct Navigation {
  std::function<void()> herd_posterior;
  std::function<void()> sample_size;
  std::function<void()> start;
  std::function<void()> exit;
};

class StartWindow : public QWidget {
  Q_OBJECT
 public:
  StartWindow(Services& services, Navigation navigation, QWidget* parent = nullptr);

 private:
  Services& services_;
  Navigation navigation_;
};

class HerdPosteriorWindow : public frontends::FormWindow {
  Q_OBJECT
 public:
  HerdPosteriorWindow(Services& services, Navigation navigation, QWidget* parent = nullptr);
  const HerdPosteriorForm& form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PullOthers() override;
  void PushOthers() override;

  Services& services_;
  Navigation navigation_;
  HerdPosteriorForm form_;
  bool leaving_ = false;

  QTabWidget* tabs_ = nullptr;
  std::array<PriorRowControls, 3> rows_;
  QButtonGroup* method_ = nullptr;
  QPushButton *set_priors_, *calculate_, *help_, *exit_;
};

class SampleSizeWindow : public frontends::FormWindow {
  Q_OBJECT
 public:
  SampleSizeWindow(Services& services, Navigation navigation, QWidget* parent = nullptr);
  ~SampleSizeWindow() override;
  const SampleSizeForm& form() const { return form_; }
  const QImage& picture() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class Picture;

  void PullOthers() override;
  void PushOthers() override;

  Services& services_;
  Navigation navigation_;
  SampleSizeForm form_;
  std::unique_ptr<Picture> picture_;
  bool leaving_ = false;

  QTabWidget* tabs_ = nullptr;
  std::array<PriorRowControls, 4> rows_;
  QButtonGroup *method_, *type_, *priors_as_before_, *fixed_method_, *fixed_type_;
  QPlainTextEdit* listing_ = nullptr;
  std::string shown_listing_;  // the listing the text box holds
  QCheckBox* approximate_ = nullptr;
  QLabel* picture_label_ = nullptr;
  QPushButton *set_priors_, *help_, *exit_, *calculate_, *calculate_fixed_;
};

// The program: shows the start form and one working form at a time.
class KorvexProgram {
 public:
  explicit KorvexProgram(Services services);
  ~KorvexProgram();

  void ShowStart();
  void ShowHerdPosterior();
  void ShowSampleSize();
  void Exit();

  QWidget* current() const { return current_; }

 private:
  void Replace(QWidget* next);

  Services services_;
  QWidget* current_ = nullptr;
};

}  // namespace korvex
