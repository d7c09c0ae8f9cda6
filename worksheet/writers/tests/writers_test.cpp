// The text builders and the file writers, on ranges of the in-memory
// workbook and files in a fresh temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QXmlStreamReader>

#include "platform/testing/scratch_folder.h"
#include "platform/testing/small_disk.h"
#include "platform/ui/recording_ui.h"
#include "quorbit/file_write_permission.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"
#include "quorbit/writers_exports.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

using testing_support::D;
using testing_support::T;

// Test fixture for the file writers. It routes dialogs to a recording UI that logs each message
// and replies with answers queued beforehand. It also answers "where does this call come from"
// with source_, which each test may change between calls. Each test gets a fresh scratch folder
// and an empty worksheet.
class Writers : public ::testing::Test {
 protected:
  // The calls come from the user (a macro) unless a test says otherwise.
  void SetUp() override {
    // Without this the writers would have no UI to ask or to report to, which
    // HeadlessCellsWriteNothing tests separately by clearing it again.
    Services().ui = &ui_;
    source_.fromCell = false;
    // The lambda returns a copy of source_ at each call, so a later assignment to source_ takes
    // effect at the writer's next call.
    Services().callSource = [this] { return source_; };
  }
  // Both services point into this fixture, so they are cleared before ui_ and source_ are
  // destroyed. Allowances granted by AllowFileWrites are forgotten so that they cannot carry over
  // into the next test.
  void TearDown() override {
    Services().ui = nullptr;
    Services().callSource = nullptr;
    ForgetFileWriteAllowances();
  }
  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // Reads in binary so that the "\r\n" line ends come back unchanged. A file that cannot be opened
  // reads as the empty string, which the tests rely on to tell "not written".
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The text writers answer with a one-by-one array indexed from 1 in both dimensions. An empty
  // cell reads as "". The EXPECTs do not stop the test, so Get still runs after a failed bound
  // check.
  static std::string Cell(const HostValue& result) {
    EXPECT_TRUE(result.IsArray());
    EXPECT_EQ(result.AsArray().Bound(1), (ArrayBound{1, 1}));
    EXPECT_EQ(result.AsArray().Bound(2), (ArrayBound{1, 1}));
    const HostValue cell = result.AsArray().Get(1, 1);
    return cell.IsEmpty() ? std::string() : cell.AsText();
  }

  platform::testing::ScratchFolder scratch_{"quorbit-writers"};
  // Declared after scratch_ so that scratch_ is constructed before its path is taken.
  const fs::path& folder_ = scratch_.Path();
  platform::ui::testing::RecordingUi ui_;
  CallSource source_;
  std::shared_ptr<Worksheet> sheet_ = Worksheet::Create();
};

// Plain helpers, so no fixture is used. The date cases count days from 1899-12-30, the zero
// serial.
TEST(TextHelpers, EscapeDatesAndTrim) {
  // UTF-8 passes through; stray bytes become U+FFFD.
  EXPECT_EQ(XmlEscape("a<b>&\"c\\d\xC2\xA0\xFF"), "a&lt;b&gt;&amp;&quot;c&#92;d\xC2\xA0\xEF\xBF\xBD");
  // Serials: /usr/bin/python3, (date(2009,3,5) - date(1899,12,30)).days +
  // (14*3600 + 7*60 + 9)/86400, and (date(999,12,31) - date(1899,12,30)).days.
  EXPECT_EQ(FormatIsoDateTime(39877.58829861111), "2009-03-05T14:07:09Z");
  // The year is not padded to four digits.
  EXPECT_EQ(FormatIsoDateTime(-328717), "999-12-31T00:00:00Z");
  // The whole days and the fraction are applied separately. -1 gives 1899-12-29, and the 0.25 day
  // then adds 6 hours forward, giving 06:00 instead of counting back from midnight.
  EXPECT_EQ(FormatIsoDateTime(-1.25), "1899-12-29T06:00:00Z");
  // Only values below 10 get a leading zero. Wider numbers pass through whole.
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(2009), "2009");
  // Every trailing separator is removed, not just one. A string made only of separators becomes
  // empty.
  EXPECT_EQ(TrimTrailingChar("a,b,,,", ','), "a,b");
  EXPECT_EQ(TrimTrailingChar(",,", ','), "");
}

