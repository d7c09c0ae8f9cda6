// The grid-file tools: number texts and fields, filter_grid and delaminate.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <QLocale>

#include "platform/testing/scratch_folder.h"
#include "platform/testing/small_disk.h"
#include "platform/ui/recording_ui.h"
#include "quorbit/grid_files.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;
using platform::ui::Icon;

TEST(GridNumbers, IsNumberTextReadsThePointFormOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } numbers[] = {
      {"1", 1},  {"-2.5", -2.5}, {"+3", 3},      {"1e5", 1e5},   {"1E-5", 1e-5},   {"  7", 7},    {".", 0},
      {"5.", 5}, {".5", 0.5},    {"-.5E+1", -5}, {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0}, {"007", 7},
  };
  for (const auto& n : numbers) {
    // v starts at -123, so a value that was never written shows up as a mismatch.
    double v = -123;
    // "1e999" overflows to infinity, "1e-999" underflows to 0, "." reads 0 and "007" reads 7.
    EXPECT_TRUE(IsNumberText(n.text, &v)) << n.text;
    EXPECT_EQ(v, n.value) << n.text;
  }
  // Refused: empty or sign-only texts, a trailing blank, a decimal comma, an exponent without
  // digits, words, hex, doubled signs or points, a leading tab and two numbers.
  for (const char* text :
       {"", "-", "+", "7 ", "0,5", "1e", "1e+", "1x", "inf", "nan", "0x10", "--1", "1.2.3", "e5", "\t7", "1 2"})
    EXPECT_FALSE(IsNumberText(text)) << text;
}

