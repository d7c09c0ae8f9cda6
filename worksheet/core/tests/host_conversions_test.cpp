// Result builders, shared routines, grids, the temporary matrix file and the
// exports that only convert.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <QLocale>

#include "platform/testing/scratch_folder.h"
#include "platform/testing/small_disk.h"
#include "quorbit/host_conversions.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/library_state.h"
#include "quorbit/matrix_temp_file.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

using namespace testing_support;

class HostConversions : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// MatrixToHostValue copies the 1-based block [1..rows][1..cols] into a double array with bounds
// 1..rows and 1..cols. Asked for more rows than the matrix holds (3 of 2), or for a negative
// count, it returns the integer 0 instead of an array. VectorToHostValueColumn follows the same
// rule for a column of n rows and one column.
TEST_F(HostConversions, BuildersMakeArraysFromOne) {
  Matrix m(2, 3);
  m[1][1] = 1.25L;
  m[2][3] = -4;
  const HostValue a = MatrixToHostValue(m, 2, 3);
  ASSERT_EQ(a.Type(), kVarArray + kVarDouble);
  EXPECT_EQ(a.AsArray().Bound(1), (ArrayBound{1, 2}));
  EXPECT_EQ(a.AsArray().Get(2, 3), D(-4));
  EXPECT_EQ(MatrixToHostValue(m, 3, 3), HostValue::Integer(0));  // beyond the matrix
  EXPECT_EQ(MatrixToHostValue(m, -2, 3), HostValue::Integer(0));

  Vector v(3);
  v[3] = 7;
  const HostValue col = VectorToHostValueColumn(v, 3);
  EXPECT_EQ(col.AsArray().Bound(2), (ArrayBound{1, 1}));
  EXPECT_EQ(col.AsArray().Get(3, 1), D(7));
  EXPECT_EQ(VectorToHostValueColumn(v, 4), HostValue::Integer(0));

  // ErrorResult wraps a library error code in a variant array whose cell (1, 1) holds that code as
  // a double, so kDllMemError gives 999996.
  const HostValue e = ErrorResult(kDllMemError);
  EXPECT_EQ(e.Type(), kVarArray + kVarVariant);
  EXPECT_EQ(e.AsArray().Get(1, 1), D(999996));

  // With argument 2 the blank array has rows 1..10 and columns 1..2, and cell (10, 2) holds an
  // empty text rather than an empty value.
  HostValue blank = BlankHostValueArray(2);
  EXPECT_EQ(blank.AsArray().Bound(1), (ArrayBound{1, 10}));
  EXPECT_EQ(blank.AsArray().Bound(2), (ArrayBound{1, 2}));
  EXPECT_EQ(blank.AsArray().Get(10, 2), T(""));

  // The bounds 0..1 and -1..0 check that FillHostValueArray walks the array's own lower bounds,
  // not 1, and writes the integer code into the corner cells.
  HostValue any = HostValue::Array(HostArray(kVarVariant, {{0, 1}, {-1, 0}}));
  FillHostValueArray(any, kDllDimError);
  EXPECT_EQ(any.AsArray().Get(0, -1), HostValue::Integer(999995));
  EXPECT_EQ(any.AsArray().Get(1, 0), HostValue::Integer(999995));
}

// VectorToHostValueGrid lays the elements out row by row, so element 3 ends row 1 and element 4
// starts row 2 at (2, 1). HostValueGridToVector reads in the same order, so the round trip returns
// the same vector. A 3 x 3 request needs element 9 of a 6-element vector and throws out_of_range.
TEST_F(HostConversions, GridVectorRoundTripIsRowByRow) {
  Vector v(6);
  for (int k = 1; k <= 6; ++k) v[k] = k;
  HostValue a = HostValue::Array(HostArray::HostValues(2, 3));
  VectorToHostValueGrid(v, a, 2, 3);
  EXPECT_EQ(a.AsArray().Get(1, 3), D(3));
  EXPECT_EQ(a.AsArray().Get(2, 1), D(4));
  Vector back(6);
  HostValueGridToVector(a, back, 2, 3);
  EXPECT_EQ(back, v);
  EXPECT_THROW(VectorToHostValueGrid(v, a, 3, 3), std::out_of_range);
}

