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

bool HaveApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QColor FromRgbValue(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

ProgressWindowForm::ProgressWindowForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Progress");
  setFixedSize(266, 37);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(8, 8, 249, 16);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
}

void ProgressWindowForm::Start(std::string_view caption, int maximum) {
  setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  ProgressBar1->setRange(0, maximum);
  ProgressBar1->setValue(0);
  show();
}

void ProgressWindowForm::SetPosition(int position) {
  ProgressBar1->setValue(ProgressPosition(position, ProgressBar1->maximum()));
}

void ProgressWindowForm::Close() { close(); }

void StretchedImage::SetImage(QImage image) {
  image_ = std::move(image);
  update();
}

void StretchedImage::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), image_);
}

MatrixPlotForm::MatrixPlotForm(QWidget* parent) : QWidget(parent) {
  setWindowTitle("Ravellon: \"Rainbow\" plot of numeric values");
  resize(462, 406);

  SidePanel = new QWidget(this);
  SidePanel->setFixedWidth(86);
  SidePanel->setAutoFillBackground(true);
  QPalette white = SidePanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  SidePanel->setPalette(white);
  ExitButton = new QPushButton("E&xit", SidePanel);
  LegendImage = new QLabel(SidePanel);
  LegendImage->setFixedSize(86, 268);
  LegendImage->setToolTip("Legend is a guide. The plot is a 16 million colour bitmap (32 bit)");
  StatusBar = new QLabel("Resize form to change the size/shape of the image --->", this);
  PlotImage = new StretchedImage(this);
  CopyImageButton = new QPushButton("&Copy image", SidePanel);
  CopyLegendButton = new QPushButton("Copy &legend", SidePanel);

  auto* panelLayout = new QVBoxLayout(SidePanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(CopyImageButton);
  panelLayout->addWidget(CopyLegendButton);
  panelLayout->addWidget(ExitButton);
  panelLayout->addStretch();
  panelLayout->addWidget(LegendImage);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(PlotImage, 1);
  top->addWidget(SidePanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top, 1);
  layout->addWidget(StatusBar);

  connect(ExitButton, &QPushButton::clicked, this, &QWidget::close);
  connect(CopyImageButton, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setImage(Picture); });
  connect(CopyLegendButton, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setImage(Legend); });
}

void MatrixPlotForm::PlotMatrix(const MatrixPlot& plot) {
  if (!plot.Drawn) return;
  if (plot.Width > 0 && plot.Height > 0) {
    Picture = QImage(plot.Width, plot.Height, QImage::Format_RGB32);
    for (int y = 0; y < plot.Height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(Picture.scanLine(y));
      for (int x = 0; x < plot.Width; ++x)
        line[x] = 0xFF000000u | plot.Pixels[static_cast<std::size_t>(y) * plot.Width + x];
    }
    PlotImage->SetImage(Picture);
  }
  DrawLegend(plot);
}

void MatrixPlotForm::DrawLegend(const MatrixPlot& plot) {
  Legend = QImage(LegendImage->size(), QImage::Format_RGB32);
  Legend.fill(Qt::white);
  QPainter painter(&Legend);
  QFont font = painter.font();
  font.setPointSize(8);
  painter.setFont(font);
  const int f = 8;
  auto text = [&](int x, int y, const std::string& s) {
    painter.drawText(QRect(x, y, Legend.width() - x, f + 8), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(s));
  };
  painter.setPen(Qt::black);
  text(10, 2, "Legend");
  int y = 2;
  for (const LegendEntry& entry : plot.Legend) {
    y += f + 6;
    painter.setBrush(FromRgbValue(entry.Colour));
    painter.drawRect(QRect(QPoint(10, y), QPoint(f + 15, y + f + 5)));
    painter.setBrush(Qt::white);
    text(f + 20, y + 2, entry.Text);
  }
  painter.end();
  LegendImage->setPixmap(QPixmap::fromImage(Legend));
}

namespace {

// Installed when the library loads: windows only inside a Qt application.
[[maybe_unused]] const bool installed = [] {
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
  return true;
}();

}  // namespace

}  // namespace quorbit