// The first row supplies the attribute names. Each later row becomes one element with "\r\n"
// between lines. Texts are escaped, 2.5 keeps its decimal point, and an empty cell still gives an
// empty attribute.
TEST_F(Writers, XmlFromATableWithHeadings) {
  sheet_->Fill(1, 1, {{T("name"), T("n")}, {T("a&b"), D(2.5)}, {T(""), D(3)}});
  HostValue result;
  dXML(result, sheet_->Range(1, 1, 3, 2), T("herds"), T("herd"));
  EXPECT_EQ(Cell(result),
            "<herds>\r\n<herd name=\"a&amp;b\" n=\"2.5\"></herd>\r\n<herd name=\"\" n=\"3\"></herd>\r\n</herds>");

  // A range holding only headings gives the root element with no children.
  dXML(result, sheet_->Range(1, 1, 1, 2), T("herds"), T("herd"));  // heading row only
  EXPECT_EQ(Cell(result), "<herds>\r\n</herds>");

  // When given an error value instead of a range, dXML leaves the result exactly as it was.
  HostValue untouched = HostValue::Integer(5);
  dXML(untouched, HostValue::Error(2042), T("r"), T("w"));
  EXPECT_EQ(untouched, HostValue::Integer(5));
}

TEST_F(Writers, JsonTextSkipsEmptyCellsAndTheirCommas) {
  sheet_->Fill(1, 1,
               {{T("label"), T("start date"), T("kind")},
                {T("Outbreak <A>"), HostValue::Date(39877.58829861111), T("x")},
                {T("B"), D(7), T("")},
                {T(""), T(""), T("")}});
  HostValue result;
  dJson(result, sheet_->Range(1, 1, 4, 3), "");
  EXPECT_EQ(Cell(result),
            "{ items: [\r\n"
            "{ id: 1,\r\n\"label\": \"Outbreak \\u003CA\\u003E\",\r\n\"start_date\": \"2009-03-05T14:07:09Z\",\r\n"
            "\"kind\": \"x\"\r\n},\r\n"
            "{ id: 2,\r\n\"label\": \"B\",\r\n\"start_date\": \"7\"\r\n},\r\n"
            "{ id: 3\r\n}\r\n"
            "]}\r\n");

  // With no data rows the answer is empty text, not an empty items list.
  dJson(result, sheet_->Range(1, 1, 1, 3), "");  // no data rows
  EXPECT_EQ(Cell(result), "");
}

// Given a path, dJson writes the same text that it would otherwise return and answers with a
// confirmation.
TEST_F(Writers, JsonAndTimelineSaveOrReportTheFailure) {
  sheet_->Fill(1, 1, {{T("a")}, {T("1")}});
  const std::string data = Path("data.js");
  HostValue result;
  dJson(result, sheet_->Range(1, 1, 2, 1), data.c_str());
  EXPECT_EQ(Cell(result), "Saved JSON to file " + data);
  EXPECT_EQ(Read(data), "{ items: [\r\n{ id: 1,\r\n\"a\": \"1\"\r\n}\r\n]}\r\n");

  const std::string page = Path("timeline.html");
  // The page links data.js by that relative name, and only the start field is set. The empty end
  // and colour key leave out their attributes.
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
  // With end and colour key both given, the page has ten lines, and the two optional attributes
  // sit at indexes 7 and 8.
  const std::vector<std::string> full = TimelineLines("T", "s", "e", "k");
  ASSERT_EQ(full.size(), 10u);
  EXPECT_EQ(full[7], "ex:end=\".e\"");
  EXPECT_EQ(full[8], "ex:colorKey=\".k\"");

  // The message quotes the path, gives the system's reason and says that nothing was written.
  const std::string nowhere = Path("missing/data.js");
  dJson(result, sheet_->Range(1, 1, 2, 1), nowhere.c_str());
  EXPECT_EQ(Cell(result),
            "Error saving JSON: Cannot write \"" + nowhere + "\": No such file or directory (nothing was written)");
  dTimeline(result, nowhere.c_str(), "T", "s", "", "");
  EXPECT_EQ(Cell(result).rfind("Error saving Timeline: ", 0), 0u) << Cell(result);
}