TEST(GridNumbers, FieldsSplitAtEveryBlankAndJoinBack) {
  const struct {
    const char* line;
    std::vector<std::string> fields;
    const char* joined;
  } cases[] = {
      {"a b", {"a", "b"}, "a b"},
      {"a   b", {"a", "", "", "b"}, "a   b"},
      {" a", {"", "a"}, " a"},
      {"a b ", {"a", "b"}, "a b"},
      {"a  ", {"a", ""}, "a "},
      {"", {}, ""},
      {" ", {""}, "\"\""},
      {"x\ty 1", {"x\ty", "1"}, "\"x\ty\" 1"},
      {"say\"hi\"", {"say\"hi\""}, "\"say\"\"hi\"\"\""},
  };
  // "a  " loses one blank on joining because the trailing blank gives no field, and " " comes back
  // as two quotes.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitFields(c.line), c.fields) << c.line;
    EXPECT_EQ(JoinFields(c.fields), c.joined) << c.line;
  }
  // Mixed line ends: CR LF, LF, a lone CR, then CR LF twice, which gives the empty fifth line, and
  // a last line without an end.
  std::istringstream in("a\r\nb\nc\rd\r\n\r\ne");
  std::vector<std::string> lines;
  for (std::string line; ReadGridLine(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}

TEST(GridNumbers, FilterReplacesNumbersOfDataRowsWithinTheRange) {
  const struct {
    const char* line;
    double lo, hi;
    const char* filtered;
  } cases[] = {
      {"ncols 4", 0, 10, "ncols 4"},
      {"1 2 3 4", 0, 10, "1 2 3 4"},  // four fields are no data row
      {"0 5 10 11 -1", 0, 10, "X X X 11 -1"},
      {"0 5 10 11 -1", 10, 0, "0 5 10 11 -1"},
      {"NODATA_value    5", 0, 10, "NODATA_value    X"},  // four blanks: five fields
      {"0,5 1x 2 3e0 .", 0, 10, "0,5 1x X X X"},
      {"1  2 3 4 5 ", 0, 10, "X  X X X X"},
  };
  // The replacement is "X"; with lo 10 and hi 0 nothing matches, "0,5" and "1x" are not numbers,
  // "." reads 0, and "1  2 3 4 5 " has six fields, the empty one kept and the trailing blank
  // dropped.
  for (const auto& c : cases) EXPECT_EQ(FilterGridLine(c.line, c.lo, c.hi, "X"), c.filtered) << c.line;
}

class GridFolder : public ::testing::Test {
 protected:
  // The recording UI is installed for every test, so the tools' dialogs are answered by it and
  // their messages are kept.
  void SetUp() override { Services().ui = &ui_; }
  void TearDown() override {
    Services().ui = nullptr;
    // Some tests switch to a German locale; the default is set back here so later tests see the C
    // locale.
    QLocale::setDefault(QLocale::c());
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Checks that the result is a column indexed from 1 with a single column before collecting its
  // texts.
  static std::vector<std::string> Texts(const HostValue& column) {
    std::vector<std::string> texts;
    const HostArray& a = column.AsArray();
    EXPECT_EQ(a.Bound(1).lower, 1);
    EXPECT_EQ(a.Bound(2), (ArrayBound{1, 1}));
    for (std::int32_t i = 1; i <= a.Bound(1).upper; ++i) texts.push_back(a.Get(i, 1).AsText());
    return texts;
  }

  platform::testing::ScratchFolder scratch_{"gridfiles"};
  // dir_ refers to scratch_'s path, so scratch_ must stay declared before it to be constructed
  // first.
  const fs::path& dir_ = scratch_.Path();
  platform::ui::testing::RecordingUi ui_;
};

TEST_F(GridFolder, FilterGridWritesTheFilteredCopyBesideTheGrid) {
  // A German locale, whose decimal mark is a comma, shows that the written replacement still has a
  // point.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Write("g.asc",
        "ncols 5\r\nnrows 2\r\nNODATA_value -9999\r\n"
        "1 2 3 4 5 \r\n"
        "0,5  -1 6 7 8\n"
        "9 1e0 2.0 x 3");
  // With range [1, 3]: the first row's 1, 2, 3 become 0.5 and its trailing blank goes; the second
  // row keeps all its fields since "0,5" is no number; in the third, 1e0, 2.0 and 3 are replaced
  // and the line gains CR LF.
  ui_.ChooseNextOpenFile(Path("g.asc"));
  filter_grid(1, 3, 0.5);

  ASSERT_EQ(ui_.openRequests.size(), 1u);
  EXPECT_EQ(ui_.openRequests[0].filter, "GridASCII files|*.asc;*.txt");
  // The replacement is written with a point, as grid files are, in every locale.
  EXPECT_EQ(Read("g.txt"),
            "ncols 5\r\nnrows 2\r\nNODATA_value -9999\r\n"
            "0.5 0.5 0.5 4 5\r\n"
            "0,5  -1 6 7 8\r\n"
            "9 0.5 0.5 x 0.5\r\n");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Filtered grid saved as: " + Path("g.txt"));
  EXPECT_EQ(ui_.messages[0].caption, "Grid ASCII filter");
  EXPECT_EQ(ui_.messages[0].icon, Icon::Information);

  // A second run, and a ".txt" grid (its own output name), meet the existing copy.
  const std::string copy = Read("g.txt");
  for (const char* chosen : {"g.asc", "g.txt"}) {
    ui_.Clear();
    ui_.ChooseNextOpenFile(Path(chosen));
    filter_grid(1, 3, -1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "The file " + Path("g.txt") + " already exists. You must remove the file before running the filter.");
    EXPECT_EQ(ui_.messages[0].icon, Icon::Error);
    // The refused runs leave the first copy byte for byte.
    EXPECT_EQ(Read("g.txt"), copy);
  }
}

TEST_F(GridFolder, FilterGridReportsWhatItCannotDo) {
  // A cancelled dialog ends the tool silently.
  ui_.ChooseNextOpenFile(std::nullopt);
  filter_grid(0, 1, 2);
  EXPECT_TRUE(ui_.messages.empty());

  ui_.ChooseNextOpenFile(Path("missing.asc"));
  filter_grid(0, 1, 2);
  fs::create_directories(dir_ / "folder.asc");
  ui_.ChooseNextOpenFile(Path("folder.asc"));
  filter_grid(0, 1, 2);
  // The output name is taken by a folder.
  Write("h.asc", "1 2 3 4 5\n");
  fs::create_directories(dir_ / "h.txt");
  ui_.ChooseNextOpenFile(Path("h.asc"));
  filter_grid(0, 1, 2);
  // Three messages in order: the missing and folder grids are unreadable, and the folder in
  // h.txt's place makes the write fail.
  EXPECT_EQ(ui_.MessageTexts(), (std::vector<std::string>{
                                    "The file " + Path("missing.asc") + " could not be read.",
                                    "The file " + Path("folder.asc") + " could not be read.",
                                    "The file " + Path("h.txt") + " could not be written.",
                                }));
  // No copy is left for a grid that could not be read.
  EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "folder.txt"));
}

