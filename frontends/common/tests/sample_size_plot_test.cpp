// The sample-size curve as a scene, checked by what a reader of the picture
// sees: round tick values with plain labels, each record drawn at the sample
// size the axis gives it, the probabilities on the frame's scale, the legend
// and the notes.
#include "frontends/sample_size_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace frontends {
namespace {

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

bool HasText(const PlotScene& s, const std::string& text) {
  const auto texts = s.All<PlotText>();
  return std::any_of(texts.begin(), texts.end(), [&](const PlotText& t) { return t.text == text; });
}

// The frame of the plot area: the black outline.
PlotBox Frame(const PlotScene& s) {
  for (const PlotBox& b : s.All<PlotBox>())
    if (!b.filled && b.colour == kBlack) return b;
  ADD_FAILURE() << "no frame";
  return {};
}

// A tick of the x axis: a short vertical line across the frame's bottom edge,
// and the value of the label under it (0 when it has none).
struct XTick {
  double x;
  long value;
};

std::vector<XTick> XTicks(const PlotScene& s) {
  const PlotBox frame = Frame(s);
  std::vector<PlotText> below;
  for (const PlotText& t : s.All<PlotText>())
    if (t.y > frame.y2 && t.text != "Sample Size n" && t.text != "0.0") below.push_back(t);
  std::vector<XTick> ticks;
  for (const PlotLine& l : s.All<PlotLine>()) {
    if (l.x1 != l.x2 || !(l.y1 < frame.y2 && l.y2 > frame.y2)) continue;
    XTick tick{l.x1, 0};
    for (const PlotText& t : below) {
      if (std::fabs(t.x - l.x1) > 150) continue;
      char* end = nullptr;
      tick.value = std::strtol(t.text.c_str(), &end, 10);
      EXPECT_EQ(*end, '\0') << "a plain number: " << t.text;
      EXPECT_NE(t.text[0], '0') << "no leading zero: " << t.text;
    }
    ticks.push_back(tick);
  }
  return ticks;
}

TEST(SampleSizePlot, AxisEnd) {
  // R = round-half-even(5 count / 4); XM = R + 10 - R mod 10.
  const std::pair<int, int> cases[] = {{2000, 2510}, {59, 80}, {8, 20},  {2, 10}, {1, 10},
                                       {0, 10},      {6, 10},  {10, 20}, {12, 20}};
  for (const auto& [count, xm] : cases) EXPECT_EQ(SampleSizeAxisEnd(count), xm) << count;
}

TEST(SampleSizePlot, TicksFallOnRoundSampleSizesWhereTheCurvePutsThem) {
  for (const int count : {1, 8, 59, 159, 1300, 2000}) {
    SCOPED_TRACE(count);
    const PlotScene scene = BuildSampleSizePlot(Example(count));
    const PlotBox frame = Frame(scene);
    const std::vector<XTick> ticks = XTicks(scene);
    std::vector<long> labels;
    for (const XTick& t : ticks)
      if (t.value > 0) labels.push_back(t.value);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_LE(labels.size(), 10u);
    // One round step between labels: 1, 2 or 5 times a power of ten.
    const long step = labels[0];
    long mantissa = step;
    while (mantissa % 10 == 0) mantissa /= 10;
    EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << step;
    for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], static_cast<long>(i + 1) * step);
    // The first tick sits on the frame's left edge (sample size 0); every
    // tick inside the frame.
    EXPECT_DOUBLE_EQ(ticks.front().x, frame.x1);
    for (const XTick& t : ticks) EXPECT_LE(t.x, frame.x2 + 1e-9);

    // Record n is drawn at the x of the tick labelled n.
    const auto segments = CurveSegments(scene);
    ASSERT_EQ(segments.size(), static_cast<std::size_t>(count - 1));
    for (const XTick& t : ticks) {
      if (t.value < 2 || t.value > count) continue;
      EXPECT_NEAR(segments[t.value - 2].x2, t.x, 1e-6) << "record " << t.value;
    }
  }
}

TEST(SampleSizePlot, ProbabilitiesOnTheFramesScale) {
  SampleSizePlotData data = Example(3);
  data.probabilities = {0, 0.5, 1};
  data.p2 = 1;  // the target line on the top edge
  const PlotScene scene = BuildSampleSizePlot(data);
  const PlotBox frame = Frame(scene);
  const auto segments = CurveSegments(scene);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_DOUBLE_EQ(segments[0].y1, frame.y2);  // probability 0 on the bottom edge
  EXPECT_DOUBLE_EQ(segments[1].y1, (frame.y1 + frame.y2) / 2);
  EXPECT_DOUBLE_EQ(segments[1].y2, frame.y1);  // 1 on the top edge
  const auto lines = scene.All<PlotLine>();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const PlotLine& l) {
    return l.colour == kBlack && l.y1 == frame.y1 && l.y2 == frame.y1 && l.x1 == frame.x1 && l.x2 == frame.x2;
  }));
}

TEST(SampleSizePlot, OneRecordDrawsAxesAndLegendButNoCurve) {
  const auto scene = BuildSampleSizePlot(Example(1));
  EXPECT_TRUE(CurveSegments(scene).empty());
  EXPECT_TRUE(HasText(scene, "Sample Size n"));
  EXPECT_TRUE(HasText(scene, "Not Satisfied!"));
}

TEST(SampleSizePlot, LegendAndNotes) {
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
  EXPECT_FALSE(HasText(satisfied, std::string(kTransformedCutPointNote)));

  // The normal approximation's x_c is no count, and the picture says so.
  data.method = SampleSizeMethod::NormalApproximation;
  const auto normal = BuildSampleSizePlot(data);
  EXPECT_TRUE(HasText(normal, "Normal Approximation"));
  EXPECT_TRUE(HasText(normal, std::string(kTransformedCutPointNote)));
}

// A note stands in the frame clear of the target line, which runs near the
// top for the usual targets.
TEST(SampleSizePlot, NotesKeepClearOfTheTargetLine) {
  for (const double p2 : {0.5, 0.9, 0.95, 0.99, 1.0}) {
    auto data = Example(59);
    data.p2 = p2;
    const PlotScene scene = BuildSampleSizePlot(data);
    const PlotBox frame = Frame(scene);
    double lineY = -1;
    for (const PlotLine& l : scene.All<PlotLine>())
      if (l.colour == kBlack && l.y1 == l.y2 && l.x1 == frame.x1 && l.x2 == frame.x2) lineY = l.y1;
    for (const PlotText& t : scene.All<PlotText>()) {
      if (t.text != NotSatisfiedNote(59)) continue;
      EXPECT_GT(t.y, frame.y1) << p2;
      EXPECT_FALSE(lineY > t.y - 30 && lineY < t.y + 210) << p2;  // a line of text: about 180 twips
    }
  }
}

TEST(SampleSizePlot, ProbabilityLabelsInTheUsersFormat) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const auto scene = BuildSampleSizePlot(Example(59), kCurveScaleWidth, kCurveScaleHeight, german);
  for (const char* text : {"0,1", "0,5", "1,0", "0.0"}) EXPECT_TRUE(HasText(scene, text)) << text;
}

}  // namespace
}  // namespace frontends
