#include "frontends/sample_size_plot.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace frontends {
namespace {

constexpr double kW = kCurveScaleWidth - 600;   // plot width
constexpr double kH = kCurveScaleHeight - 600;  // plot height

SampleSizePlotData Example(int count) {
  SampleSizePlotData d;
  for (int k = 1; k <= count; ++k) d.probabilities.push_back(k / (count + 1.0));
  d.p1 = 0.95;
  d.p2 = 0.95;
  d.prev0 = 0.05;
  d.method = SampleSizeMethod::Hypergeometric;
  d.se = {12.3456, 1.5};
  d.sp = {53.5809, 2.6262};
  d.prev = {1, 1};
  d.trueSingleton = true;
  d.trueA = 0.1;
  return d;
}

std::vector<PlotLine> CurveSegments(const PlotScene& s) {
  std::vector<PlotLine> out;
  for (const auto& l : s.All<PlotLine>())
    if (l.colour == kCurveBlue) out.push_back(l);
  return out;
}

std::vector<std::string> Texts(const PlotScene& s) {
  std::vector<std::string> out;
  for (const auto& t : s.All<PlotText>()) out.push_back(t.text);
  return out;
}

bool HasText(const PlotScene& s, const std::string& text) {
  const auto texts = Texts(s);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(SampleSizePlot, AxisEnd) {
  // R = round-half-even(5 count / 4); XM = R + 10 - R mod 10.
  const std::pair<int, int> cases[] = {{2000, 2510}, {59, 80}, {8, 20},  {2, 10}, {1, 10},
                                       {0, 10},      {6, 10},  {10, 20}, {12, 20}};
  for (const auto& [count, xm] : cases) EXPECT_EQ(SampleSizeAxisEnd(count), xm) << count;
}

TEST(SampleSizePlot, EachRecordAtItsOwnSampleSize) {
  const auto data = Example(59);  // XM = 80
  const auto segments = CurveSegments(BuildSampleSizePlot(data));
  ASSERT_EQ(segments.size(), 58u);
  for (int k = 1; k < 59; ++k) {
    const auto& seg = segments[k - 1];
    EXPECT_DOUBLE_EQ(seg.x1, 300 + k * kW / 80);
    EXPECT_DOUBLE_EQ(seg.x2, 300 + (k + 1) * kW / 80);
    EXPECT_DOUBLE_EQ(seg.y1, 300 + (1 - data.probabilities[k - 1]) * kH);
    EXPECT_DOUBLE_EQ(seg.y2, 300 + (1 - data.probabilities[k]) * kH);
  }
}

TEST(SampleSizePlot, OneRecordDrawsNoSegment) {
  const auto scene = BuildSampleSizePlot(Example(1));
  EXPECT_TRUE(CurveSegments(scene).empty());
  EXPECT_TRUE(HasText(scene, "Sample Size n"));  // axes and legend still drawn
  EXPECT_TRUE(HasText(scene, "Not Satisfied!"));
}

TEST(SampleSizePlot, TargetLineHeight) {
  for (const double p2 : {0.95, 1.0, 0.5}) {
    auto data = Example(8);
    data.p2 = p2;
    const auto lines = BuildSampleSizePlot(data).All<PlotLine>();
    const auto target = std::find_if(lines.begin(), lines.end(), [](const PlotLine& l) {
      return l.x1 == 300 && l.x2 == kW + 300 && l.colour == kBlack;
    });
    ASSERT_NE(target, lines.end());
    EXPECT_DOUBLE_EQ(target->y1, 300 + (1 - p2) * kH);
    EXPECT_DOUBLE_EQ(target->y2, target->y1);
  }
  auto top = Example(8);
  top.p2 = 1;
  const auto lines = BuildSampleSizePlot(top).All<PlotLine>();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const PlotLine& l) {
    return l.y1 == 300 && l.y2 == 300 && l.x1 == 300 && l.x2 == kW + 300;
  }));
}

TEST(SampleSizePlot, LegendTexts) {
  auto data = Example(59);
  const auto scene = BuildSampleSizePlot(data);
  for (const char* text :
       {"sp~Be( 53.581, 2.626)", "se~Be( 12.346, 1.5)", "prev~Be( 1, 1)", "True prev= .1", "p1= .95, p2= .95",
        "prev0= .05", "Not Satisfied!", "Hypergeometric Case", "No sample size up to 59 satisfies the criterion."}) {
    EXPECT_TRUE(HasText(scene, text)) << text;
  }

  data.trueSingleton = false;
  data.trueA = 2;
  data.trueB = 8.12345;
  data.sampleSize = 37;
  data.cutPointText = "2";
  data.method = SampleSizeMethod::Binomial;
  const auto satisfied = BuildSampleSizePlot(data);
  EXPECT_TRUE(HasText(satisfied, "True prev~Be( 2, 8.12345)"));
  EXPECT_TRUE(HasText(satisfied, "n_c= 37,  x_c=2"));
  EXPECT_FALSE(HasText(satisfied, "Not Satisfied!"));
  EXPECT_TRUE(HasText(satisfied, "Binomial Case"));

  data.method = SampleSizeMethod::NormalApproximation;
  EXPECT_TRUE(HasText(BuildSampleSizePlot(data), "Normal Approximation"));
}

TEST(SampleSizePlot, LegendPlaces) {
  const auto texts = BuildSampleSizePlot(Example(59)).All<PlotText>();
  const auto at = [&](const std::string& text) {
    return *std::find_if(texts.begin(), texts.end(), [&](const PlotText& t) { return t.text == text; });
  };
  EXPECT_DOUBLE_EQ(at("sp~Be( 53.581, 2.626)").y, kH - 750);
  EXPECT_DOUBLE_EQ(at("sp~Be( 53.581, 2.626)").x, 0.75 * kW);
  EXPECT_DOUBLE_EQ(at("True prev= .1").y, kH - 1500);
  EXPECT_DOUBLE_EQ(at("Not Satisfied!").y, kH);
  EXPECT_DOUBLE_EQ(at("Not Satisfied!").x, 0.75 * kW);
  EXPECT_DOUBLE_EQ(at("Hypergeometric Case").x, kW / 2.5);
  EXPECT_DOUBLE_EQ(at("Hypergeometric Case").y, 7.5);
}

TEST(SampleSizePlot, TickLabels) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const auto scene = BuildSampleSizePlot(Example(59), kCurveScaleWidth, kCurveScaleHeight, german);
  // x labels: 0.8 XM down to 0.1 XM with XM = 80; y labels 0.1 to 1.0.
  for (const char* text : {"064", "056", "048", "040", "032", "024", "016", "008", "0,1", "0,5", "1,0", "0.0"})
    EXPECT_TRUE(HasText(scene, text)) << text;
  EXPECT_FALSE(HasText(scene, "072"));  // the tick at 0.9 XM has no label
  EXPECT_FALSE(HasText(scene, "000"));
}

}  // namespace
}  // namespace frontends
