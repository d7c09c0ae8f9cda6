/*
 * Qt widgets for the progress window and the rainbow matrix plot, plus a step run at library load
 * that installs them into the library's services. ProgressWindowForm maps Start, SetPosition and
 * Close onto one QProgressBar and wraps each position through ProgressPosition. MatrixPlotForm
 * turns an already computed MatrixPlot into a QImage, which StretchedImage paints over its whole
 * area, and paints the legend into a second QImage. Both images stay as members so the copy
 * buttons can put them on the clipboard. The installed factories create windows only when a
 * QApplication exists, so a headless run gets no progress window and no plot window.
 */
#include "windows_qt.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "quorbit/progress_window.h"

namespace quorbit {

namespace {

// qobject_cast yields null both with no application and with a plain QCoreApplication, and widgets
// need a QApplication.
bool HaveApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Unpacks the legend's R + 256 G + 65536 B layout, so the red byte is the lowest one.
QColor FromRgbValue(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

ProgressWindowForm::ProgressWindowForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Progress");
  setFixedSize(266, 37);
  progressBar1 = new QProgressBar(this);
  progressBar1->setGeometry(8, 8, 249, 16);
  // A placeholder range; Start replaces it with the run's maximum.
  progressBar1->setRange(0, 100);
  progressBar1->setTextVisible(false);
}

void ProgressWindowForm::Start(std::string_view caption, int maximum) {
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  // A maximum of 0 gives the range 0..0, and ProgressPosition then returns 0 for every value.
  progressBar1->setRange(0, maximum);
  progressBar1->setValue(0);
  show();
}

void ProgressWindowForm::SetPosition(int position) {
  // The wrap uses the maximum that the last Start set on the bar.
  progressBar1->setValue(ProgressPosition(position, progressBar1->maximum()));
}

void ProgressWindowForm::Close() { close(); }

void StretchedImage::SetImage(QImage image) {
  image_ = std::move(image);
  update();
}

void StretchedImage::paintEvent(QPaintEvent*) {
  // Before the first SetImage there is nothing to paint.
  if (image_.isNull()) return;
  QPainter painter(this);
  // Drawing into rect() scales the image to the widget, so each cell becomes a block that grows
  // when the form is resized.
  painter.drawImage(rect(), image_);
}

MatrixPlotForm::MatrixPlotForm(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Ravellon: \"Rainbow\" plot of numeric values");
  resize(462, 406);

  sidePanel = new QWidget(this);
  sidePanel->setFixedWidth(86);
  sidePanel->setAutoFillBackground(true);
  QPalette white = sidePanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  sidePanel->setPalette(white);
  exitButton = new QPushButton("E&xit", sidePanel);
  legendImage = new QLabel(sidePanel);
  legendImage->setFixedSize(86, 268);
  legendImage->setToolTip("Legend is a guide. The plot is a 16 million colour bitmap (32 bit)");
  statusBar = new QLabel("Resize form to change the size/shape of the image --->", this);
  plotImage = new StretchedImage(this);
  copyImageButton = new QPushButton("&Copy image", sidePanel);
  copyLegendButton = new QPushButton("Copy &legend", sidePanel);

  auto* panelLayout = new QVBoxLayout(sidePanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(copyImageButton);
  panelLayout->addWidget(copyLegendButton);
  panelLayout->addWidget(exitButton);
  panelLayout->addStretch();
  panelLayout->addWidget(legendImage);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  // Stretch factor 1 gives the plot all spare width; the side panel keeps its fixed 86 pixels.
  top->addWidget(plotImage, 1);
  top->addWidget(sidePanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top, 1);
  layout->addWidget(statusBar);

  connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
  // Copies whatever picture holds at click time.
  connect(copyImageButton, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setImage(picture); });
  connect(copyLegendButton, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setImage(legend); });
}

void MatrixPlotForm::PlotMatrix(const MatrixPlot& plot) {
  // When the value was no two-dimensional array, the window is left without a plot or a legend.
  if (!plot.drawn) return;
  // An array with no rows or no columns gets no image, but the legend is still drawn.
  if (plot.width > 0 && plot.height > 0) {
    picture = QImage(plot.width, plot.height, QImage::Format_RGB32);
    for (int y = 0; y < plot.height; ++y) {
      // Format_RGB32 stores each pixel as 0xffRRGGBB, which is RainbowPixel's B + 256 G + 65536 R
      // layout; OR-ing in 0xFF000000 sets the top byte as the format needs.
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < plot.width; ++x)
        line[x] = 0xFF000000u | plot.pixels[static_cast<std::size_t>(y) * plot.width + x];
    }
    plotImage->SetImage(picture);
  }
  DrawLegend(plot);
}

void MatrixPlotForm::DrawLegend(const MatrixPlot& plot) {
  // The legend is sized to the 86 x 268 label.
  legend = QImage(legendImage->size(), QImage::Format_RGB32);
  legend.fill(Qt::white);
  QPainter painter(&legend);
  QFont font = painter.font();
  font.setPointSize(8);
  painter.setFont(font);
  // Each row sits f + 6 = 14 px below the last, starting at 16; the 17th row starts at 2 + 17 * 14
  // = 240, and its box ends at 253, inside the 268 px height.
  const int f = 8;
  auto text = [&](int x, int y, const std::string& s) {
    painter.drawText(QRect(x, y, legend.width() - x, f + 8), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(s));
  };
  painter.setPen(Qt::black);
  text(10, 2, "Legend");
  int y = 2;
  for (const LegendEntry& entry : plot.legend) {
    y += f + 6;
    painter.setBrush(FromRgbValue(entry.colour));
    // A box from (10, y) to (23, y + 13), outlined in black and filled with the entry's colour.
    painter.drawRect(QRect(QPoint(10, y), QPoint(f + 15, y + f + 5)));
    painter.setBrush(Qt::white);
    text(f + 20, y + 2, entry.text);
  }
  painter.end();
  // The label shows a pixmap copy; legend stays for the copy button.
  legendImage->setPixmap(QPixmap::fromImage(legend));
}

namespace {

// Installed when the library loads: windows only inside a Qt application.
[[maybe_unused]] const bool kInstalled = [] {
  // A null result means no progress window is shown.
  Services().makeProgress = []() -> std::unique_ptr<ProgressWindow> {
    if (!HaveApplication()) return nullptr;
    return std::make_unique<ProgressWindowForm>();
  };
  MatrixPlotWindow() = [](const MatrixPlot& plot) {
    if (!HaveApplication()) return;
    // Like a form owned by the application object: it stays until the
    // program ends; closing only hides it.
    auto* window = new MatrixPlotForm;
    window->PlotMatrix(plot);
    window->show();
  };
  // The bool exists only so that this lambda runs during static initialization.
  return true;
}();

}  // namespace

}  // namespace quorbit
