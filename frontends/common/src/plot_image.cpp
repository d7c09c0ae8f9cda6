/*
 * Turns a PlotScene, whose coordinates are in twips, into a QImage, and saves such images as BMP
 * or PNG files. RenderPlot converts coordinates to logical pixels through ToLogical and sizes the
 * image by the device pixel ratio. It paints the scene's steps in order, picking by std::visit
 * between a line, a box and otherwise text, so later steps draw over earlier ones. The save
 * helpers turn a failed write into a message that names the file, and the Or-Tell and user-chosen
 * variants show that message through the UI services.
 */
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

// A coordinate in twips in logical pixels, held like TwipsToPixel.
double ToLogical(double twips) {
  // NaN goes far off rather than to 0, and infinities or huge values clamp to plus or minus 2^20
  // pixels, so the floor and int cast in TwipsToPixel cannot overflow.
  constexpr double kFarOff = 1 << 20;
  if (std::isnan(twips)) return kFarOff;
  return std::clamp(twips / kTwipsPerPixel, -kFarOff, kFarOff);
}

QPointF ToPoint(double x, double y) { return QPointF(ToLogical(x), ToLogical(y)); }

}  // namespace

int TwipsToPixel(double twips) {
  // A value out of range in an engine's output puts a point far off the
  // picture; it stays far off, at a pixel position an int holds.
  return static_cast<int>(std::floor(ToLogical(twips)));
}

QImage RenderPlot(const PlotScene& scene, double pixelRatio) {
  // A ratio outside 1 to 8, or NaN (every comparison on it is false), falls back to 1.
  if (!(pixelRatio >= 1 && pixelRatio <= 8)) pixelRatio = 1;
  // A zero or negative scene size still gives a one-pixel image.
  const int width = std::max(1, TwipsToPixel(scene.width));
  const int height = std::max(1, TwipsToPixel(scene.height));
  // The physical size is the logical size times the ratio, rounded up: 401 logical pixels at ratio
  // 1.5 give 602.
  QImage image(static_cast<int>(std::ceil(width * pixelRatio)), static_cast<int>(std::ceil(height * pixelRatio)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(ToQColor(scene.background));

  // The painter works in logical pixels; the image's ratio scales them.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A copy of the painter's default font; it takes effect only when a text step sets a bold or
  // plain variant of it.
  QFont font = painter.font();
  font.setPixelSize(11);  // about an 8-point text at 96 dots per inch
  painter.setPen(ToQColor(kBlack));

  for (const PlotStep& step : scene.steps) {
    std::visit(
        [&](const auto& item) {
          using T = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<T, PlotLine>) {
            painter.setPen(QPen(ToQColor(item.colour), 1));
            painter.drawLine(ToPoint(item.x1, item.y1), ToPoint(item.x2, item.y2));
          } else if constexpr (std::is_same_v<T, PlotBox>) {
            // The corners are ordered with min and max, so a box given from either corner has a
            // positive size.
            const QRectF r(ToPoint(std::min(item.x1, item.x2), std::min(item.y1, item.y2)),
                           ToPoint(std::max(item.x1, item.x2), std::max(item.y1, item.y2)));
            if (item.filled) {
              painter.fillRect(r, ToQColor(item.colour));
            } else {
              painter.setPen(QPen(ToQColor(item.colour), 1));
              painter.setBrush(Qt::NoBrush);
              // The outline shrinks by one pixel at the right and bottom, so the one-pixel pen
              // stays within the area a fill of the same box covers.
              painter.drawRect(r.adjusted(0, 0, -1, -1));
            }
          } else {
            QFont f = font;
            f.setBold(item.bold);
            painter.setFont(f);
            painter.setPen(ToQColor(kBlack));
            const QPointF at = ToPoint(item.x, item.y);
            // The text is laid out from its top-left point in a box as large as the whole picture,
            // so a long label runs on until the image edge.
            painter.drawText(QRectF(at.x(), at.y(), width, height), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(item.text));
          }
        },
        step);
  }
  // Painting is ended explicitly, so the image is finished before it is returned.
  painter.end();
  return image;
}

QImage PlotSampleSizeCurve(const SampleSizePlotData& data, double pixelRatio) {
  return RenderPlot(BuildSampleSizePlot(data), pixelRatio);
}

namespace {

std::optional<std::string> SaveAs(const QImage& image, const std::filesystem::path& file, const char* format) {
  // A null image, such as one whose allocation failed, gets the same message as a failed write.
  if (!image.isNull() && image.save(QString::fromStdString(file.string()), format)) return std::nullopt;
  return "The picture could not be saved as " + FileInFolder(file) + ".";
}

}  // namespace

// Always writes BMP data, whatever the file's extension.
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
  // A cancelled dialog gives no name, and nothing is saved or said.
  if (!name) return;
  std::string extension = std::filesystem::path(*name).extension().string();
  // The extension is lower-cased so ".PNG" selects PNG too; any other extension, or none, is
  // written as BMP. The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const auto failure = SaveAs(image, *name, extension == ".png" ? "PNG" : "BMP")) Say(services, *failure);
}

}  // namespace frontends
