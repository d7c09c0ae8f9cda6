#include "frontends/plot_image.h"

#include <gtest/gtest.h>

#include <QImageReader>

#include <limits>

#include "platform/ui/recording_ui.h"
#include "test_support.h"

namespace frontends {
namespace {

using testing::ScratchFolder;

SampleSizePlotData Curve(int count) {
  SampleSizePlotData d;
  for (int k = 1; k <= count; ++k) d.probabilities.push_back(0.2 + 0.7 * k / count);
  d.p1 = 0.95;
  d.p2 = 0.95;
  d.prev0 = 0.05;
  d.se = {10, 2};
  d.sp = {20, 1};
  d.prev = {1, 1};
  return d;
}

// True when a pixel within one of (x, y) in twips has `colour`.
bool ColourNear(const QImage& image, double x, double y, QColor colour) {
  const int px = TwipsToPixel(x), py = TwipsToPixel(y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p(px + dx, py + dy);
      if (image.valid(p) && image.pixelColor(p) == colour) return true;
    }
  return false;
}

TEST(PlotImage, SavedBitmapShowsTheCurve) {
  const auto data = Curve(40);
  const QImage image = PlotSampleSizeCurve(data);
  EXPECT_EQ(image.width(), 511);
  EXPECT_EQ(image.height(), 285);

  ScratchFolder dir;
  const auto file = dir.Path() / "Plumex.bmp";
  ASSERT_EQ(SavePicture(image, file), std::nullopt);
  QImage loaded;
  ASSERT_TRUE(loaded.load(QString::fromStdString(file.string()), "BMP"));
  ASSERT_EQ(loaded.size(), image.size());

  const auto segments = BuildSampleSizePlot(data).All<PlotLine>();
  int checked = 0;
  for (const auto& s : segments) {
    if (!(s.colour == kCurveBlue)) continue;
    // The curve's colour at both ends of every segment.
    EXPECT_TRUE(ColourNear(loaded, s.x1, s.y1, QColor(0, 0, 255)));
    EXPECT_TRUE(ColourNear(loaded, s.x2, s.y2, QColor(0, 0, 255)));
    ++checked;
  }
  EXPECT_EQ(checked, 39);
  // The frame is black, and outside the curve there is no blue.
  EXPECT_EQ(loaded.pixelColor(TwipsToPixel(300), TwipsToPixel(2000)), QColor(0, 0, 0));
  EXPECT_NE(loaded.pixelColor(TwipsToPixel(300 + 0.5 * 7065), TwipsToPixel(300 + 0.9 * 3675)), QColor(0, 0, 255));
}

// At a screen's ratio of 2 the picture has twice the pixels each way, drawn
// there rather than enlarged: the curve and the frame at their places, the
// texts with finer strokes.
TEST(PlotImage, DrawnAtTheScreensPixelRatio) {
  const auto data = Curve(40);
  const QImage one = PlotSampleSizeCurve(data);
  const QImage two = PlotSampleSizeCurve(data, 2);
  EXPECT_EQ(two.size(), 2 * one.size());
  EXPECT_DOUBLE_EQ(two.devicePixelRatio(), 2);
  EXPECT_EQ(two.deviceIndependentSize(), QSizeF(one.size()));
  EXPECT_EQ(two.pixelColor(2 * TwipsToPixel(300), 2 * TwipsToPixel(2000)), QColor(0, 0, 0));
  for (const auto& s : BuildSampleSizePlot(data).All<PlotLine>()) {
    if (!(s.colour == kCurveBlue)) continue;
    bool blue = false;
    for (int dy = -2; dy <= 2 && !blue; ++dy)
      for (int dx = -2; dx <= 2 && !blue; ++dx) {
        const QPoint p(static_cast<int>(2 * s.x2 / kTwipsPerPixel) + dx,
                       static_cast<int>(2 * s.y2 / kTwipsPerPixel) + dy);
        blue = two.valid(p) && two.pixelColor(p) == QColor(0, 0, 255);
      }
    EXPECT_TRUE(blue) << s.x2 << " " << s.y2;
  }
  // An enlarged picture would hold only 2 x 2 blocks of one colour.
  int lone = 0;
  for (int y = 0; y + 1 < two.height(); y += 2)
    for (int x = 0; x + 1 < two.width(); x += 2)
      if (two.pixel(x, y) != two.pixel(x + 1, y) || two.pixel(x, y) != two.pixel(x, y + 1)) ++lone;
  EXPECT_GT(lone, 100);
}

TEST(PlotImage, TextsAreDrawn) {
  // The title's first letters leave dark pixels under the print position.
  const QImage image = PlotSampleSizeCurve(Curve(8));
  int dark = 0;
  const int x0 = TwipsToPixel(7065 / 2.5), y0 = TwipsToPixel(7.5);
  for (int y = y0; y < y0 + 12; ++y)
    for (int x = x0; x < x0 + 60; ++x)
      if (qGray(image.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
}

TEST(PlotImage, ValuesFarOutOfRangeStayFarOffThePicture) {
  // An engine's output may hold any finite number where a probability belongs;
  // its point lies far off the picture, on the side the value says.
  for (const double v : {1e300, std::numeric_limits<double>::infinity()}) {
    EXPECT_GT(TwipsToPixel(v), 100000) << v;
    EXPECT_LT(TwipsToPixel(-v), -100000) << v;
  }
  EXPECT_GT(TwipsToPixel(std::numeric_limits<double>::quiet_NaN()), 100000);
  EXPECT_EQ(TwipsToPixel(7665), 511);
  EXPECT_EQ(TwipsToPixel(-1), -1);

  auto data = Curve(3);  // XM = 10
  data.probabilities = {0.5, -1e300, 1e300};
  const QImage image = PlotSampleSizeCurve(data);
  EXPECT_TRUE(ColourNear(image, 300 + 7065 / 10.0, 300 + 0.5 * 3675, QColor(0, 0, 255)));
}

TEST(PlotImage, PictureThatCannotBeSavedGivesAMessage) {
  ScratchFolder dir;
  const QImage image = PlotSampleSizeCurve(Curve(8));
  platform::ui::testing::RecordingUi ui;
  EXPECT_FALSE(SavePictureOrTell(ui, kKorvex, image, dir.Path() / "no" / "Plumex.bmp"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].caption, "Korvex");
  EXPECT_EQ(ui.messages[0].text,
            "The picture could not be saved as \"Plumex.bmp\" in the folder \"" + (dir.Path() / "no").string() + "\".");

  ui.Clear();
  EXPECT_TRUE(SavePictureOrTell(ui, kKorvex, image, dir.Path() / "Plumex.bmp"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST(PlotImage, SavePictureUnderANameTheUserChooses) {
  ScratchFolder dir;
  const QImage image = PlotSampleSizeCurve(Curve(8));
  platform::ui::testing::RecordingUi ui;
  const Services services{ui, kKorvex, {}};
  ui.ChooseNextSaveFile((dir.Path() / "curve.png").string());
  SavePictureChosenByUser(services, image, "Plumex.bmp");
  ASSERT_EQ(ui.saveRequests.size(), 1u);
  EXPECT_EQ(ui.saveRequests[0].caption, "Save picture");
  EXPECT_EQ(ui.saveRequests[0].initialName, "Plumex.bmp");
  EXPECT_EQ(ui.saveRequests[0].defaultExtension, "bmp");
  QImageReader png(QString::fromStdString((dir.Path() / "curve.png").string()));
  EXPECT_EQ(png.format(), "png");
  EXPECT_EQ(png.read().size(), image.size());

  ui.ChooseNextSaveFile((dir.Path() / "curve.bmp").string());
  SavePictureChosenByUser(services, image, "Plumex.bmp");
  EXPECT_EQ(QImageReader(QString::fromStdString((dir.Path() / "curve.bmp").string())).format(), "bmp");

  SavePictureChosenByUser(services, image, "Plumex.bmp");  // cancelled: nothing written, nothing said
  ui.ChooseNextSaveFile((dir.Path() / "no" / "curve.bmp").string());
  SavePictureChosenByUser(services, image, "Plumex.bmp");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("could not be saved"), std::string::npos);
}

}  // namespace
}  // namespace frontends
