#include "curve_picture_label.h"

#include <QLabel>
#include <QPixmap>

#include "frontends/plot_image.h"

namespace korvex {

CurvePictureLabel::CurvePictureLabel(QLabel* label) : label_(label) { Clear(); }

void CurvePictureLabel::Draw(const frontends::SampleSizePlotData& data) {
  // At the screen's pixel ratio, so that the picture is as sharp as the window.
  image_ = frontends::PlotSampleSizeCurve(data, label_->devicePixelRatioF());
  label_->setPixmap(QPixmap::fromImage(image_));
}

void CurvePictureLabel::Clear() {
  frontends::PlotScene blank;
  blank.width = frontends::kCurveScaleWidth;
  blank.height = frontends::kCurveScaleHeight;
  image_ = frontends::RenderPlot(blank, label_->devicePixelRatioF());
  label_->setPixmap(QPixmap::fromImage(image_));
}

std::optional<std::string> CurvePictureLabel::Save(const std::string& path) {
  return frontends::SavePicture(image_, path);
}

}  // namespace korvex