// A workbook's cell writes a file only with the user's allowance: Yes to the
// question that names the workbook, the function and the file, or
// AllowFileWrites for the workbook (new files only). What cannot be written
// is refused without a question, and a workbook being opened neither writes
// nor asks. Each case is calculated twice: the second time asks nothing new
// and ends as the first. The user's own call (a macro) writes as before.
TEST_F(Writers, CellsWriteFilesOnlyWithTheUsersAllowance) {
  // One target per way of writing: a new file, a file holding "old", a named pipe, a symbolic link
  // to a pipe, and a path under a folder that does not exist.
  enum class Target { New, Existing, Pipe, LinkToPipe, NoFolder };
  // One row per case. answers is both the queued replies and the number of questions expected, and
  // cell is a prefix of the answer.
  const struct {
    const char* what;
    bool fromCell;
    bool opening;
    bool workbookAllowed;
    Target target;
    std::vector<Answer> answers;  // one question each, at the first calculation
    bool written;
    std::string cell;  // how the result begins
  } cases[] = {
      {"not allowed",
       true,
       false,
       false,
       Target::New,
       {Answer::No},
       false,
       "Error saving JSON: Not written: writing files from this workbook's cells was not allowed "
       "(AllowFileWrites asks again)"},
      {"allowed", true, false, false, Target::New, {Answer::Yes}, true, "Saved JSON to file "},
      {"replacing not allowed",
       true,
       false,
       false,
       Target::Existing,
       {Answer::No},
       false,
       "Error saving JSON: Not written: the file exists, and replacing it from this workbook's cells was not "
       "allowed (AllowFileWrites asks again)"},
      {"replacing allowed", true, false, false, Target::Existing, {Answer::Yes}, true, "Saved JSON to file "},
      {"workbook allowed, a new file", true, false, true, Target::New, {}, true, "Saved JSON to file "},
      {"workbook allowed, replacing still asks",
       true,
       false,
       true,
       Target::Existing,
       {Answer::No},
       false,
       "Error saving JSON: Not written: the file exists"},
      {"opening",
       true,
       true,
       true,
       Target::New,
       {},
       false,
       "Error saving JSON: Not written: a workbook writes no file while it is being opened"},
      {"a named pipe", true, false, false, Target::Pipe, {}, false, "Error saving JSON: Cannot write "},
      {"a link to a named pipe", true, false, false, Target::LinkToPipe, {}, false, "Error saving JSON: Cannot write "},
      {"no folder", true, false, false, Target::NoFolder, {}, false, "Error saving JSON: Cannot write "},
      {"the user's macro", false, false, false, Target::Existing, {}, true, "Saved JSON to file "},
  };
  sheet_->Fill(1, 1, {{T("a")}, {T("1")}});
  const std::string json = "{ items: [\r\n{ id: 1,\r\n\"a\": \"1\"\r\n}\r\n]}\r\n";
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no allowances and an empty message log, and writes in its own numbered
    // folder so that no file survives from an earlier case.
    ForgetFileWriteAllowances();
    ui_.Clear();
    const fs::path folder = folder_ / std::to_string(++k);
    fs::create_directory(folder);
    fs::path file = folder / "data.js";
    if (c.target == Target::Existing) std::ofstream(file) << "old";
    if (c.target == Target::Pipe || c.target == Target::LinkToPipe) {
      // A pipe must be refused without any question, since its answers list is empty.
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (c.target == Target::LinkToPipe) {
      // The link goes to the pipe, so following it must also end in refusal.
      fs::create_symlink(file, folder / "link.js");
      file = folder / "link.js";
    }
    if (c.target == Target::NoFolder) file = folder / "missing" / "data.js";
    // The source is set to the user's macro first, so that AllowFileWrites below counts as the
    // user's call. Only afterwards does the case's own source apply.
    source_ = CallSource{false, "/home/vet/book.ods", "book.ods", false};
    if (c.workbookAllowed) {
      ui_.AnswerNextMessage(Answer::Yes);
      // Yes returns 1. The log is cleared so that this question is not counted as one of the
      // case's.
      ASSERT_EQ(AllowFileWrites(), 1);
      ui_.Clear();
    }
    source_.fromCell = c.fromCell;
    source_.opening = c.opening;
    // The answers are queued once for both calculations. The count check below then proves that
    // the second calculation reuses the first outcome instead of asking again.
    for (const Answer a : c.answers) ui_.AnswerNextMessage(a);
    for (int calculation = 0; calculation < 2; ++calculation) {
      HostValue result;
      dJson(result, sheet_->Range(1, 1, 2, 1), file.c_str());
      // Only the prefix is compared, because the rest holds the path and the system's reason.
      EXPECT_EQ(Cell(result).substr(0, c.cell.size()), c.cell) << Cell(result);
      EXPECT_EQ(ui_.messages.size(), c.answers.size());
    }
    if (c.target == Target::Pipe || c.target == Target::LinkToPipe) {
      // Read would block on a pipe, so only its type is checked: it is still a pipe, not replaced
      // by a file.
      EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);  // not read: a reader would wait for a writer
    } else {
      // An unwritten new file reads as "", and a kept old file reads as "old", so neither equals
      // the JSON text.
      EXPECT_EQ(Read(file.string()) == json, c.written);
    }
    if (c.target == Target::Existing && !c.written) {
      EXPECT_EQ(Read(file.string()), "old");
    }
    for (const auto& m : ui_.messages) {
      EXPECT_EQ(m.caption, "Quorbit: a workbook wants to write a file");
      EXPECT_EQ(m.buttons, platform::ui::Buttons::YesNo);
      // The path is shown through weakly_canonical because a new file does not exist yet to be
      // fully resolved.
      EXPECT_NE(m.text.find("The workbook \"book.ods\" wants to " +
                            std::string(c.target == Target::Existing ? "replace an existing file" : "write a file") +
                            " from one of its cells (the function dJson):\n\n" + fs::weakly_canonical(file).string() +
                            "\n\n"),
                std::string::npos)
          << m.text;
    }
  }
}