TEST_F(HostConversions, CellCountAndMaxResultCells) {
  EXPECT_EQ(CellCount(HostValue::Array(HostArray::HostValues(3, 4))), 12);
  EXPECT_EQ(CellCount(HostValue::Array(HostArray(kVarDouble, {{0, 0}, {0, 0}}))), 1);
  EXPECT_THROW((void)CellCount(HostValue::Array(HostArray(kVarDouble, {{1, 3}}))), HostError);
  EXPECT_THROW((void)CellCount(D(1)), HostError);

  // Library.hostMajorVersion is global state shared by every test, so it is saved here and
  // restored after the loops. In the cases tested, the cap changes between version 9 and version
  // 10.
  const std::int32_t saved = Library.hostMajorVersion;
  for (std::int32_t version : {0, 7, 9}) {
    Library.hostMajorVersion = version;
    EXPECT_EQ(MaxResultCells(), 5461);
  }
  for (std::int32_t version : {10, 16}) {
    Library.hostMajorVersion = version;
    EXPECT_EQ(MaxResultCells(), 2147483647);
  }
  Library.hostMajorVersion = saved;
}

// SafeDivide returns 0 for a zero divisor instead of an infinity. SameShape compares rows with
// rows and columns with columns, so 2 x 3 and its transpose differ.
TEST_F(HostConversions, SmallRoutines) {
  EXPECT_EQ(ClampValue(5, 1, 3), 3.0L);
  EXPECT_EQ(ClampValue(-5, 1, 3), 1.0L);
  EXPECT_EQ(SafeDivide(1, 0), 0.0L);
  EXPECT_EQ(SafeDivide(1, 4), 0.25L);
  EXPECT_TRUE(SameShape(2, 3, 2, 3));
  EXPECT_FALSE(SameShape(2, 3, 3, 2));

  Matrix m(3, 2);
  m[1][2] = 0.1L;
  m[2][2] = 0.2L;
  m[3][2] = 0.3L;
  // The sum is 0.1 + 0.2 + 0.3 over rows 1..3 of column 2. EXPECT_DOUBLE_EQ allows for the
  // rounding of the long double parts. A first row past the last (2 to 1) sums nothing and gives
  // 0.
  EXPECT_DOUBLE_EQ(ColumnSum(m, 2, 1, 3), 0.6);
  EXPECT_EQ(ColumnSum(m, 2, 2, 1), 0.0);

  Vector v(3);
  v[0] = 5;
  v[1] = -1;
  v[2] = 3;
  v[3] = 0;
  // Index 0 takes part in the sort, not only 1..n: the -1 moves to [0] and the 5 moves to [3].
  SortWholeVector(v);
  EXPECT_EQ(v[0], -1.0L);
  EXPECT_EQ(v[3], 5.0L);

  HostArray a = HostArray::HostValues(2, 2);
  a.Set(1, 1, T("100"));
  a.Set(1, 2, HostValue::Currency(-25000));
  a.Set(2, 1, D(3.5));
  a.Set(2, 2, HostValue::Boolean(true));
  // The text "100" must not be read as a number, or hi would be 100. The currency -25000 counts as
  // -2.5.
  double lo = 0, hi = 0;
  HostValueMinMax(HostValue::Array(a), lo, hi);
  EXPECT_EQ(lo, -2.5);
  EXPECT_EQ(hi, 3.5);
  HostValueMinMax(HostValue::Array(HostArray::HostValues(1, 1)), lo, hi);  // nothing numeric
  EXPECT_EQ(lo, 1e100);
  EXPECT_EQ(hi, -1e100);
  lo = hi = 7;
  HostValueMinMax(D(1), lo, hi);
  EXPECT_EQ(lo, 7);
}

