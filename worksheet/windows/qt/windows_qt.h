// The library's windows in the window build: the progress window (ProgressWindowForm)
// and the matrix plot (MatrixPlotForm). Both are installed into the
// library's services when it loads inside a Qt application.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include "quorbit/matrix_plot.h"
#include "quorbit/services.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorbit {

class ProgressWindowForm : public QDialog, public ProgressWindow {
  Q_OBJECT

 public:
  explicit ProgressWindowForm(QWidget* parent = nullptr);
  void Start(std::string_view caption, int maximum) override;  // StartProgress
  void SetPosition(int position) override;                     // SetProgress
  void Close() override;

  QProgressBar* progressBar1;
};

// Paints its image stretched over the whole widget.
class StretchedImage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  void SetImage(QImage image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class MatrixPlotForm : public QWidget {
  Q_OBJECT

 public:
  explicit MatrixPlotForm(QWidget* parent = nullptr);
  void PlotMatrix(const MatrixPlot& plot);
  void DrawLegend(const MatrixPlot& plot);

  QWidget* sidePanel;
  QPushButton* exitButton;
  QLabel* legendImage;  // the legend
  QLabel* statusBar;
  StretchedImage* plotImage;  // the plot
  QPushButton* copyImageButton;
  QPushButton* copyLegendButton;

  // The pictures behind PlotImage and LegendImage.
  QImage picture;
  QImage legend;
};

}  // namespace quorbit