// AllowFileWrites asks about the workbook in front; without one, or on No,
// nothing is allowed. Yes also forgets the workbook's refusals, so its cells
// ask again; another workbook gains nothing.
TEST_F(Writers, AllowFileWritesAsksAboutTheWorkbookInFront) {
  // SetUp's source gives no workbook, so the call only informs with an Ok dialog and allows
  // nothing.
  EXPECT_EQ(AllowFileWrites(), 0);  // no workbook known: only a message
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::Ok);
  ui_.Clear();
  sheet_->Fill(1, 1, {{T("a")}, {T("1")}});
  const std::string file = Path("data.js");
  HostValue result;
  // Fields in order: from a cell, the workbook's full path, its display name, being opened. The No
  // below is remembered as a refusal for book.ods.
  source_ = CallSource{true, "/home/vet/book.ods", "book.ods", false};
  ui_.AnswerNextMessage(Answer::No);
  dJson(result, sheet_->Range(1, 1, 2, 1), file.c_str());  // refused

  // AllowFileWrites is called from the macro. The first question gets No and returns 0, the second
  // Yes and returns 1. Message 0 was dJson's question, and messages 1 and 2 carry the text checked
  // here.
  source_.fromCell = false;
  ui_.AnswerNextMessage(Answer::No);
  EXPECT_EQ(AllowFileWrites(), 0);
  ui_.AnswerNextMessage(Answer::Yes);
  EXPECT_EQ(AllowFileWrites(), 1);
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(ui_.messages[1].text,
            "Allow the workbook \"book.ods\" to write the files that its cells name (dJson) until the program "
            "ends?\n\n/home/vet/book.ods\n\nIts cells then write new files without asking; an existing file is "
            "replaced only after a question that names it. A workbook can name any file you may write: allow this "
            "only if you trust the workbook.");

  // The allowance belongs to book.ods, so other.ods is still asked. Its No leaves the file
  // unwritten.
  source_ = CallSource{true, "/home/vet/other.ods", "other.ods", false};
  ui_.AnswerNextMessage(Answer::No);
  dJson(result, sheet_->Range(1, 1, 2, 1), file.c_str());
  EXPECT_EQ(ui_.messages.size(), 4u);  // asked: the allowance is book.ods's
  EXPECT_FALSE(fs::exists(file));
  // book.ods now writes the new file without a question: its earlier refusal was forgotten by the
  // Yes, and the message count stays at four.
  source_ = CallSource{true, "/home/vet/book.ods", "book.ods", false};
  dJson(result, sheet_->Range(1, 1, 2, 1), file.c_str());
  EXPECT_EQ(Cell(result), "Saved JSON to file " + file);
  EXPECT_EQ(ui_.messages.size(), 4u);
}