TEST_F(GridFolder, FilterGridRefusesAReplacementThatIsNotAFiniteNumber) {
  Write("g.asc", "ncols 5\r\n1 2 3 4 5\r\n");
  const double inf = std::numeric_limits<double>::infinity();
  // No open file is set: the refusal comes before the dialog, which the empty openRequests
  // confirms.
  for (const double replacement : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
    ui_.Clear();
    filter_grid(0, 9, replacement);
    EXPECT_TRUE(ui_.openRequests.empty()) << replacement;  // no file asked for
    ASSERT_EQ(ui_.messages.size(), 1u) << replacement;
    EXPECT_EQ(ui_.messages[0].text, "The replacement value must be a finite number; no grid was filtered.");
    EXPECT_EQ(ui_.messages[0].caption, "Grid ASCII filter");
    EXPECT_EQ(ui_.messages[0].icon, Icon::Error);
    EXPECT_FALSE(fs::exists(dir_ / "g.txt"));
  }
  // Infinite bounds are a range like any other.
  ui_.Clear();
  ui_.ChooseNextOpenFile(Path("g.asc"));
  // With lo at minus infinity, 1 and 2 are within (-inf, 2] and become the replacement, written as
  // "0".
  filter_grid(-inf, 2, 0);
  EXPECT_EQ(Read("g.txt"), "ncols 5\r\n0 0 3 4 5\r\n");
}

TEST_F(GridFolder, DelaminateLaysTheFolderGridsSideBySide) {
  const std::string header = "ncols 3\r\nnrows 3\r\nxllcorner 0.0\r\nNODATA_value -9999\r\n";
  // As the first listed file, a sets seven lines with its cells -9999, 1, 2, 3, 4, 5, -9999; the
  // double blank in its second row gives no cell.
  Write("a.asc", header + "-9999 1 2\r\n3  4 5\r\n-9999\r\n");
  // b's leading and trailing blanks are trimmed, so its first cell is 10.
  Write("b.asc", header + "  10 -9999 12\r\n13 14 -9999.0 \r\n-9999\r\n");
  Write("c.asc", header + "20 21 22\r\n23\r\n");
  // empty.asc has no data rows, so all its fields are empty, yet its column stays.
  Write("empty.asc", header);
  // Not listed: hidden, read-only, a folder, another extension.
  Write(".hidden.asc", header + "1 1 1\r\n");
  Write("locked.asc", header + "1 1 1\r\n");
  // Owner write permission is removed, which keeps locked.asc off the list.
  fs::permissions(dir_ / "locked.asc", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directories(dir_ / "sub.asc");
  Write("other.txt", "1 1 1\r\n");

  // b.asc is chosen, yet every .asc of the folder is read, in name order.
  ui_.ChooseNextOpenFile(Path("b.asc"));
  HostValue result;
  // The seventh cell is -9999 in a and b and missing in the others, so it gives no line.
  delaminate(result, -9999);

  // Every file keeps its column: a no-data or missing cell is an empty field,
  // and a cell that is no-data everywhere gives no line. "-9999.0" is not the
  // no-data text.
  EXPECT_EQ(Read("comma.txt"),
            "a,b,c,empty\r\n"
            ",10,20,\r\n"
            "1,,21,\r\n"
            "2,12,22,\r\n"
            "3,13,23,\r\n"
            "4,14,,\r\n"
            "5,-9999.0,,\r\n");
  // The result lists the table first, then one .txt name per listed file.
  EXPECT_EQ(Texts(result), (std::vector<std::string>{Path("comma.txt"), Path("a.txt"), Path("b.txt"), Path("c.txt"),
                                                     Path("empty.txt")}));
}

TEST_F(GridFolder, DelaminateNeverReadsItsOwnTable) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // comma.txt matches the chosen .txt extension and would otherwise be listed before x and y.
  Write("comma.txt", "old,table\r\n1,2\r\n");
  Write("x.txt", "ncols 2\n1 -0.5\n");
  Write("y.txt", "ncols 2\n-0.5 2\n");
  ui_.ChooseNextOpenFile(Path("x.txt"));
  HostValue result;
  // In the German locale, -0.5 must still become "-0.5" to match the cells, which leaves x with 1
  // and y with 2.
  delaminate(result, -0.5);
  EXPECT_EQ(Read("comma.txt"), "x,y\r\n1,\r\n,2\r\n");
  EXPECT_EQ(Texts(result), (std::vector<std::string>{Path("comma.txt"), Path("x.txt"), Path("y.txt")}));
}

