// The text builders and the file writers, on ranges of the in-memory
// workbook and files in a fresh temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/scratch_folder.h"
#include "platform/ui/recording_ui.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"
#include "quorbit/writers_exports.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

HostValue T(const char* text) { return HostValue::Text(text); }
HostValue D(double x) { return HostValue::Double(x); }

class Writers : public ::testing::Test {
 protected:
  void SetUp() override { Services().ui = &ui; }
  void TearDown() override { Services().ui = nullptr; }
  std::string Path(const char* name) const { return (folder / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::string Cell(const HostValue& result) {
    EXPECT_TRUE(result.IsArray());
    EXPECT_EQ(result.AsArray().Bound(1), (ArrayBound{1, 1}));
    EXPECT_EQ(result.AsArray().Bound(2), (ArrayBound{1, 1}));
    const HostValue cell = result.AsArray().Get(1, 1);
    return cell.IsEmpty() ? std::string() : cell.AsText();
  }

  platform::testing::ScratchFolder scratch{"quorbit-writers"};
  const fs::path& folder = scratch.Path();
  platform::ui::testing::RecordingUi ui;
  std::shared_ptr<Worksheet> sheet = Worksheet::Create();
};

TEST(TextHelpers, EscapeDatesAndTrim) {
  EXPECT_EQ(XmlEscape("a<b>&\"c\\d\xA0\xFF\x9F"), "a&lt;b&gt;&amp;&quot;c&#92;d&#160;&#255;\x9F");
  // Serials: /usr/bin/python3, (date(2009,3,5) - date(1899,12,30)).days +
  // (14*3600 + 7*60 + 9)/86400, and (date(999,12,31) - date(1899,12,30)).days.
  EXPECT_EQ(FormatIsoDateTime(39877.58829861111), "2009-03-05T14:07:09Z");
  EXPECT_EQ(FormatIsoDateTime(-328717), "999-12-31T00:00:00Z");
  EXPECT_EQ(FormatIsoDateTime(-1.25), "1899-12-29T06:00:00Z");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(2009), "2009");
  EXPECT_EQ(TrimTrailingChar("a,b,,,", ','), "a,b");
  EXPECT_EQ(TrimTrailingChar(",,", ','), "");
}

TEST_F(Writers, XmlFromATableWithHeadings) {
  sheet->Fill(1, 1, {{T("name"), T("n")}, {T("a&b"), D(2.5)}, {T(""), D(3)}});
  HostValue result;
  dXML(result, sheet->Range(1, 1, 3, 2), T("herds"), T("herd"));
  EXPECT_EQ(Cell(result),
            "<herds>\r\n<herd name=\"a&b\" n=\"2.5\"></herd>\r\n<herd name=\"\" n=\"3\"></herd>\r\n</herds>");

  dXML(result, sheet->Range(1, 1, 1, 2), T("herds"), T("herd"));  // heading row only
  EXPECT_EQ(Cell(result), "<herds>\r\n</herds>");

  HostValue untouched = HostValue::Integer(5);
  dXML(untouched, HostValue::Error(2042), T("r"), T("w"));
  EXPECT_EQ(untouched, HostValue::Integer(5));
}

TEST_F(Writers, JsonTextSkipsEmptyCellsAndTheirCommas) {
  sheet->Fill(1, 1,
              {{T("label"), T("start date"), T("kind")},
               {T("Outbreak <A>"), HostValue::Date(39877.58829861111), T("x")},
               {T("B"), D(7), T("")},
               {T(""), T(""), T("")}});
  HostValue result;
  dJson(result, sheet->Range(1, 1, 4, 3), "");
  EXPECT_EQ(Cell(result),
            "{ items: [\r\n"
            "{ id: 1,\r\n\"label\": \"Outbreak &lt;A&gt;\",\r\n\"start_date\": \"2009-03-05T14:07:09Z\",\r\n"
            "\"kind\": \"x\"\r\n},\r\n"
            "{ id: 2,\r\n\"label\": \"B\",\r\n\"start_date\": \"7\"\r\n},\r\n"
            "{ id: 3\r\n}\r\n"
            "]}\r\n");

  dJson(result, sheet->Range(1, 1, 1, 3), "");  // no data rows
  EXPECT_EQ(Cell(result), "");
}

TEST_F(Writers, JsonAndTimelineSaveOrReportTheFailure) {
  sheet->Fill(1, 1, {{T("a")}, {T("1")}});
  const std::string data = Path("data.js");
  HostValue result;
  dJson(result, sheet->Range(1, 1, 2, 1), data.c_str());
  EXPECT_EQ(Cell(result), "Saved JSON to file " + data);
  EXPECT_EQ(Read(data), "{ items: [\r\n{ id: 1,\r\n\"a\": \"1\"\r\n}\r\n]}\r\n");

  const std::string page = Path("timeline.html");
  dTimeline(result, page.c_str(), "Cases", "date", "", "");
  EXPECT_EQ(Cell(result), "Saved Timeline to :" + page);
  const std::string base(kViewerBase);
  EXPECT_EQ(Read(page),
            "<!-- saved from url=(0013)about:internet -->\r\n"
            "<html><head><title>Cases</title>\r\n"
            "<link href=\"data.js\" type=\"application/json\" rel=\"exhibit/data\" />\r\n"
            "<script src=\"" +
                base +
                "/exhibit/api-2.0/exhibit-api.js\" type=\"text/javascript\"></script>\r\n"
                "<script src=\"" +
                base +
                "/exhibit/extensions-2.0/time/time-extension.js\" type=\"text/javascript\"></script>\r\n"
                "</head><body><h1>Cases</h1>\r\n"
                "<div ex:role=\"view\" ex:viewClass=\"Timeline\" ex:start=\".date\"\r\n"
                "> </div> </body> </html>\r\n");
  const std::vector<std::string> full = TimelineLines("T", "s", "e", "k");
  ASSERT_EQ(full.size(), 10u);
  EXPECT_EQ(full[7], "ex:end=\".e\"");
  EXPECT_EQ(full[8], "ex:colorKey=\".k\"");

  const std::string nowhere = Path("missing/data.js");
  dJson(result, sheet->Range(1, 1, 2, 1), nowhere.c_str());
  EXPECT_EQ(Cell(result).rfind("Error saving JSON: Cannot create file \"" + nowhere + "\". ", 0), 0u) << Cell(result);
  dTimeline(result, nowhere.c_str(), "T", "s", "", "");
  EXPECT_EQ(Cell(result).rfind("Error saving Timeline: ", 0), 0u) << Cell(result);
}

TEST_F(Writers, RangeToFilesAsksBeforeOverwriting) {
  const std::string kept = Path("kept.txt"), replaced = Path("replaced.txt"), fresh = Path("fresh.txt");
  std::ofstream(kept) << "old";
  std::ofstream(replaced) << "old";
  sheet->Fill(
      1, 1,
      {{T("one\ntwo\r\nthree\rfour"), T(fresh.c_str())}, {T("no"), T(kept.c_str())}, {T("yes"), T(replaced.c_str())}});
  ui.answer_next_message(Answer::No);
  ui.answer_next_message(Answer::Yes);
  EXPECT_EQ(dRangeToFiles(sheet->Range(1, 1, 3, 2)), -1);
  EXPECT_EQ(Read(fresh), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(Read(kept), "old");
  EXPECT_EQ(Read(replaced), "yes\r\n");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "File " + kept + " exists! \n\r\n\rOverwrite it with a new version?");
  EXPECT_EQ(ui.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(ui.messages[0].icon, platform::ui::Icon::Warning);
}

TEST_F(Writers, RangeToFilesWritesNothingOrStopsAtAFailure) {
  const std::string first = Path("first.txt");
  sheet->Fill(1, 1, {{T("x"), T(first.c_str()), T("extra")}});
  EXPECT_EQ(dRangeToFiles(sheet->Range(1, 1, 1, 3)), 0);  // three columns
  EXPECT_FALSE(fs::exists(first));

  sheet->Fill(1, 1,
              {{T("x"), T(first.c_str())},
               {T("y"), T(Path("missing/second.txt").c_str())},
               {T("z"), T(Path("third.txt").c_str())}});
  EXPECT_EQ(dRangeToFiles(sheet->Range(1, 1, 3, 2)), 0);
  EXPECT_EQ(Read(first), "x\r\n");              // written before the failure
  EXPECT_FALSE(fs::exists(Path("third.txt")));  // the loop ended
}

TEST_F(Writers, ExportRangeWritesTabText) {
  sheet->Fill(1, 1, {{T("a"), T("b")}, {D(1.5), T("x y")}});
  const std::string name = Path("range.txt");
  EXPECT_EQ(dExportRange(sheet->Range(1, 1, 2, 2), name.c_str()), 0);
  EXPECT_EQ(Read(name), "a\tb\t\r\n1.5\tx y\t\r\n");
  EXPECT_TRUE(ui.messages.empty());

  sheet->SetValue(2, 2, HostValue::Error(2042));
  const std::string spoiled = Path("spoiled.txt");
  EXPECT_EQ(dExportRange(sheet->Range(1, 1, 2, 2), spoiled.c_str()), 0);
  EXPECT_FALSE(fs::exists(spoiled));  // no half-written copy
  EXPECT_EQ(dExportRange(HostValue::Double(1), name.c_str()), 0);
  ASSERT_EQ(ui.messages.size(), 2u);
  for (const auto& m : ui.messages) EXPECT_EQ(m.text.rfind("Error in Quorbit.DLL: ", 0), 0u) << m.text;
}

}  // namespace
}  // namespace quorbit
