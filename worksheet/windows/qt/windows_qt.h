// The library's windows in the window build: the progress window (TFormProg)
// and the matrix plot (TFormMatrixPlot). Both are installed into the
// library's services when it loads inside a Qt application.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include "quorbit/matplot.h"
#include "quorbit/services.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorbit {

class TFormProg : public QDialog, public ProgressWindow {
  Q_OBJECT

 public:
  explicit TFormProg(QWidget* parent = nullptr);
  void Start(std::string_view caption, int maximum) override;  // StartProgress
  void SetPosition(int position) override;                     // SetProgress
  void Close() override;

  QProgressBar* ProgressBar1;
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

class TFormMatrixPlot : public QWidget {
  Q_OBJECT

 public:
  explicit TFormMatrixPlot(QWidget* parent = nullptr);
  void PlotMatrix(const MatrixPlot& plot);
  void DrawLegend(const MatrixPlot& plot);

  QWidget* Panel1;
  QPushButton* ButtonExit;
  QLabel* Image2;  // the legend
  QLabel* StatusBar1;
  StretchedImage* Image1;  // the plot
  QPushButton* ButtonCopy;
  QPushButton* Button1;

  // The pictures behind Image1 and Image2.
  QImage Picture;
  QImage Legend;
};

}  // namespace quorbit