// Without a host to say where a call comes from, dJson's call is a cell's and
// a headless library answers its question No: nothing is written.
TEST_F(Writers, HeadlessCellsWriteNothing) {
  // With both services null, dJson's call counts as a cell's, and the missing UI answers No.
  Services().ui = nullptr;
  Services().callSource = nullptr;
  sheet_->Fill(1, 1, {{T("a")}, {T("1")}});
  const std::string file = Path("data.js");
  HostValue result;
  dJson(result, sheet_->Range(1, 1, 2, 1), file.c_str());
  EXPECT_EQ(Cell(result).rfind("Error saving JSON: Not written: ", 0), 0u) << Cell(result);
  EXPECT_FALSE(fs::exists(file));
  // The user's procedures still write.
  const std::string page = Path("page.html");
  dTimeline(result, page.c_str(), "T", "s", "", "");
  EXPECT_EQ(Cell(result), "Saved Timeline to :" + page);
}

// Each row holds the text in column 1 and the target path in column 2. Line ends of any kind
// become "\r\n", with one at the end. Only existing files prompt, in row order, so No goes to kept
// and Yes to replaced. The return value -1 means every row was handled.
TEST_F(Writers, RangeToFilesAsksBeforeOverwriting) {
  const std::string kept = Path("kept.txt"), replaced = Path("replaced.txt"), fresh = Path("fresh.txt");
  std::ofstream(kept) << "old";
  std::ofstream(replaced) << "old";
  sheet_->Fill(
      1, 1,
      {{T("one\ntwo\r\nthree\rfour"), T(fresh.c_str())}, {T("no"), T(kept.c_str())}, {T("yes"), T(replaced.c_str())}});
  ui_.AnswerNextMessage(Answer::No);
  ui_.AnswerNextMessage(Answer::Yes);
  EXPECT_EQ(dRangeToFiles(sheet_->Range(1, 1, 3, 2)), -1);
  EXPECT_EQ(Read(fresh), "one\r\ntwo\r\nthree\r\nfour\r\n");
  EXPECT_EQ(Read(kept), "old");
  EXPECT_EQ(Read(replaced), "yes\r\n");
  ASSERT_EQ(ui_.messages.size(), 2u);
  // The text is compared as a whole, including its unusual "\n\r\n\r" break.
  EXPECT_EQ(ui_.messages[0].text, "File " + kept + " exists! \n\r\n\rOverwrite it with a new version?");
  EXPECT_EQ(ui_.messages[0].buttons, platform::ui::Buttons::YesNo);
  EXPECT_EQ(ui_.messages[0].icon, platform::ui::Icon::Warning);
}

TEST_F(Writers, RangeToFilesWritesNothingOrStopsAtAFailure) {
  const std::string first = Path("first.txt");
  sheet_->Fill(1, 1, {{T("x"), T(first.c_str()), T("extra")}});
  // Only a two-column range is accepted. Three columns return 0 before any file is written.
  EXPECT_EQ(dRangeToFiles(sheet_->Range(1, 1, 1, 3)), 0);  // three columns
  EXPECT_FALSE(fs::exists(first));

  sheet_->Fill(1, 1,
               {{T("x"), T(first.c_str())},
                {T("y"), T(Path("missing/second.txt").c_str())},
                {T("z"), T(Path("third.txt").c_str())}});
  // The missing folder fails at row 2. The function returns 0, row 1 stays written and row 3 is
  // never reached.
  EXPECT_EQ(dRangeToFiles(sheet_->Range(1, 1, 3, 2)), 0);
  EXPECT_EQ(Read(first), "x\r\n");              // written before the failure
  EXPECT_FALSE(fs::exists(Path("third.txt")));  // the loop ended
}