TEST_F(GridFolder, DelaminateReportsInItsResult) {
  HostValue result;
  ui_.ChooseNextOpenFile(std::nullopt);
  delaminate(result, -9999);
  EXPECT_EQ(Texts(result), std::vector<std::string>{"No files"});

  // The chosen file itself is hidden: nothing is listed.
  Write(".only.asc", "1 2\n");
  // Only the hidden chosen file is in the folder, so nothing is listed and no table is made.
  ui_.ChooseNextOpenFile(Path(".only.asc"));
  delaminate(result, -9999);
  EXPECT_EQ(Texts(result), std::vector<std::string>{"No files"});
  EXPECT_FALSE(fs::exists(dir_ / "comma.txt"));

  Write("g.asc", "1 2\n");
  // A folder named comma.txt makes the write fail, and the reason text comes from the write.
  fs::create_directories(dir_ / "comma.txt");
  ui_.ChooseNextOpenFile(Path("g.asc"));
  delaminate(result, -9999);
  EXPECT_EQ(Texts(result), std::vector<std::string>{"Error: Can't write " + Path("comma.txt") +
                                                    ": Is a directory (the old file was kept)"});
  // A named pipe in the table's place is refused, not fed (its reader would
  // wait for the table) and not replaced.
  fs::create_directories(dir_ / "piped");
  Write("piped/g.asc", "1 2\n");
  // mkfifo puts a named pipe where the table would go.
  ASSERT_EQ(::mkfifo((dir_ / "piped" / "comma.txt").c_str(), 0600), 0);
  ui_.ChooseNextOpenFile(Path("piped/g.asc"));
  delaminate(result, -9999);
  EXPECT_EQ(Texts(result), std::vector<std::string>{"Error: Can't write " + Path("piped/comma.txt") +
                                                    ": not a regular file (nothing was written)"});
  // After the run the pipe is still a pipe.
  EXPECT_EQ(fs::status(dir_ / "piped" / "comma.txt").type(), fs::file_type::fifo);
  // Delaminate reports only in its result, never in a message box.
  EXPECT_TRUE(ui_.messages.empty());
}

TEST(GridNumbers, DataRowsBeginWithANumber) {
  // Only the start of a row counts: "5abc" is a row, while "." lacks a digit after its point.
  for (const char* row : {"1 2", "-9999 1", "+3", ".5 1", "-.5", "5abc"}) EXPECT_TRUE(IsDataRow(row)) << row;
  for (const char* row : {"ncols 4", "-", ".", "+x", "", "NODATA_value -9999"}) EXPECT_FALSE(IsDataRow(row)) << row;
  // The dot in "e.f" belongs to the folder, so only the last dot of the name starts the extension.
  EXPECT_EQ(SplitGridPath("/d/e.f/name.tar.asc").folder, "/d/e.f/");
  EXPECT_EQ(SplitGridPath("/d/e.f/name.tar.asc").name, "name.tar");
  EXPECT_EQ(SplitGridPath("/d/e.f/name.tar.asc").extension, ".asc");
  EXPECT_EQ(SplitGridPath("/d/e.f/name").extension, "");
  EXPECT_EQ(FilteredGridName("/d/e.f/name"), "/d/e.f/name.txt");
  EXPECT_EQ(FilteredGridName("/d/grid.asc"), "/d/grid.txt");
}

// On a disk that fills, the table of the last run stays whole and the result
// says which file failed and why; no partial copy is left beside it.
TEST_F(GridFolder, DelaminateOnAFullDiskKeepsTheOldTable) {
  platform::testing::SmallDisk disk;
  SCOPED_TRACE(disk.How());
  std::string grid;
  // 4000 cells, 1000 to 4999, ten to a line, so the new table has 4000 cell lines after its
  // heading.
  for (int i = 0; i < 4000; ++i) grid += std::to_string(1000 + i) + (i % 10 == 9 ? "\n" : " ");
  std::ofstream(disk / "g.asc", std::ios::binary) << grid;
  const std::string old = "the table of the last run\r\n";
  std::ofstream(disk / "comma.txt", std::ios::binary) << old;
  disk.Fill();
  HostValue result;
  ui_.ChooseNextOpenFile((disk / "g.asc").string());
  delaminate(result, -9999);
  const std::vector<std::string> texts = Texts(result);
  ASSERT_EQ(texts.size(), 1u);
  // The error names the table path and carries the write's reason, which must say the old file was
  // kept.
  EXPECT_EQ(texts[0].rfind("Error: Can't write " + (disk / "comma.txt").string() + ": ", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("(the old file was kept)"), std::string::npos);
  std::ifstream in(disk / "comma.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  // Only the two original files remain, so no partial table is left beside them.
  EXPECT_EQ(disk.Listing(), "comma.txt g.asc");
}

}  // namespace
}  // namespace quorbit
