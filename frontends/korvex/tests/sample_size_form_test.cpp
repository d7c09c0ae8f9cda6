// The sample-size form: defaults and enabling rules, the search (validation,
// engine choice, the five input layouts, reading the records, "Not
// Satisfied!", the listing, the curve and "Plumex.bmp") and the fixed-sample run.

#include <gtest/gtest.h>

#include <functional>

#include "korvex/sample_size_form.h"
#include "korvex_test_support.h"

namespace korvex {
namespace {

using testing::ExpectRefusal;
using testing::KorvexTest;
using testing::Record;
using testing::WriteFile;

// Fake curve picture that keeps every plot it is asked to draw, counts clears, and logs each path
// it is asked to save to without writing anything to disk. When saveOk is false, Save returns a
// fixed error text, which the form passes on as its only message (see
// PictureThatCannotBeSavedGivesAMessage).
class RecordingPicture : public CurvePicture {
 public:
  void Draw(const frontends::SampleSizePlotData& plot) override { drawn.push_back(plot); }
  void Clear() override { ++clears; }
  // A std::nullopt result means the save worked; any string is the error the form shows to the
  // user.
  std::optional<std::string> Save(const std::string& path) override {
    saved.push_back(path);
    if (saveOk) return std::nullopt;
    return "The picture could not be saved.";
  }
  std::vector<frontends::SampleSizePlotData> drawn;
  int clears = 0;
  std::vector<std::string> saved;
  bool saveOk = true;
};

// Activate resets every field to its starting value: the priors tab, the four prior rows, the
// approximate box, the method options and the Extra Options sizes.
TEST(SampleSizeDefaults, ActivateRestoresTheFields) {
  SampleSizeForm f;
  f.Activate();
  EXPECT_EQ(f.tab, SampleSizeForm::kPriorsTab);
  EXPECT_TRUE(f.setPriorsEnabled);
  const char* per[] = {"95", "95", "100", "50"};
  const int relation[] = {kGreaterThan, kGreaterThan, kSingleton, kLessThan};
  const char* p1[] = {"", "", "0", "0.5"};
  const int density[] = {kBeta, kBeta, kSingletonDensity, kBeta};
  const char* para[] = {"", "", "0", "1"};
  // The rows run se, sp, True prev, prev, as the validation messages further down name them;
  // SCOPED_TRACE tags each failure with its row index.
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(f.rows[r].percentSure.text, per[r]);
    EXPECT_EQ(f.rows[r].relation, relation[r]);
    EXPECT_EQ(f.rows[r].percentile.text, p1[r]);
    EXPECT_EQ(f.rows[r].mode.text, p1[r]);
    EXPECT_EQ(f.rows[r].density, density[r]);
    EXPECT_EQ(f.rows[r].shapeA.text, para[r]);
    EXPECT_EQ(f.rows[r].shapeB.text, para[r]);
    // Only row 2 (True prev) starts as a singleton, so its second shape field is hidden while the
    // other rows show theirs.
    EXPECT_EQ(f.rows[r].hasSingleton, r == 2);
    EXPECT_EQ(f.rows[r].shapeB.visible, r != 2);
  }
  EXPECT_TRUE(f.approximate);
  EXPECT_EQ(f.methodOption, SampleSizeForm::kNormal);
  EXPECT_FALSE(f.populationSize.enabled);
  EXPECT_EQ(f.populationSize.shade, Shade::Menu);
  EXPECT_EQ(f.typeOption, 0);
  EXPECT_EQ(f.maxPopulationSize.text, "2000");
  EXPECT_FALSE(f.maxPopulationSize.enabled);
  EXPECT_EQ(f.maxSampleSize.text, "2000");
  EXPECT_FALSE(f.maxSampleSize.enabled);
  EXPECT_EQ(f.monteCarloSize.text, "20000");
  EXPECT_EQ(f.dataMonteCarloSize.text, "30000");
  EXPECT_EQ(f.burnIn.text, "5000");
  EXPECT_EQ(f.priorsAsBeforeOption, 0);
  // -1 means no fixed-sample method is chosen; CalculateFixed then refuses with kNoFixedMethod
  // (see NoMethodChosenValidatesNAndSaysSo).
  EXPECT_EQ(f.fixedMethodOption, -1);
  EXPECT_EQ(f.fixedTypeOption, 0);
}

TEST(SampleSizeDefaults, EnablingRules) {
  SampleSizeForm f;
  f.Activate();
  // N is typed into only for the hypergeometric method; its shade switches between HighlightText
  // (editable) and Menu (greyed out).
  f.SelectMethod(SampleSizeForm::kHypergeometric);
  EXPECT_TRUE(f.populationSize.enabled);
  EXPECT_EQ(f.populationSize.shade, Shade::HighlightText);
  f.SelectMethod(SampleSizeForm::kBinomial);
  EXPECT_FALSE(f.populationSize.enabled);
  f.SelectFixedMethod(SampleSizeForm::kHypergeometric);
  EXPECT_TRUE(f.fixedPopulationSize.enabled);
  EXPECT_EQ(f.fixedPopulationSize.shade, Shade::HighlightText);
  f.SelectFixedMethod(SampleSizeForm::kBinomial);
  EXPECT_FALSE(f.fixedPopulationSize.enabled);
  EXPECT_EQ(f.fixedPopulationSize.shade, Shade::Menu);
  // Set Priors is disabled on every tab from 1 to 5.
  for (int tab = 1; tab < 6; ++tab) {
    f.SelectTab(tab);
    EXPECT_FALSE(f.setPriorsEnabled);
  }
  f.SelectTab(SampleSizeForm::kFixedTab);
  f.SelectPriorsAsBefore(0);
  EXPECT_EQ(f.tab, SampleSizeForm::kFixedTab);
  // Choosing "priors not as before" (option 1) moves the form to the Input tab so the priors can
  // be re-entered; option 0 leaves the tab as it is.
  f.SelectPriorsAsBefore(1);
  EXPECT_EQ(f.tab, SampleSizeForm::kInputTab);
  // The true-prevalence density choice shows or hides row 2's second shape together with its
  // label: a singleton needs one value, a Beta needs two.
  f.SelectTrueDensity(kBeta);
  EXPECT_TRUE(f.rows[2].shapeB.visible);
  EXPECT_TRUE(f.rows[2].shapeBLabelVisible);
  f.SelectTrueDensity(kSingletonDensity);
  EXPECT_FALSE(f.rows[2].shapeB.visible);
  EXPECT_FALSE(f.rows[2].shapeBLabelVisible);
}

// Passes every search and fixed-sample step: hypergeometric, N = 100,
// se Beta(20,2), sp Beta(50,1), true prevalence 0.1, prev Beta(1,1).
SampleSizeForm ValidForm() {
  // Sets the fixed-sample fields as well, so a single form passes both Calculate and
  // CalculateFixed. N = 100 is at least n = 25, which the N_below_n step depends on.
  SampleSizeForm f = testing::SampleSizeTestForm("0.1");
  f.designPrevalence.text = "0.1";
  f.p1.text = "0.95";
  f.p2.text = "0.95";
  f.SelectMethod(SampleSizeForm::kHypergeometric);
  f.populationSize.text = "100";
  f.SelectTab(SampleSizeForm::kResultTab);
  f.fixedDesignPrevalence.text = "0.1";
  f.fixedP1.text = "0.95";
  f.fixedSampleSize.text = "25";
  f.fixedPopulationSize.text = "100";
  return f;
}

// The three prior lines in the order the engines read them (prev, se, sp), each value padded with
// spaces and each line ending in CRLF.
const char kPriorLines[] = " 1     1 \r\n 20     2 \r\n 50     1 \r\n";

// One engine choice: the method index and approximate box the form is given, the engine that
// should run, the input file it should write, and that file's exact bytes.
struct Layout {
  const char* name;
  int method;
  bool approximate;
  const char* engine;
  const char* input;
  std::string bytes;
};
// gtest prints a failing parameter by its name, not as raw bytes.
void PrintTo(const Layout& s, std::ostream* os) { *os << s.name; }

class SampleSizeLayouts : public KorvexTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(SampleSizeLayouts, ChoosesTheEngineAndWritesItsFile) {
  const Layout& l = GetParam();
  SampleSizeForm f = ValidForm();
  f.SelectMethod(l.method);
  f.approximate = l.approximate;
  RecordingPicture picture;
  // Every engine's output file is staged, so whichever engine the form picks finds its records;
  // only the engine and input file that were actually used are checked.
  Engine({{"houtput.txt", Record(1, 0, 0.99)},
          {"houtputa.txt", Record(1, 0, 0.99)},
          {"boutput.txt", Record(1, 0, 0.99)},
          {"boutputa.txt", Record(1, 0, 0.99)},
          {"noutput.txt", Record(1, 0, 0.99)}});
  f.Calculate(services_, picture);
  // The message is streamed only when the check fails, so Messages()[0] exists whenever it is
  // read.
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].engine, l.engine);
  EXPECT_EQ(runs_[0].files.at(l.input), l.bytes);
}