TEST_F(HostConversions, TextRoutines) {
  struct LastPosCase {
    const char* pattern;
    const char* text;
    std::int32_t pos;
  };
  // LastPos gives the 1-based start of the last match, or 0 when there is none. Matches are found
  // from the left without overlap: "aa" in "aaa" matches only at 1, and in "aaaa" at 1 and 3,
  // giving 3. An empty pattern gives 0.
  const LastPosCase lastPos[] = {
      {",", "a,b,c", 4}, {",", "abc", 0}, {"aa", "aaa", 1}, {"aa", "aaaa", 3}, {"", "abc", 0}, {"(", "(", 1},
  };
  for (const auto& k : lastPos) EXPECT_EQ(LastPos(k.pattern, k.text), k.pos) << k.pattern << " in " << k.text;

  // TextAfter and TextBefore return empty text when the pattern is absent. LeftOf(s, n) keeps n -
  // 1 characters, so "abcdef" with 3 gives "ab", 0 gives empty text, and a count past the end
  // gives the whole text. NormaliseFormula drops spaces and turns square and curly brackets into
  // round ones.
  EXPECT_EQ(TextAfter("Excel.Application.", "Excel.Application.11"), "11");
  EXPECT_EQ(TextAfter("=", "no equals"), "");
  EXPECT_EQ(TextBefore("!", "Sheet1!A1"), "Sheet1");
  EXPECT_EQ(TextBefore("!", "A1"), "");
  EXPECT_EQ(LeftOf("abcdef", 3), "ab");
  EXPECT_EQ(LeftOf("abc", 0), "");
  EXPECT_EQ(LeftOf("abc", 10), "abc");
  EXPECT_EQ(NormaliseFormula(" a * [b + {c}] "), "a*(b+(c))");
}

// TextToDouble trims spaces and reads with the default QLocale's decimal separator, so "1,5" fails
// in US English but reads 1.5 in German. TextToExtended returns the given default (-2) when the
// text does not read. TextToHostValueNumber gives a double when the text reads and otherwise
// returns the text unchanged.
TEST_F(HostConversions, TextToNumberFollowsTheUserLocale) {
  double x = 0;
  EXPECT_TRUE(TextToDouble(" 1.5e3 ", x));
  EXPECT_EQ(x, 1500.0);
  EXPECT_FALSE(TextToDouble("1,5", x));
  EXPECT_EQ(TextToExtended("abc", -2), -2.0L);
  EXPECT_EQ(TextToHostValueNumber("12.5"), D(12.5));
  EXPECT_EQ(TextToHostValueNumber("12,5"), T("12,5"));

  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_TRUE(TextToDouble("1,5", x));
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(TextToHostValueNumber("12.5"), T("12.5"));
  EXPECT_EQ(HostValueToText(D(-0.25)), "-0,25");
}

