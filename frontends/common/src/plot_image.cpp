#include "frontends/plot_image.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

#include <QFont>
#include <QPainter>
#include <QString>

namespace frontends {

namespace {

QColor ToQColor(const Rgb& c) { return QColor(c.r, c.g, c.b); }

QPoint ToPixel(double x, double y) { return QPoint(TwipsToPixel(x), TwipsToPixel(y)); }

}  // namespace

int TwipsToPixel(double twips) {
  // A value out of range in an engine's output puts a point far off the
  // picture; it stays far off, at a pixel position an int holds.
  constexpr double kFarOff = 1 << 20;
  if (std::isnan(twips)) return static_cast<int>(kFarOff);
  return static_cast<int>(std::clamp(std::floor(twips / kTwipsPerPixel), -kFarOff, kFarOff));
}

QImage RenderPlot(const PlotScene& scene) {
  const int width = std::max(1, TwipsToPixel(scene.width));
  const int height = std::max(1, TwipsToPixel(scene.height));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ToQColor(scene.background));

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QFont font = painter.font();
  font.setPixelSize(11);  // about an 8-point text at 96 dots per inch
  painter.setPen(ToQColor(kBlack));

  for (const PlotStep& step : scene.steps) {
    std::visit(
        [&](const auto& item) {
          using T = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<T, PlotLine>) {
            painter.setPen(QPen(ToQColor(item.colour), 0));
            painter.drawLine(ToPixel(item.x1, item.y1), ToPixel(item.x2, item.y2));
          } else if constexpr (std::is_same_v<T, PlotBox>) {
            const QRect r(ToPixel(std::min(item.x1, item.x2), std::min(item.y1, item.y2)),
                          ToPixel(std::max(item.x1, item.x2), std::max(item.y1, item.y2)));
            if (item.filled) {
              painter.fillRect(r, ToQColor(item.colour));
            } else {
              painter.setPen(QPen(ToQColor(item.colour), 0));
              painter.setBrush(Qt::NoBrush);
              painter.drawRect(r.adjusted(0, 0, -1, -1));
            }
          } else {
            QFont f = font;
            f.setBold(item.bold);
            painter.setFont(f);
            painter.setPen(ToQColor(kBlack));
            const QPoint at = ToPixel(item.x, item.y);
            painter.drawText(QRect(at.x(), at.y(), width, height), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(item.text));
          }
        },
        step);
  }
  painter.end();
  return image;
}

QImage PlotSampleSizeCurve(const SampleSizePlotData& data) { return RenderPlot(BuildSampleSizePlot(data)); }

namespace {

std::optional<std::string> SaveAs(const QImage& image, const std::filesystem::path& file, const char* format) {
  if (!image.isNull() && image.save(QString::fromStdString(file.string()), format)) return std::nullopt;
  return "The picture could not be saved as \"" + file.string() + "\".";
}

}  // namespace

std::optional<std::string> SavePicture(const QImage& image, const std::filesystem::path& file) {
  return SaveAs(image, file, "BMP");
}

bool SavePictureOrTell(platform::ui::UiServices& ui, const FrontEnd& program, const QImage& image,
                       const std::filesystem::path& file) {
  const std::optional<std::string> failure = SavePicture(image, file);
  if (failure) ShowMessage(ui, program, *failure);
  return !failure;
}

void SavePictureChosenByUser(const Services& services, const QImage& image, std::string_view suggested) {
  platform::ui::SaveFileRequest request;
  request.caption = "Save picture";
  request.filter = "Bitmap picture|*.bmp|PNG picture|*.png";
  request.defaultExtension = "bmp";
  request.initialName = std::string(suggested);
  const std::optional<std::string> name = services.ui.SaveFileName(request);
  if (!name) return;
  std::string extension = std::filesystem::path(*name).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const auto failure = SaveAs(image, *name, extension == ".png" ? "PNG" : "BMP")) Say(services, *failure);
}

}  // namespace frontends