// Each cell is followed by a tab, including the last in a row, and each row ends with "\r\n".
// Success shows no dialog.
TEST_F(Writers, ExportRangeWritesTabText) {
  sheet_->Fill(1, 1, {{T("a"), T("b")}, {D(1.5), T("x y")}});
  const std::string name = Path("range.txt");
  EXPECT_EQ(dExportRange(sheet_->Range(1, 1, 2, 2), name.c_str()), 0);
  EXPECT_EQ(Read(name), "a\tb\t\r\n1.5\tx y\t\r\n");
  EXPECT_TRUE(ui_.messages.empty());

  // With an error value in the range, the export returns 0 and creates no file at all, and a
  // dialog is shown.
  sheet_->SetValue(2, 2, HostValue::Error(2042));
  const std::string spoiled = Path("spoiled.txt");
  EXPECT_EQ(dExportRange(sheet_->Range(1, 1, 2, 2), spoiled.c_str()), 0);
  EXPECT_FALSE(fs::exists(spoiled));  // no half-written copy
  // A single number in place of a range is reported the same way, giving the second of the two
  // dialogs.
  EXPECT_EQ(dExportRange(HostValue::Double(1), name.c_str()), 0);
  ASSERT_EQ(ui_.messages.size(), 2u);
  for (const auto& m : ui_.messages) EXPECT_EQ(m.text.rfind("Error in Quorbit.DLL: ", 0), 0u) << m.text;
}

// Texts that would break each format or carry markup: what a reader of the
// format gets back is the cell's text, and nothing executes. Numbers are
// written with a decimal point in every locale.
TEST_F(Writers, TextsKeepTheirFormatWhateverTheyHold) {
  // The cases are non-ASCII UTF-8, markup, both quote kinds, CRLF, a tab, a backslash, a closing
  // script tag and a multibyte character.
  const std::vector<std::string> texts = {
      "Z\xC3\xBCrich",   "a&b",       "<b>bold</b>", "say \"hi\" & 'bye'",
      "two\r\nlines",    "tab\there", "C:\\cases",   "</script><script>alert(1)</script>",
      "\xF0\x9F\x90\x84"};
  // The German locale writes decimals with a comma, so "2.5" below shows that number formatting
  // ignores the default locale. The C locale is restored at the end.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The headings turn into the names site_name, a_b and _2009, and the row name "<herd>" turns
  // into _herd_.
  sheet_->Fill(1, 1, {{T("site name"), T("a\"b"), T("2009"), T("cases")}});
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto row = static_cast<std::int32_t>(i) + 2;
    sheet_->Fill(row, 1, {{T(texts[i].c_str()), T(texts[i].c_str()), T(texts[i].c_str()), D(2.5)}});
  }
  const HostValue table = sheet_->Range(1, 1, static_cast<std::int32_t>(texts.size()) + 1, 4);

  HostValue xml;
  dXML(xml, table, T("my herds"), T("<herd>"));
  QXmlStreamReader reader(QByteArray::fromStdString(Cell(xml)));
  std::size_t row = 0;
  while (!reader.atEnd()) {
    // Only the per-row elements are inspected. The root and any other tokens are skipped.
    if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QStringLiteral("_herd_")) continue;
    ASSERT_LT(row, texts.size());
    const QXmlStreamAttributes a = reader.attributes();
    EXPECT_EQ(a.value("site_name").toString().toStdString(), texts[row]);
    EXPECT_EQ(a.value("a_b").toString().toStdString(), texts[row]);
    EXPECT_EQ(a.value("_2009").toString().toStdString(), texts[row]);
    EXPECT_EQ(a.value("cases").toString(), QStringLiteral("2.5"));
    ++row;
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << Cell(xml);
  EXPECT_EQ(row, texts.size());

  HostValue json;
  dJson(json, table, "");
  const std::string text = Cell(json);
  std::size_t found = 0;
  // 13 is the length of "site_name": plus its trailing space. Each value runs to the line end,
  // loses a trailing comma, and is wrapped in [ ] so that the JSON parser accepts it as an array.
  for (std::size_t at = text.find("\"site_name\": "); at != std::string::npos;
       at = text.find("\"site_name\": ", at + 1), ++found) {
    const std::size_t start = at + 13, end = text.find("\r\n", start);
    std::string value = text.substr(start, end - start);
    if (!value.empty() && value.back() == ',') value.pop_back();
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString("[" + value + "]"));
    ASSERT_TRUE(d.isArray()) << value;
    ASSERT_LT(found, texts.size());
    EXPECT_EQ(d.array().at(0).toString().toStdString(), texts[found]);
  }
  EXPECT_EQ(found, texts.size());
  EXPECT_NE(text.find("\"cases\": \"2.5\""), std::string::npos);
  EXPECT_EQ(text.find("<"), std::string::npos);

  const std::string page = Path("timeline.html");
  HostValue saved;
  // The title and the start field carry markup and quotes. The page must show them escaped in the
  // title text and in the attribute value.
  dTimeline(saved, page.c_str(), "</title><script>alert(1)</script>", "a\"onload=\"x", "", "");
  const std::string html = Read(page);
  EXPECT_EQ(html.find("<script>alert"), std::string::npos) << html;
  EXPECT_NE(html.find("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("ex:start=\".a&quot;onload=&quot;x\""), std::string::npos);
  QLocale::setDefault(QLocale::c());
}