// Doubles are written with up to 15 significant digits: 1/3 gives "0.333333333333333" and 2e20
// gives "2E+20". Currency 12345 gives "1.2345". Errors and arrays throw instead of giving a text.
TEST_F(HostConversions, HostValueToTextOfEachKind) {
  const std::pair<HostValue, const char*> cases[] = {
      {HostValue(), ""},
      {HostValue::Null(), ""},
      {HostValue::Smallint(-7), "-7"},
      {HostValue::Integer(123456), "123456"},
      {D(1.0 / 3.0), "0.333333333333333"},
      {D(2e20), "2E+20"},
      {HostValue::Currency(12345), "1.2345"},
      {HostValue::Boolean(false), "False"},
      {HostValue::LibText("eight-bit"), "eight-bit"},
      {HostValue::Nested(T("inner")), "inner"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(HostValueToText(v), text) << v.Type();
  EXPECT_THROW((void)HostValueToText(HostValue::Error(kHostErrorNA)), HostError);
  EXPECT_THROW((void)HostValueToText(HostValue::Array(HostArray::HostValues(1, 1))), HostError);
}

TEST_F(HostConversions, HostValueToGridWholeAndLowerTriangle) {
  HostArray a = HostArray::HostValues(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) a.Set(i, j, D(10 * i + j + 0.5));
  a.Set(1, 1, T("label"));
  const HostValue v = HostValue::Array(a);

  platform::TextGrid whole;
  ASSERT_EQ(HostValueToGrid(v, 3, 3, false, whole), 0);
  EXPECT_EQ(whole.Cell(0, 0), "label");  // the first row as labels
  EXPECT_EQ(whole.Cell(2, 0), "13.5");
  EXPECT_EQ(whole.Cell(0, 2), "31.5");  // cell (3, 1) at column 0, row 2
  EXPECT_EQ(whole.Cell(2, 1), "23.5");

  // With the lower-triangle flag, only cells below the diagonal are written: the 21.5 at (2, 1)
  // goes to Cell(0, 1) and the 32.5 at (3, 2) goes to Cell(1, 2). The diagonal and the upper
  // triangle keep the grid's texts, as "kept" at Cell(2, 1) shows.
  platform::TextGrid lower(3, 3);
  lower.SetCell(2, 1, "kept");
  ASSERT_EQ(HostValueToGrid(v, 3, 3, true, lower), 0);
  EXPECT_EQ(lower.Cell(0, 1), "21.5");
  EXPECT_EQ(lower.Cell(1, 2), "32.5");
  EXPECT_EQ(lower.Cell(1, 1), "");  // the diagonal keeps what the grid held
  EXPECT_EQ(lower.Cell(2, 1), "kept");

  platform::TextGrid one;
  ASSERT_EQ(HostValueToGrid(HostValue::Integer(4), 1, 1, false, one), 0);
  EXPECT_EQ(one.Cell(0, 0), "4");

  // A cell without a text, or a negative row count, gives kDllNumError instead of 0.
  a.Set(2, 2, HostValue::Error(kHostErrorNA));
  EXPECT_EQ(HostValueToGrid(HostValue::Array(a), 3, 3, false, whole), kDllNumError);
  EXPECT_EQ(HostValueToGrid(v, -1, 3, false, whole), kDllNumError);
}

// GridToHostValue skips the grid's first column and first row as labels, so a grid of 3 columns
// and 2 rows gives 1 row by 2 columns. Cells are trimmed of spaces and tabs: " 2.5 " becomes the
// double 2.5, and other texts stay texts. An empty grid gives kDllNumError.
TEST_F(HostConversions, GridToHostValueSkipsTheLabels) {
  platform::TextGrid g(3, 2);
  g.SetCell(1, 1, " 2.5 ");
  g.SetCell(2, 1, "\tname ");
  HostValue v;
  ASSERT_EQ(GridToHostValue(g, v), 0);
  EXPECT_EQ(v.AsArray().Bound(1), (ArrayBound{1, 1}));
  EXPECT_EQ(v.AsArray().Bound(2), (ArrayBound{1, 2}));
  EXPECT_EQ(v.AsArray().Get(1, 1), D(2.5));
  EXPECT_EQ(v.AsArray().Get(1, 2), T("name"));
  EXPECT_EQ(GridToHostValue(platform::TextGrid(), v), kDllNumError);
}

// TMPDIR is pointed at a fresh scratch folder, so the library folder of each test is made there.
// TearDown removes the library folder before unsetting TMPDIR, so the next test starts without
// one.
class TempFile : public HostConversions {
 protected:
  void SetUp() override {
    HostConversions::SetUp();
    setenv("TMPDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    RemoveLibraryTempFolder();
    unsetenv("TMPDIR");
    HostConversions::TearDown();
  }
  static std::string Read(const std::string& path) { return platform::testing::ReadFile(path); }
  platform::testing::ScratchFolder scratch_{"quorbit-test"};
  // Members are initialised in declaration order, so dir_ is bound only after scratch_ has made
  // its folder.
  const std::filesystem::path& dir_ = scratch_.Path();
};

// An unnamed file gets a generated name that starts "Rav" and ends ".tmp". It sits in the library
// folder, which sits directly inside TMPDIR. A tab follows every cell and CR LF follows every row.
TEST_F(TempFile, WritesTabsAfterEveryCellAndCrLfAfterEveryRow) {
  HostArray a = HostArray::Doubles(2, 2);
  a.SetDouble(1, 1, 1);
  a.SetDouble(1, 2, 2);
  a.SetDouble(2, 1, 3);
  a.SetDouble(2, 2, 4);
  std::string path;
  WriteMatrixTempFile(HostValue::Array(a), "", path);
  const std::filesystem::path p(path);
  EXPECT_EQ(p.parent_path(), LibraryTempFolder());
  EXPECT_EQ(p.parent_path().parent_path(), dir_);
  EXPECT_EQ(p.filename().string().substr(0, 3), "Rav");
  EXPECT_EQ(p.extension(), ".tmp");
  EXPECT_EQ(Read(path), "1\t2\t\r\n3\t4\t\r\n");

  std::string second;
  WriteMatrixTempFile(HostValue::Array(a), "", second);
  EXPECT_NE(second, path);  // each call a new file

  // A given name; bounds other than 1 are walked too.
  HostArray b(kVarVariant, {{0, 0}, {0, 1}});
  b.Set(0, 0, T("x"));
  b.Set(0, 1, D(0.5));
  WriteMatrixTempFile(HostValue::Array(b), "named.txt", path);
  EXPECT_EQ(path, (LibraryTempFolder() / "named.txt").string());
  EXPECT_EQ(Read(path), "x\t0.5\t\r\n");
}

// A name with a parent step, a separator of either kind, or an absolute path throws HostError and
// writes nothing outside the folder. A cell without a text throws before any file of that name
// exists, and a scalar is refused.
TEST_F(TempFile, RefusesNamesThatLeaveTheFolderAndCellsWithoutText) {
  const HostValue a = HostValue::Array(HostArray::Doubles(1, 1));
  std::string path;
  for (const char* name : {"../escape.txt", "sub/file.txt", "..", "a\\b.txt", "/etc/passwd"})
    EXPECT_THROW(WriteMatrixTempFile(a, name, path), HostError) << name;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.txt"));

  HostArray e = HostArray::HostValues(1, 1);
  e.Set(1, 1, HostValue::Error(kHostErrorNA));
  EXPECT_THROW(WriteMatrixTempFile(HostValue::Array(e), "err.txt", path), HostError);
  EXPECT_FALSE(std::filesystem::exists(LibraryTempFolder() / "err.txt"));
  EXPECT_THROW(WriteMatrixTempFile(D(1), "", path), HostError);
}

// The files live in a folder of the process's own that only its user may
// enter. The library keeps only its newest few files of unique names, from
// any thread, and the unload removes the folder with every file in it.
TEST_F(TempFile, KeepsOnlyTheNewestFilesInAPrivateFolderThatTheUnloadRemoves) {
  const HostValue a = HostValue::Array(HostArray::Doubles(2, 2));
  std::string named;
  WriteMatrixTempFile(a, "mine.txt", named);
  const std::filesystem::path folder = LibraryTempFolder();
  EXPECT_EQ(folder.filename().string().substr(0, 8), "quorbit-");
  // owner_all alone means read, write and enter for the user and nothing for anyone else.
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  // Four threads write 25 unnamed files each, 100 in all; the mutex guards only the test's own
  // list of paths. Afterwards exactly kMaxMatrixTempFiles ".tmp" files remain, the last recorded
  // one among them, and the named ".txt" file survives the pruning.
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::vector<std::string> paths;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        std::string path;
        WriteMatrixTempFile(a, "", path);
        const std::lock_guard lock(mutex);
        paths.push_back(path);
      }
    });
  for (std::thread& t : threads) t.join();
  std::size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) left += entry.path().extension() == ".tmp";
  EXPECT_EQ(left, kMaxMatrixTempFiles);
  EXPECT_TRUE(std::filesystem::exists(paths.back()));
  EXPECT_TRUE(std::filesystem::exists(named));
  // After the unload dir_ is empty. After QuorbitLoad the next write makes a new folder with a
  // different name.
  QuorbitUnload();
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  QuorbitLoad();
  WriteMatrixTempFile(a, "", named);  // after a new load, a new folder
  EXPECT_NE(std::filesystem::path(named).parent_path(), folder);
}

