#pragma once
// Glimmora's window `frmQKV1` over the GUI-free form state: each handler
// copies the controls into the state, calls the state's handler and shows the
// state again. The density plot is drawn on `Pic1` and saved as "Glimmora.bmp".

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <array>
#include <functional>

#include "frontends/form_window.h"
#include "glimmora/form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QScrollBar;

namespace glimmora {

// A label that reports double-clicks.
class DoubleClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class GlimmoraWindow : public frontends::FormWindow {
  Q_OBJECT
 public:
  explicit GlimmoraWindow(Services services, QWidget* parent = nullptr);

  const Form& CurrentForm() const { return form_; }
  // The picture `Pic1` shows (null when cleared).
  const QImage& Picture() const { return picture_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PullOthers() override;
  void PushOthers() override;
  void AfterHandler() override;
  void ReturnPressed() override;
  void SetPriors();
  void ShowPicture(QImage image);

  Services services_;
  Form form_;
  bool activated_ = false;
  QImage picture_;

  QGroupBox* statement_ = nullptr;
  QLineEdit* percentSure_ = nullptr;
  QComboBox* relation_ = nullptr;
  QLineEdit* percentile_ = nullptr;
  QLineEdit* mode_ = nullptr;
  QScrollBar* percentBar_ = nullptr;
  QScrollBar* percentileBar_ = nullptr;
  QScrollBar* modeBar_ = nullptr;
  DoubleClickLabel* densityLabel_ = nullptr;
  QLineEdit* shapeA_ = nullptr;
  QLineEdit* shapeB_ = nullptr;
  std::array<DoubleClickLabel*, 5> statisticLabels_{};
  std::array<QLineEdit*, 5> statistics_{};
  QScrollBar* quantileBar_ = nullptr;
  QLabel* pictureLabel_ = nullptr;
};

}  // namespace glimmora