// On a disk that fills, every writer keeps the old file whole, leaves no
// partial or temporary file beside it, and says which file failed and why.
TEST_F(Writers, FullDiskKeepsTheOldFileAndSaysSo) {
  // A filesystem with little room. How() describes its setup in any failure report.
  platform::testing::SmallDisk disk;
  SCOPED_TRACE(disk.How());
  const std::string old = "the user's old file\r\n";
  // Far more text than the disk holds.
  std::string big(40 * platform::testing::SmallDisk::Room(), 'x');
  // A newline every 81st character gives lines of 80 characters.
  for (std::size_t i = 80; i < big.size(); i += 81) big[i] = '\n';
  for (std::int32_t r = 1; r <= 200; ++r) sheet_->Fill(r, 1, {{T("heading"), T(big.substr(0, 1000).c_str())}});
  const std::vector<std::string> names = {"export.txt", "row.txt", "data.js", "page.html"};
  // Each target starts with the same old content, which every failed write must leave intact.
  for (const std::string& name : names) std::ofstream(disk / name, std::ios::binary) << old;
  // Uses up the remaining space, so that every write below fails partway.
  disk.Fill();
  const auto path = [&disk](const char* name) { return (disk / name).string(); };

  const std::string exportFile = path("export.txt");
  EXPECT_EQ(dExportRange(sheet_->Range(1, 1, 200, 2), exportFile.c_str()), 0);

  const std::string rowFile = path("row.txt");
  Worksheet& s = *sheet_;
  s.Fill(1, 3, {{T(big.c_str()), T(rowFile.c_str())}});
  // row.txt exists, so dRangeToFiles asks first. This Yes is the second of the three dialogs
  // checked at the end.
  ui_.AnswerNextMessage(Answer::Yes);  // overwrite the existing file
  EXPECT_EQ(dRangeToFiles(sheet_->Range(1, 3, 1, 4)), 0);

  const std::string data = path("data.js");
  HostValue json;
  dJson(json, sheet_->Range(1, 1, 200, 2), data.c_str());
  EXPECT_EQ(Cell(json).rfind("Error saving JSON: Cannot write \"" + data + "\": ", 0), 0u) << Cell(json);
  EXPECT_NE(Cell(json).find("(the old file was kept)"), std::string::npos);

  const std::string page = path("page.html");
  HostValue timeline;
  dTimeline(timeline, page.c_str(), big.c_str(), "s", "", "");
  EXPECT_EQ(Cell(timeline).rfind("Error saving Timeline: Cannot write \"" + page + "\": ", 0), 0u) << Cell(timeline);

  // The listing holds exactly the four original names, so no partial or temporary file was left
  // behind.
  for (const std::string& name : names) EXPECT_EQ(Read((disk / name).string()), old) << name;
  EXPECT_EQ(disk.Listing(), "data.js export.txt page.html row.txt");
  // The dialogs name the file and the reason: the export's failure, the
  // overwrite question, the row file's failure.
  ASSERT_EQ(ui_.messages.size(), 3u);
  // Messages 0 and 2 are failure reports, and message 1 is the overwrite question, which is
  // skipped by the prefix test below.
  EXPECT_EQ(ui_.messages[0].text.rfind("Error in Quorbit.DLL: Cannot write \"" + exportFile + "\": ", 0), 0u)
      << ui_.messages[0].text;
  EXPECT_EQ(ui_.messages[2].text.rfind("Error in Quorbit.DLL: Cannot write \"" + rowFile + "\": ", 0), 0u)
      << ui_.messages[2].text;
  for (const auto& m : ui_.messages) {
    if (m.text.rfind("Error", 0) == 0) {
      EXPECT_NE(m.text.find("(the old file was kept)"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quorbit
