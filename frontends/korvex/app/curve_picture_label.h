#pragma once
// The sample-size form's "Graph" picture box: the curve picture drawn on a
// label, shown and saved.

#include <QImage>

#include "korvex/sample_size_form.h"

class QLabel;

namespace korvex {

class CurvePictureLabel : public CurvePicture {
 public:
  explicit CurvePictureLabel(QLabel* label);

  void Draw(const frontends::SampleSizePlotData& data) override;
  void Clear() override;
  std::optional<std::string> Save(const std::string& path) override;
  const QImage& Image() const { return image_; }

 private:
  QLabel* label_;
  QImage image_;
};

}  // namespace korvex