// The first tail line is prev0, p1 and p2, written without a leading zero (.1). The eight-line
// hypergeometric layout carries N = 100 and an extra last line; the seven-line layouts carry 2000
// in that position instead.
const std::string kTail8 = " .1     .95     .95 \r\n 1     100     1 \r\n 0 \r\n";
const std::string kTail7 = " .1     .95     .95 \r\n 1     2000     1 \r\n";
// True-prevalence line for the singleton 0.1: the value written twice, then 1. A Beta prior writes
// its two shapes, then 0 (see TypeTwoBetaTruePrevalence).
const std::string kTruePrev = " .1     .1     1 \r\n";

// Methods 0, 1 and 2 select tovrel4, mastik1 and wendo1, with input files prefixed h, b and n. The
// approximate box appends "a" to the engine and file names and adds a trailing 1 to the first
// line. The normal method has a single engine whatever the box says.
INSTANTIATE_TEST_SUITE_P(
    Engines, SampleSizeLayouts,
    ::testing::Values(Layout{"tovrel4", 0, false, "tovrel4", "hinput.txt",
                             " 0     30000     100 \r\n" + kTruePrev + kPriorLines + kTail8},
                      Layout{"tovrel4a", 0, true, "tovrel4a", "hinputa.txt",
                             " 0     30000     100     1 \r\n" + kTruePrev + kPriorLines + kTail8},
                      Layout{"mastik1", 1, false, "mastik1", "binput.txt",
                             " 0     30000     20000     5000 \r\n" + kTruePrev + kPriorLines + kTail7},
                      Layout{"mastik1a", 1, true, "mastik1a", "binputa.txt",
                             " 0     30000     20000     5000     1 \r\n" + kTruePrev + kPriorLines + kTail7},
                      Layout{"wendo1", 2, true, "wendo1", "ninput.txt",
                             " 0     20000 \r\n" + kTruePrev + kPriorLines + kTail7},
                      Layout{"wendo1_ignores_box", 2, false, "wendo1", "ninput.txt",
                             " 0     20000 \r\n" + kTruePrev + kPriorLines + kTail7}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

class SampleSizeSearch : public KorvexTest {
 protected:
  // Record i has cut point i/10 in integer division and probability prob, except the last record,
  // which gets lastProb. For example, Records(40, 0.95123) ends with record 40, cut point 4,
  // probability 0.95123.
  static std::string Records(int count, double lastProb, double prob = 0.5) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += Record(i, i / 10, i == count ? lastProb : prob);
    return text;
  }
  RecordingPicture picture_;
};

TEST_F(SampleSizeSearch, TypeTwoBetaTruePrevalence) {
  SampleSizeForm f = ValidForm();
  // Type option 1 appears as the leading 1 on the first line, where every default layout writes 0.
  f.SelectType(1);
  f.SelectTrueDensity(kBeta);
  f.rows[2].shapeA.text = "2";
  f.rows[2].shapeB.text = "18";
  f.approximate = false;
  Engine({{"houtput.txt", Record(1, 0, 0.99)}});
  f.Calculate(services_, picture_);
  ASSERT_EQ(runs_.size(), 1u);
  // The Beta(2,18) true prevalence replaces kTruePrev with " 2 18 0"; the rest of the file matches
  // the singleton layout.
  EXPECT_EQ(runs_[0].files.at("hinput.txt"),
            " 1     30000     100 \r\n 2     18     0 \r\n" + std::string(kPriorLines) + kTail8);
}

// With the exact engine, the result is read from the last record. Its 0.95123 meets p2 = 0.95, so
// sample size 40 and cut point 4 (40/10) are shown. The full text goes into the listing and every
// probability into the curve, which is then saved as Plumex.bmp.
TEST_F(SampleSizeSearch, ShowsTheLastRecordListsPlotsAndSaves) {
  SampleSizeForm f = ValidForm();
  f.approximate = false;
  const std::string text = Records(40, 0.95123);
  Engine({{"houtput.txt", text}});
  f.Calculate(services_, picture_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.foundSampleSize.text, "40");
  EXPECT_EQ(f.foundCutPoint.text, "4");
  EXPECT_EQ(f.listing.text, text);
  EXPECT_EQ(f.recordCount, 40u);
  ASSERT_EQ(picture_.drawn.size(), 1u);
  const frontends::SampleSizePlotData& plot = picture_.drawn[0];
  EXPECT_EQ(plot.probabilities.size(), 40u);
  EXPECT_EQ(plot.probabilities[0], 0.5);
  EXPECT_EQ(plot.probabilities[39], 0.95123);
  EXPECT_EQ(plot.p1, 0.95);
  EXPECT_EQ(plot.p2, 0.95);
  EXPECT_EQ(plot.prev0, 0.1);
  EXPECT_EQ(plot.method, frontends::SampleSizeMethod::Hypergeometric);
  EXPECT_EQ(plot.se.a, 20);
  EXPECT_EQ(plot.sp.b, 1);
  EXPECT_EQ(plot.prev.a, 1);
  EXPECT_TRUE(plot.trueSingleton);
  EXPECT_EQ(plot.trueA, 0.1);
  EXPECT_EQ(plot.sampleSize, 40);
  EXPECT_EQ(plot.cutPointText, "4");
  EXPECT_EQ(picture_.saved, std::vector<std::string>{"Plumex.bmp"});
}

// A final probability of 0.94999 falls short of p2 = 0.95. The curve is still drawn with the 40
// probabilities read and still saved, but it marks no sample size.
TEST_F(SampleSizeSearch, NotSatisfiedKeepsTheRecordsActuallyRead) {
  SampleSizeForm f = ValidForm();
  f.approximate = false;
  Engine({{"houtput.txt", Records(40, 0.94999)}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.foundSampleSize.text, "Not Satisfied!");
  EXPECT_EQ(f.foundCutPoint.text, "");
  EXPECT_EQ(f.recordCount, 40u);  // not N = 100
  ASSERT_EQ(picture_.drawn.size(), 1u);
  EXPECT_EQ(picture_.drawn[0].probabilities.size(), 40u);
  EXPECT_FALSE(picture_.drawn[0].sampleSize);
  EXPECT_EQ(picture_.saved.size(), 1u);
}

TEST_F(SampleSizeSearch, TargetIsComparedAtTheRecordsFiveDecimals) {
  // p2 = 0.949996 is 0.95000 at five decimals: a record of 0.95000 meets it.
  SampleSizeForm f = ValidForm();
  f.approximate = false;
  f.p2.text = "0.949996";
  // Only the last record holds 0.95; records 1 and 2 hold 0.5.
  Engine({{"houtput.txt", Records(3, 0.95)}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.foundSampleSize.text, "3");
  // p2 = 1 is accepted and met only by a probability of 1.
  f.p2.text = "1";
  // 0.99999 stays below 1 at five decimals, so p2 = 1 is not met. No message appears, which shows
  // that p2 = 1 itself passes validation.
  Engine({{"houtput.txt", Records(3, 0.99999)}});
  f.Calculate(services_, picture_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.foundSampleSize.text, "Not Satisfied!");
}

// Each record is 47 bytes. With 1301 records, the first one is dropped from the listing so that it
// starts at record 2. The curve still gets all 1301 probabilities.
TEST_F(SampleSizeSearch, ListingIsCutToTheLast1300Records) {
  SampleSizeForm f = ValidForm();
  f.SelectMethod(SampleSizeForm::kBinomial);
  f.approximate = false;
  const std::string t1300 = Records(1300, 0.96);
  Engine({{"boutput.txt", t1300}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.listing.text, t1300);
  const std::string t1301 = Records(1301, 0.96);
  Engine({{"boutput.txt", t1301}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.listing.text, t1301.substr(47));
  EXPECT_EQ(f.listing.text.substr(0, 47), Record(2, 0, 0.5));
  EXPECT_EQ(picture_.drawn.back().probabilities.size(), 1301u);
}

TEST_F(SampleSizeSearch, ReadsAtMost2000Records) {
  SampleSizeForm f = ValidForm();
  f.SelectMethod(SampleSizeForm::kNormal);
  // The default approximate box has no effect on the normal method, so wendo1's noutput.txt is
  // read. Of its 2001 records, only the first 2000 are taken.
  Engine({{"noutput.txt", Records(2001, 0.99)}});
  f.Calculate(services_, picture_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.recordCount, 2000u);
  EXPECT_EQ(f.foundSampleSize.text, "Not Satisfied!");  // record 2000 holds 0.5
  EXPECT_EQ(picture_.drawn.back().probabilities.size(), 2000u);
}

// The approximate engine gives one record. The form shows it as the listing, clears the picture
// once, and neither draws nor saves a curve.
TEST_F(SampleSizeSearch, ApproximateEngineShowsItsOneRecord) {
  SampleSizeForm f = ValidForm();
  Engine({{"houtputa.txt", Record(17, 2, 0.96)}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.foundSampleSize.text, "17");
  EXPECT_EQ(f.foundCutPoint.text, "2");
  EXPECT_EQ(f.listing.text, Record(17, 2, 0.96));
  EXPECT_TRUE(picture_.drawn.empty());  // no curve, and no picture of it
  EXPECT_EQ(picture_.clears, 1);
  EXPECT_TRUE(picture_.saved.empty());

  // Record of sample size 101 (above N = 100), cut point -1 and probability 0.9 (below p2): the
  // search reports Not Satisfied and leaves the cut point and the listing empty.
  Engine({{"houtputa.txt", Record(101, -1, 0.9)}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.foundSampleSize.text, "Not Satisfied!");
  EXPECT_EQ(f.foundCutPoint.text, "");
  EXPECT_EQ(f.listing.text, "");
}

TEST_F(SampleSizeSearch, FailedRunsClearTheResultAndSaveNoPicture) {
  struct Case {
    std::map<std::string, std::string> output;
    int exitCode;
  };
  // Failure cases, in order: exit code -1, exit code 2 with good output, no output file, a file
  // with no records, and valid records followed by a truncated line.
  const Case cases[] = {
      {{}, -1},
      {{{"houtput.txt", Records(3, 0.99)}}, 2},
      {{}, 0},
      {{{"houtput.txt", "\r\n"}}, 0},  // a file without records
      {{{"houtput.txt", Records(3, 0.99) + "      4\r\n"}}, 0},
  };
  for (const Case& c : cases) {
    SampleSizeForm f = ValidForm();
    f.approximate = false;
    f.foundSampleSize.text = f.foundCutPoint.text = f.listing.text = "old";
    // Stale output left by an earlier run. The no-output case can fail only if the form does not
    // read this file as the new run's result.
    WriteFile("houtput.txt", Records(5, 0.99));  // an earlier run's
    ui_.Clear();
    // A fresh picture for each case, so clears and saves are counted per run.
    picture_ = RecordingPicture{};
    Engine(c.output, c.exitCode);
    f.Calculate(services_, picture_);
    ASSERT_EQ(Messages().size(), 1u);
    // Whatever the cause, the single message names the engine that was run.
    EXPECT_NE(Messages()[0].find("tovrel4"), std::string::npos) << Messages()[0];
    EXPECT_EQ(f.foundSampleSize.text, "");
    EXPECT_EQ(f.foundCutPoint.text, "");
    EXPECT_EQ(f.listing.text, "");
    EXPECT_EQ(f.recordCount, 0u);
    EXPECT_TRUE(picture_.drawn.empty());
    EXPECT_TRUE(picture_.saved.empty());
    EXPECT_EQ(picture_.clears, 1);
  }
}

// "Plumex.bmp" lies in the folder only with the search whose curve it shows:
// a search removes the earlier one before its engine runs.
TEST_F(SampleSizeSearch, PlumexBelongsToTheSearchBesideIt) {
  // Each case pairs an outcome of the search with whether Plumex.bmp is saved afterwards: only a
  // completed exact search with a curve saves it.
  const struct {
    const char* name;
    bool approximate;
    std::map<std::string, std::string> output;
    int exitCode;
    bool cancelled;
    bool saved;
  } cases[] = {
      {"curve", false, {{"houtput.txt", Records(3, 0.99)}}, 0, false, true},
      {"approximate", true, {{"houtputa.txt", Record(17, 2, 0.96)}}, 0, false, false},
      {"failed", false, {{"houtput.txt", Records(3, 0.99)}}, 2, false, false},
      {"cancelled", false, {{"houtput.txt", Records(3, 0.99)}}, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SampleSizeForm f = ValidForm();
    f.approximate = c.approximate;
    // Planted before each search to check that the form removes an earlier search's picture.
    WriteFile("Plumex.bmp", "an earlier search's curve");
    picture_ = RecordingPicture{};
    bool olderPictureDuringRun = true;
    // The duringRun_ hook runs while the engine is running, so it sees the folder as the engine
    // sees it.
    duringRun_ = [&] { olderPictureDuringRun = std::filesystem::exists("Plumex.bmp"); };
    Engine(c.output, c.exitCode);
    if (c.cancelled) CancelNextRun();
    f.Calculate(services_, picture_);
    EXPECT_FALSE(olderPictureDuringRun);
    EXPECT_FALSE(std::filesystem::exists("Plumex.bmp"));  // the recording picture writes none
    EXPECT_EQ(picture_.saved, c.saved ? std::vector<std::string>{"Plumex.bmp"} : std::vector<std::string>{});
  }
  // Cleared so that the later search in this test runs without the hook.
  duringRun_ = nullptr;

  // A picture that cannot be removed stops the search before its engine runs,
  // and the message names the folder.
  ui_.Clear();
  runs_.clear();
  // A directory with contents under the picture's name cannot be removed as a file. The search
  // must stop and name the current folder in its message.
  std::filesystem::create_directories("Plumex.bmp/inside");
  SampleSizeForm f = ValidForm();
  f.Calculate(services_, picture_);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("\"Plumex.bmp\" in the folder \"" + std::filesystem::current_path().string() + "\""),
            std::string::npos)
      << Messages()[0];
  EXPECT_TRUE(runs_.empty());
}

// x_c of the normal approximation is not a number of reactors.
TEST_F(SampleSizeSearch, TheNormalApproximationsCutPointSaysWhatItIs) {
  SampleSizeForm f = ValidForm();
  f.SelectMethod(SampleSizeForm::kNormal);
  // Both output files are staged: the normal search reads noutput.txt, and the later exact
  // hypergeometric search reads houtput.txt.
  Engine({{"noutput.txt", Records(3, 0.99)}, {"houtput.txt", Records(3, 0.99)}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.cutPointNote, kTransformedCutPoint);
  f.p2.text = "0.9";
  // Editing an input clears the cut-point note along with the result it describes.
  f.InputsChanged(picture_);
  EXPECT_EQ(f.cutPointNote, "");  // goes with the result

  f.SelectMethod(SampleSizeForm::kHypergeometric);
  f.approximate = false;
  // For the exact hypergeometric run, the last of the three records has cut point 3/10 = 0, shown
  // as a plain number with no note.
  f.Calculate(services_, picture_);
  EXPECT_EQ(f.foundCutPoint.text, "0");
  EXPECT_EQ(f.cutPointNote, "");
}

TEST_F(SampleSizeSearch, ReturnRunsTheTabsOwnHandler) {
  SampleSizeForm f = ValidForm();
  f.SelectFixedMethod(SampleSizeForm::kBinomial);
  // Percentile and mode values for se and sp, so the Priors tab's step passes and runs ZWG2.
  f.rows[0].percentile.text = "0.8";
  f.rows[0].mode.text = "0.9";
  f.rows[1].percentile.text = "0.9";
  f.rows[1].mode.text = "0.95";
  // ZWGoput.txt serves the priors step, houtputa.txt the search (hypergeometric with the default
  // approximate box) and boutputf.txt the binomial fixed-sample run.
  Engine({{"ZWGoput.txt", "  20  2\r\n"}, {"houtputa.txt", Record(1, 0, 0.99)}, {"boutputf.txt", Record(25, 1, 0.5)}});
  // The Return key runs the current tab's calculation: priors fitting on the Priors tab, the
  // search on the Input and Extra tabs, and the fixed-sample run on the Fixed tab.
  const std::pair<int, const char*> cases[] = {{SampleSizeForm::kPriorsTab, "ZWG2"},
                                               {SampleSizeForm::kInputTab, "tovrel4a"},
                                               {SampleSizeForm::kFixedTab, "mastik1"},
                                               {SampleSizeForm::kExtraTab, "tovrel4a"}};
  for (const auto& [tab, engine] : cases) {
    runs_.clear();
    f.SelectTab(tab);
    f.ReturnPressed(services_, picture_);
    ASSERT_FALSE(runs_.empty()) << tab;
    EXPECT_EQ(runs_[0].engine, engine) << tab;
  }
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

// A failed save produces only the picture's own error text, and the result found stays on the
// form.
TEST_F(SampleSizeSearch, PictureThatCannotBeSavedGivesAMessage) {
  SampleSizeForm f = ValidForm();
  f.approximate = false;
  picture_.saveOk = false;
  Engine({{"houtput.txt", Records(3, 0.99)}});
  f.Calculate(services_, picture_);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The picture could not be saved."});
  EXPECT_EQ(f.foundSampleSize.text, "3");
}

// One validation case: how to spoil a valid form, the expected refusal, and accessors for the
// fields whose contents must survive.
struct Step {
  const char* name;
  std::function<void(SampleSizeForm&)> change;
  const char* message;
  std::function<TextField&(SampleSizeForm&)> field;   // the refused field; null: a comparison
  std::function<TextField&(SampleSizeForm&)> field2;  // its twin (a singleton's second field), kept too
};
void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }

// FIELD builds an accessor for a form field; SET builds a step that writes text into one.
#define FIELD(expr) [](SampleSizeForm& f) -> TextField& { return f.expr; }
#define SET(expr, value) [](SampleSizeForm& f) { f.expr.text = value; }

class SearchValidation : public SampleSizeSearch, public ::testing::WithParamInterface<Step> {};

TEST_P(SearchValidation, ShowsTheMessageKeepsTheFieldWritesNothing) {
  const Step& s = GetParam();
  SampleSizeForm f = ValidForm();
  s.change(f);
  // A copy taken before the run, so the twin field and N can be compared with their values before
  // validation.
  SampleSizeForm before = f;
  // Captured before Calculate so the test can prove the refused text is left untouched.
  const std::string typed = s.field ? s.field(f).text : std::string();
  f.Calculate(services_, picture_);
  ExpectRefusal(Messages(), s.message);
  // Every refusal appears in a message box captioned Korvex.
  EXPECT_EQ(ui_.messages.at(0).caption, "Korvex");
  if (s.field) {
    EXPECT_EQ(s.field(f).text, typed);       // kept for the user to mend
    EXPECT_EQ(f.fieldInError, &s.field(f));  // where the window puts the focus
  } else {
    EXPECT_NE(f.fieldInError, nullptr);  // a comparison: the field it is about
  }
  if (s.field2) {
    EXPECT_EQ(s.field2(f).text, s.field2(before).text);
  }
  // A failed comparison leaves N as it was typed.
  if (!s.field) {
    EXPECT_EQ(f.populationSize.text, before.populationSize.text);
  }
  EXPECT_TRUE(runs_.empty());
  // No input file is written: validation finishes before anything reaches the working folder.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

// Steps that spoil the form one at a time. Each expects its own message and a refusal before any
// engine runs.
INSTANTIATE_TEST_SUITE_P(
    Steps, SearchValidation,
    ::testing::Values(
        Step{"a_se", SET(rows[0].shapeA, ""), "Please enter valid para1 for se", FIELD(rows[0].shapeA), {}},
        Step{"b_se", SET(rows[0].shapeB, "0"), "Please enter valid para2 for se", FIELD(rows[0].shapeB), {}},
        Step{"a_sp", SET(rows[1].shapeA, "x"), "Please enter valid para1 for sp", FIELD(rows[1].shapeA), {}},
        Step{"b_sp", SET(rows[1].shapeB, "-2"), "Please enter valid para2 for sp", FIELD(rows[1].shapeB), {}},
        Step{"singleton", SET(rows[2].shapeA, "101"), "Please enter valid para1 for True prev", FIELD(rows[2].shapeA),
             FIELD(rows[2].shapeB)},
        Step{"a_true",
             [](SampleSizeForm& f) {
               // Switching to Beta keeps the value the singleton left in shape A unless it is
               // overwritten; here 0 is refused as para1.
               f.SelectTrueDensity(kBeta);
               f.rows[2].shapeA.text = "0";
             },
             "Please enter valid para1 for True prev",
             FIELD(rows[2].shapeA),
             {}},
        Step{"b_true",
             [](SampleSizeForm& f) {
               f.SelectTrueDensity(kBeta);
               // A valid shape A with the singleton's leftover shape B: the refusal falls on
               // para2.
               f.rows[2].shapeA.text = "2";
             },
             "Please enter valid para2 for True prev",
             FIELD(rows[2].shapeB),
             {}},
        Step{"a_prev", SET(rows[3].shapeA, "0"), "Please enter valid para1 for prev", FIELD(rows[3].shapeA), {}},
        Step{"b_prev", SET(rows[3].shapeB, "0"), "Please enter valid para2 for prev", FIELD(rows[3].shapeB), {}},
        Step{"prev0",
             SET(designPrevalence, "0"),
             "Please enter valid prev0(greater than 0 and less than 1)",
             FIELD(designPrevalence),
             {}},
        Step{"p1", SET(p1, "1"), "Please enter valid P1!", FIELD(p1), {}},
        Step{"p2", SET(p2, "101"), "Please enter valid P2!", FIELD(p2), {}},
        Step{"max_pn",
             SET(maxPopulationSize, "0"),
             "Please enter valid MAX population size!",
             FIELD(maxPopulationSize),
             {}},
        Step{"max_sn", SET(maxSampleSize, ""), "Please enter valid MAX sample size!", FIELD(maxSampleSize), {}},
        Step{"mcx",
             SET(dataMonteCarloSize, "99"),
             "Please enter valid Monte Carlo size(>99)!",
             FIELD(dataMonteCarloSize),
             {}},
        Step{"mc", SET(monteCarloSize, "50"), "Please enter valid Monte Carlo size(>99)!", FIELD(monteCarloSize), {}},
        Step{"burn_in", SET(burnIn, "-3"), "Please enter valid burn-in size!", FIELD(burnIn), {}},
        Step{"N", SET(populationSize, "-1"), "Please enter valid Population size!", FIELD(populationSize), {}},
        Step{"N_above_max",
             SET(populationSize, "2001"),
             "The population size should be less than Max population size!",
             nullptr,
             {}},
        Step{"max_sn_above_max_pn",
             SET(maxSampleSize, "2001"),
             "The Max sample size should be less than Max population size!",
             nullptr,
             {}}),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

// Three boundary cases, each of which must run its engine: three runs and no messages.
TEST_F(SampleSizeSearch, BoundariesThatPass) {
  // p2 = 1, N equal to the Max population size, and a non-hypergeometric method
  // with an invalid N all pass validation.
  Engine({{"houtputa.txt", Record(1, 0, 1)}, {"noutput.txt", Record(1, 0, 1)}});
  for (auto change : std::vector<std::function<void(SampleSizeForm&)>>{
           [](SampleSizeForm& f) { f.p2.text = "1"; }, [](SampleSizeForm& f) { f.populationSize.text = "2000"; },
           [](SampleSizeForm& f) {
             f.SelectMethod(SampleSizeForm::kNormal);
             // N is ignored by every method except the hypergeometric one, so "x" is never
             // checked.
             f.populationSize.text = "x";
           }}) {
    SampleSizeForm f = ValidForm();
    change(f);
    f.Calculate(services_, picture_);
  }
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(runs_.size(), 3u);
}

// Same fixture, kept as a separate suite for the fixed-sample path.
class FixedSample : public SampleSizeSearch {};

TEST_F(FixedSample, HypergeometricRunWritesTheFixedLayoutAndReadsItsRecord) {
  SampleSizeForm f = ValidForm();
  f.SelectTab(SampleSizeForm::kFixedTab);
  // Hypergeometric fixed runs write to hinput.txt, as the search does, but read their result from
  // houtputf.txt.
  f.SelectFixedMethod(SampleSizeForm::kHypergeometric);
  f.SelectFixedType(1);
  Engine({{"houtputf.txt", Record(25, 3, 0.91234)}});
  std::vector<bool> enabledDuringRun;
  // The button states are sampled while the engine runs. All four must be disabled until it
  // finishes.
  duringRun_ = [&] { enabledDuringRun = {f.calculateFixedEnabled, f.setPriorsEnabled, f.exitEnabled, f.helpEnabled}; };
  f.CalculateFixed(services_);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].engine, "tovrel4");
  // The fixed layout follows the search layout up to the tail. It ends with prev0 and p1, then 2
  // where the search writes p2; then n = 25 twice and 1; then 5E-04.
  EXPECT_EQ(runs_[0].files.at("hinput.txt"), " 1     30000     100 \r\n" + kTruePrev + kPriorLines +
                                                 " .1     .95     2 \r\n 25     25     1 \r\n 5E-04 \r\n");
  EXPECT_EQ(enabledDuringRun, std::vector<bool>(4, false));
  EXPECT_TRUE(f.calculateFixedEnabled);
  EXPECT_TRUE(f.exitEnabled);
  EXPECT_TRUE(f.helpEnabled);
  EXPECT_FALSE(f.setPriorsEnabled);  // as its tab has it
  // The fixed result is the cut point and probability of the single record read.
  EXPECT_EQ(f.fixedReactors.text, "3");
  EXPECT_EQ(f.fixedProbability.text, "0.91234");
}

TEST_F(FixedSample, BinomialRunIgnoresN) {
  SampleSizeForm f = ValidForm();
  f.SelectFixedMethod(SampleSizeForm::kBinomial);
  // An empty N passes because the binomial method ignores it.
  f.fixedPopulationSize.text = "";
  Engine({{"boutputf.txt", Record(25, 1, 0.5)}});
  f.CalculateFixed(services_);
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].engine, "mastik1");
  EXPECT_EQ(runs_[0].files.at("binput.txt"), " 0     30000     20000     5000 \r\n" + kTruePrev + kPriorLines +
                                                 " .1     .95     2 \r\n 25     25     1 \r\n");
  EXPECT_EQ(f.fixedReactors.text, "1");
  EXPECT_EQ(f.fixedProbability.text, "0.5");
}

// n = 2000 equals the default Max sample size and is accepted. 2001 is refused with a message that
// gives the allowed range and where its upper limit is set.
TEST_F(FixedSample, TheLargestSampleSizeIsAcceptedAndOneMoreIsRefusedWithItsRange) {
  SampleSizeForm f = ValidForm();
  f.SelectFixedMethod(SampleSizeForm::kBinomial);
  f.fixedSampleSize.text = "2000";
  Engine({{"boutputf.txt", Record(2000, 1, 0.5)}});
  f.CalculateFixed(services_);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(runs_.size(), 1u);

  f.fixedSampleSize.text = "2001";
  f.CalculateFixed(services_);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The sample size should be less than Max sample size!\n\nn on the "
                                                 "Fixed n tab must be a whole number from 1 to 2000 (Max no. Sample "
                                                 "Size on the Extra Options tab)."});
  EXPECT_EQ(f.fieldInError, &f.fixedSampleSize);
  EXPECT_EQ(runs_.size(), 1u);
}

TEST_F(FixedSample, NoMethodChosenValidatesNAndSaysSo) {
  SampleSizeForm f = ValidForm();
  // With no method chosen, N is still checked against n = 25 the way the hypergeometric method
  // checks it, before the missing method is reported.
  f.fixedPopulationSize.text = "10";  // below n: checked as for the hypergeometric method
  f.CalculateFixed(services_);
  ExpectRefusal(Messages(), "The population size should be larger than sample size!");
  EXPECT_EQ(f.fieldInError, &f.fixedPopulationSize);
  ui_.Clear();
  f.fixedPopulationSize.text = "100";
  f.CalculateFixed(services_);
  // Once every field passes, the only thing left to refuse is the missing method.
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kNoFixedMethod)});
  EXPECT_TRUE(runs_.empty());
}

TEST_F(FixedSample, PriorsNotAsBeforeAsksForYesAfterAllFieldsPassed) {
  SampleSizeForm f = ValidForm();
  f.SelectFixedMethod(SampleSizeForm::kHypergeometric);
  // Besides asking for confirmation, this also moves the form to the Input tab (see
  // EnablingRules).
  f.SelectPriorsAsBefore(1);
  f.CalculateFixed(services_);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Click Yes to proceed calculation!"});
  EXPECT_TRUE(runs_.empty());
}

TEST_F(FixedSample, FailedRunClearsTheOutput) {
  SampleSizeForm f = ValidForm();
  f.SelectFixedMethod(SampleSizeForm::kHypergeometric);
  f.fixedReactors.text = f.fixedProbability.text = "old";
  // A record holding a sample size and cut point but no probability counts as a failed run.
  Engine({{"houtputf.txt", "      25          3\r\n"}});
  f.CalculateFixed(services_);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("tovrel4"), std::string::npos);
  EXPECT_EQ(f.fixedReactors.text, "");
  EXPECT_EQ(f.fixedProbability.text, "");
  // The button is enabled again after a failure as well as after a success.
  EXPECT_TRUE(f.calculateFixedEnabled);
}