// A host that ends without unloading the library (a crash) leaves its
// folder; the next folder made removes it, and only folders of that kind:
// none that a process still holds, none made a moment ago (its maker locks it
// just after), no link, file or other name.
TEST_F(TempFile, RemovesTheFoldersThatEndedProcessesLeft) {
  namespace fs = std::filesystem;
  // own is made before the fork, so it belongs to this process and must survive every sweep below.
  const fs::path own = LibraryTempFolder();
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  // The child makes its own folder, sends the path through the pipe and leaves by _exit, which
  // runs no unload, atexit handler or static destructor. That leaves behind the folder of an ended
  // process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // a host that makes its folder and dies
    const std::string folder = LibraryTempFolder().string();
    (void)!::write(channel[1], folder.c_str(), folder.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  // At most size - 1 bytes are read into a zeroed buffer. The byte count, not a terminator, sizes
  // the path.
  char buffer[4096] = {};
  const ssize_t length = ::read(channel[0], buffer, sizeof buffer - 1);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(length, 0);
  const fs::path crashed(std::string(buffer, static_cast<std::size_t>(length)));
  ASSERT_TRUE(fs::is_directory(crashed));
  // A file inside the folder shows that the sweep removes a folder together with its contents.
  platform::testing::WriteFile(crashed / "Rav123456.tmp", "1\t\r\n");

  // An exclusive flock on the directory stands in for a live host holding its folder. The sweep
  // must skip the folder while the lock is held.
  fs::create_directory(dir_ / "quorbit-held01");  // a running host's
  const int held = ::open((dir_ / "quorbit-held01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  fs::create_directory(dir_ / "quorbit-notes");  // not mkdtemp's names
  fs::create_directory(dir_ / "quorbit-1234567");
  fs::create_directory(dir_ / "elsewhere");
  // A symlink and a plain file with matching names must both be left alone.
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "quorbit-link01");
  platform::testing::WriteFile(dir_ / "quorbit-file01", "x");
  const std::vector<fs::path> kept = {own,
                                      dir_ / "quorbit-held01",
                                      dir_ / "quorbit-notes",
                                      dir_ / "quorbit-1234567",
                                      dir_ / "elsewhere",
                                      dir_ / "quorbit-link01",
                                      dir_ / "quorbit-file01"};

  // The second argument is a minimum age. The child's folder is seconds old and stays with 60, and
  // goes with 0. symlink_status checks the link itself rather than its target.
  RemoveAbandonedTempFolders(dir_, std::chrono::seconds(60));
  EXPECT_TRUE(fs::exists(crashed)) << "made a moment ago";
  RemoveAbandonedTempFolders(dir_, std::chrono::seconds(0));
  EXPECT_FALSE(fs::exists(crashed));
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
  ::close(held);
  // Once the lock is released, the same folder counts as abandoned and goes on the next sweep,
  // while this process's own folder stays.
  RemoveAbandonedTempFolders(dir_, std::chrono::seconds(0));
  EXPECT_FALSE(fs::exists(dir_ / "quorbit-held01"));
  EXPECT_TRUE(fs::exists(own));
}

// On a full disk a temporary matrix file fails whole: the message names the
// file and the reason, no empty or partial file is left, and a named file
// keeps its old content.
TEST_F(TempFile, FullDiskLeavesNoPartialFile) {
  platform::testing::SmallDisk disk;
  SCOPED_TRACE(disk.How());
  // TMPDIR is switched to the small disk before LibraryTempFolder is first called here, so the
  // folder is made on that disk. named.txt gets "old" before Fill takes the remaining space.
  setenv("TMPDIR", disk.Path().c_str(), 1);
  const std::filesystem::path folder = LibraryTempFolder();
  std::ofstream(folder / "named.txt", std::ios::binary) << "old";
  disk.Fill();
  HostArray big = HostArray::Doubles(400, 100);
  for (std::int32_t i = 1; i <= 400; ++i)
    for (std::int32_t j = 1; j <= 100; ++j) big.SetDouble(i, j, i * 1000.5 + j);
  std::string path;
  try {
    WriteMatrixTempFile(HostValue::Array(big), "", path);
    ADD_FAILURE() << "written on a full disk";
  } catch (const HostError& e) {
    // The message must contain "Cannot write \"" followed by the folder path, so it names where
    // the write failed.
    EXPECT_NE(std::string(e.what()).find("Cannot write \"" + folder.string()), std::string::npos) << e.what();
  }
  // A failed write to an existing name leaves "old" in place, so the old content must not be
  // truncated before the new text is fully written.
  EXPECT_THROW(WriteMatrixTempFile(HostValue::Array(big), "named.txt", path), HostError);
  EXPECT_EQ(Read((folder / "named.txt").string()), "old");
  // The disk holds only the library folder, and the folder holds only named.txt, so no partial
  // unnamed file or leftover working file remains.
  EXPECT_EQ(disk.Listing(), folder.filename().string());
  std::vector<std::string> inFolder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) inFolder.push_back(entry.path().filename());
  EXPECT_EQ(inFolder, std::vector<std::string>{"named.txt"});
}

// A range that declares 70,000 x 30,000 cells (past the 2^24-cell limit) is
// refused from its counts: no reader asks the host for its value or
// allocates for it.
class DeclaredRange : public HostObject {
 public:
  // Only Rows and Columns are answered. For each, a real n x 1 or 1 x n range is built on a new
  // sheet and its member is returned, so the counts arrive as a host gives them. Every other
  // member throws, and a request for Value is also counted in valueReads.
  DeclaredRange(std::int32_t rows, std::int32_t cols) : rows_(rows), cols_(cols) {}
  HostValue Get(std::string_view name, std::span<const HostValue>) override {
    if (name == member::kRows || name == member::kColumns) {
      const auto sheet = Worksheet::Create();
      const std::int32_t n = name == member::kRows ? rows_ : cols_;
      return GetMember(sheet->Range(1, 1, name == member::kRows ? n : 1, name == member::kRows ? 1 : n), name);
    }
    if (name == member::kValue) ++valueReads;
    throw HostError("no such member here");
  }
  void Put(std::string_view, const HostValue&) override { throw HostError("read-only"); }
  int valueReads = 0;

 private:
  std::int32_t rows_, cols_;
};

TEST_F(HostConversions, RangesDeclaringTooManyCellsAreRefusedBeforeTheirValue) {
  // The cases declare 2.1e9, 2^25 and 2^25 cells, each past 2^24.
  for (const auto& [rows, cols] : {std::pair{70000, 30000}, std::pair{1 << 24, 2}, std::pair{2, 1 << 24}}) {
    SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
    const auto range = std::make_shared<DeclaredRange>(rows, cols);
    const HostValue v = HostValue::Object(range);
    std::int32_t r = 0, c = 0;
    Matrix m;
    Vector x;
    StringVector t;
    HostValue out;
    EXPECT_FALSE(RangeToMatrix(v, m, r, c));
    EXPECT_FALSE(RangeToMatrix0(v, m, r, c));
    EXPECT_FALSE(RangeToVector(v, x, r, c));
    EXPECT_FALSE(RangeToVector0(v, x, r, c));
    EXPECT_FALSE(RangeToTexts(v, t, r, c));
    EXPECT_FALSE(RangeToStrings(v, t, r, c));
    EXPECT_FALSE(RangeToHostValueArray(v, out, r, c));
    // BlockValue throws HostError where the readers return false. valueReads staying 0 shows that
    // each reader refused from the counts alone.
    EXPECT_THROW(BlockValue(v), HostError);
    EXPECT_EQ(range->valueReads, 0);
  }
}

// RavError replaces whatever the result held, here a 2 x 2 array, with the code's message as a
// text. Unknown codes, 0 included, give "Unspecified error".
TEST_F(HostConversions, RavErrorMessages) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {999995, "DLL_DIM_ERROR: Array dimensions incorrect"},
      {999996, "DLL_MEM_ERROR: Memory allocation error"},
      {999997, "DLL_NUM_ERROR: Unspecified numeric error"},
      {999998, "DLL_WORK_ERROR: Too much work for one call"},
      {12, "Unspecified error"},
      {0, "Unspecified error"},
  };
  for (const auto& [code, text] : cases) {
    HostValue r = HostValue::Array(HostArray::HostValues(2, 2));  // replaced
    RavError(r, code);
    EXPECT_EQ(r, T(text));
  }
}

// The result keeps the range's shape. Numbers and texts are copied, while empty, error and boolean
// cells become empty texts.
TEST_F(HostConversions, HideErrorsBlanksEverythingButNumbersAndTexts) {
  const auto sheet = Worksheet::Create();
  sheet->Fill(1, 1, {{D(1.5), T("t"), HostValue(), HostValue::Error(kHostErrorNA), HostValue::Boolean(true)}});
  HostValue r;
  dHideErrors(r, sheet->Range(1, 1, 1, 5));
  HostArray expected = HostArray::HostValues(1, 5);
  expected.Set(1, 1, D(1.5));
  expected.Set(1, 2, T("t"));
  for (int j = 3; j <= 5; ++j) expected.Set(1, j, T(""));
  EXPECT_EQ(r, HostValue::Array(expected));

  // A plain number: an array without cells.
  dHideErrors(r, D(3));
  EXPECT_EQ(r, HostValue::Array(HostArray::HostValues(0, 0)));
  // Data that cannot be converted: the preset.
  dHideErrors(r, T("no range"));
  EXPECT_EQ(r, ErrorResult(kDllMemError));
}

TEST_F(HostConversions, StripSheetNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"=SUM(A1:A3)", "=SUM(A1:A3)"},
      // Only the qualifier goes: the bracket, comma or operator before it stays.
      {"=SUM(Sheet1!A1:A3)", "=SUM(A1:A3)"},
      {"=SUM(Data!A1,Sheet2!B2)", "=SUM(A1,B2)"},
      {"=Sheet1!A1", "=A1"},
      {"Sheet1!A1:B2", "A1:B2"},
      {"=Sheet1!A1+Sheet_2.b!B2*3-[Book1.xls]Sheet1!C3", "=A1+B2*3-C3"},
      {"=SUM(Sheet1!A1:Sheet1!A3)", "=SUM(A1:A3)"},
      // Quoted sheet names, with a doubled quote inside.
      {"='My sheet'!A1", "=A1"},
      {"=SUM('My sheet'!A1:A3,'It''s (1)'!B2)", "=SUM(A1:A3,B2)"},
      {"=Über!A1", "=A1"},
      // Not qualifiers: a "!" inside a formula string or with no name before it.
      {"=IF(Sheet2!A1>0,\"Yes! a,b!\",\"No\")", "=IF(A1>0,\"Yes! a,b!\",\"No\")"},
      {"=f(a,b!c)!d", "=f(a,c)!d"},
      {"!A1", "!A1"},
      {"='unclosed!A1", "='unclosed!A1"},
      {"", ""},
  };
  // In each case the result is a variant array with bounds 0..0 by 0..0, whose one cell holds the
  // stripped formula.
  for (const auto& [text, stripped] : cases) {
    HostValue r;
    dStripSheetNames(r, text);
    ASSERT_TRUE(r.IsArray()) << text;
    EXPECT_EQ(r.AsArray().Bound(1), (ArrayBound{0, 0}));
    EXPECT_EQ(r.AsArray().Bound(2), (ArrayBound{0, 0}));
    EXPECT_EQ(r.AsArray().Get(0, 0), T(stripped)) << text;
  }
  HostValue r;
  // A null pointer is taken as empty text rather than failing.
  dStripSheetNames(r, nullptr);
  EXPECT_EQ(r.AsArray().Get(0, 0), T(""));
}

}  // namespace
}  // namespace quorbit