class FixedValidation : public SampleSizeSearch, public ::testing::WithParamInterface<Step> {};

TEST_P(FixedValidation, ShowsTheMessageKeepsTheFieldWritesNothing) {
  const Step& s = GetParam();
  SampleSizeForm f = ValidForm();
  // Hypergeometric is chosen so that N is validated along with n.
  f.SelectFixedMethod(SampleSizeForm::kHypergeometric);
  s.change(f);
  const std::string typed = s.field ? s.field(f).text : std::string();
  f.CalculateFixed(services_);
  ExpectRefusal(Messages(), s.message);
  if (s.field) {
    EXPECT_EQ(s.field(f).text, typed);       // kept for the user to mend
    EXPECT_EQ(f.fieldInError, &s.field(f));  // where the window puts the focus
  } else {
    EXPECT_NE(f.fieldInError, nullptr);  // a comparison: the field it is about
  }
  EXPECT_TRUE(runs_.empty());
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

// The fixed-sample steps. Comparisons use n = 25 from ValidForm and the default Max sizes of 2000.
INSTANTIATE_TEST_SUITE_P(
    Steps, FixedValidation,
    ::testing::Values(
        Step{"a_se", SET(rows[0].shapeA, "0"), "Please enter valid para1 for se", FIELD(rows[0].shapeA), {}},
        Step{"prev0",
             SET(fixedDesignPrevalence, "1"),
             "Please enter valid prev0(greater than 0 and less than 1)",
             FIELD(fixedDesignPrevalence),
             {}},
        Step{"p1", SET(fixedP1, "0"), "Please enter valid P1!", FIELD(fixedP1), {}},
        Step{"max_pn",
             SET(maxPopulationSize, "0"),
             "Please enter valid MAX population size!",
             FIELD(maxPopulationSize),
             {}},
        Step{"max_sn", SET(maxSampleSize, "0"), "Please enter valid MAX sample size!", FIELD(maxSampleSize), {}},
        Step{"mcx",
             SET(dataMonteCarloSize, "99"),
             "Please enter valid Monte Carlo size(>99)!",
             FIELD(dataMonteCarloSize),
             {}},
        Step{"mc", SET(monteCarloSize, "99"), "Please enter valid Monte Carlo size(>99)!", FIELD(monteCarloSize), {}},
        Step{"burn_in", SET(burnIn, "-1"), "Please enter valid burn-in size!", FIELD(burnIn), {}},
        Step{"n", SET(fixedSampleSize, "0"), "Please enter valid Sample size!", FIELD(fixedSampleSize), {}},
        Step{"n_above_max",
             SET(fixedSampleSize, "2001"),
             "The sample size should be less than Max sample size!",
             nullptr,
             {}},
        Step{"N", SET(fixedPopulationSize, "0"), "Please enter valid Population size!", FIELD(fixedPopulationSize), {}},
        Step{"N_below_n",
             SET(fixedPopulationSize, "24"),
             "The population size should be larger than sample size!",
             nullptr,
             {}},
        Step{"N_above_max",
             SET(fixedPopulationSize, "2001"),
             "The population size should be less than Max population size!",
             nullptr,
             {}},
        Step{"max_sn_above_max_pn",
             [](SampleSizeForm& f) {
               // Max sample size 2000 against a Max population size cut to 1000: the comparison
               // fails even though each value is valid by itself.
               f.maxSampleSize.text = "2000";
               f.maxPopulationSize.text = "1000";
             },
             "The Max sample size should be less than Max population size!",
             nullptr,
             {}}),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

// The engines refuse runaway work naming a line of their input file; the
// window says the same of its own fields. The messages as mastik1 and
// tovrel4 write them (engines/common/src/work_budget.cpp).
TEST(RunawayWork, RefusalsSpeakOfTheWindowsFields) {
  // Shared start of an engine refusal: engine name, exit code, input file, estimated steps and the
  // engine's limit, followed by the field to reduce.
  const std::string head =
      "The engine mastik1 failed with exit code 1.\nmastik1: binput.txt: the run would take about 4e+12 steps, more "
      "than the 1e+12 an engine takes on; reduce ";
  // Each engine term for a line of the input file is paired with the words the window uses for the
  // same field.
  const struct {
    const char* engineField;
    const char* windowField;
  } cases[] = {
      {"the Monte Carlo size MCx (line 1)",
       "\"Monto Carlo Size for hypergeometric and binomial Cases (generate data)\" on the Extra Options tab"},
      {"the kept Gibbs rounds MC (line 1)",
       "\"Monto Carlo Size for binomial and normal Case\" on the Extra Options tab"},
      {"the burn-in rounds (line 1)", "\"Burn-in Size for binomial Case\" on the Extra Options tab"},
      {"the population size N (line 1)", "\"N\" on the Input tab (the search tries every sample size up to N)"},
      {"the range of sample sizes (line 7)", "the range of sample sizes"},
  };
  for (const auto& c : cases) {
    const std::string said = InWindowWords(head + c.engineField);
    EXPECT_NE(said.find(std::string("Reduce ") + c.windowField), std::string::npos) << said;
    // The translation must also drop the engine's own terms: line numbers, step counts, the limit
    // and the input file name.
    for (const char* engineWords : {"line", "steps", "1e+12", "binput"})
      EXPECT_EQ(said.find(engineWords), std::string::npos) << said;
  }
  const std::string other =
      "The engine wendo1 failed with exit code 1.\nwendo1: ninput.txt: line 6: p2 is not a number";
  // A failure that is not a runaway-work refusal comes through unchanged.
  EXPECT_EQ(InWindowWords(other), other);
}

}  // namespace
}  // namespace korvex
