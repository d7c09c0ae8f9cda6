// The Mantel-test window's handlers and the exports that open it, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QLocale>

#include "platform/testing/scratch_folder.h"
#include "platform/ui/recording_ui.h"
#include "quorbit/generators.h"
#include "quorbit/grid_conversions.h"
#include "quorbit/library_state.h"
#include "quorbit/mantel_form.h"
#include "quorbit/mantel_statistics.h"
#include "quorbit/services.h"
#include "quorbit/workbook.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

// Each test gets a loaded library with seed 5, so permutation runs repeat, and an English (US)
// locale, so numbers format with a dot. A recording UI and a memory clipboard capture the dialogs,
// messages and copies. TearDown undoes all of it.
class MantelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QuorbitLoad();
    dSetSeed(5);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Services().ui = &ui_;
    Services().clipboard = &board_;
  }
  void TearDown() override {
    // Tests install view hooks that capture their own locals, so the hook is cleared before those
    // locals are gone.
    SetMantelWindowView(nullptr);
    Services().ui = nullptr;
    Services().clipboard = nullptr;
    QLocale::setDefault(QLocale::c());
    QuorbitUnload();
  }
  // The file is written in binary mode so the "\r\n" endings of kMatrix1 reach the loader
  // unchanged; the full path is returned for the form to load.
  std::string Write(const char* name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  platform::ui::testing::RecordingUi ui_;
  platform::ui::MemoryClipboard board_;
  platform::testing::ScratchFolder scratch_{"mantel-window"};
  // The reference binds to the scratch folder's path, which works because scratch_ is declared,
  // and so constructed, before it.
  const fs::path& folder_ = scratch_.Path();
};

// Labelled matrices of four objects; the lower triangles 3 5 4 8 6 7 and
// 1 4 2 6 5 9 correlate at 0.872 (numpy's corrcoef).
const char* const kMatrix1 = "\tA\tB\tC\tD\r\nA\t0\r\nB\t3\t0\r\nC\t5\t4\t0\r\nD\t8\t6\t7\t0\r\n";
// This matrix uses "\n" where kMatrix1 uses "\r\n", so both line endings go through the loader.
const char* KMatrix2 = "\tA\tB\tC\tD\nA\t0\nB\t1\t0\nC\t4\t2\t0\nD\t6\t5\t9\t0\n";

TEST_F(MantelWindow, FilesToStatisticToTestToClipboardAndFile) {
  MantelTestForm form;
  form.LoadMatrix1(Write("matrix1.txt", kMatrix1));
  form.LoadMatrix2(Write("matrix2.txt", KMatrix2));
  EXPECT_EQ(form.matrix1File, (folder_ / "matrix1.txt").string());
  form.ComputeStatistic();
  EXPECT_TRUE(form.statisticVisible);
  EXPECT_EQ(form.statisticText, "Correlation is    0.872");
  form.SumProductsToggled(true);
  EXPECT_EQ(form.statisticButtonCaption, "1. S&um products");
  form.ComputeStatistic();
  // 172 = 3·1 + 5·4 + 4·2 + 8·6 + 6·5 + 7·9, pairing the two lower triangles cell by cell.
  EXPECT_EQ(form.statisticText, "Sum of products is  172.000");
  form.SumProductsToggled(false);
  EXPECT_EQ(form.statisticButtonCaption, "1. C&orrelation");

  form.iterationsText = "twelve";  // not an integer: 999
  form.RunTest();
  EXPECT_EQ(form.mantelIterations, 999);
  // The grid holds 1000 rows: the observed statistic plus each of the 999 permuted ones.
  EXPECT_EQ(form.statisticsGrid.RowCount(), 1000);  // the observed and every permuted statistic
  EXPECT_EQ(form.statisticsGrid.Cell(0, 0).rfind("0.87201667466569", 0), 0u);  // the observed one first
  // Beside the statistics, the P value of the 999 permutations: the cell's.
  int atLeast = 0;
  // Counts the permuted correlations at least the observed one; the 1e-9 slack absorbs the
  // rounding of the grid's text to 14 digits.
  for (int i = 1; i < 1000; ++i) atLeast += std::stod(form.statisticsGrid.Cell(0, i)) >= 0.87201667466569 - 1e-9;
  HostValue a, b, cell;
  ASSERT_EQ(GridToHostValue(form.matrix1Grid, a), 0);
  ASSERT_EQ(GridToHostValue(form.matrix2Grid, b), 0);
  // The worksheet function on the same grids must give the same P as the window, which is (count +
  // 1) / 1000.
  dMantel(cell, a, b, 999, 0, 0);
  EXPECT_EQ(cell, HostValue::Double((atLeast + 1) / 1000.0));
  char expected[64];
  // %.4g keeps four significant digits; with no permutation reaching r, P prints as 0.001.
  std::snprintf(expected, sizeof expected, "P = %.4g (999 permutations)", (atLeast + 1) / 1000.0);
  EXPECT_EQ(form.pValueText, expected);
  EXPECT_EQ(ui_.waitCursorDepth, 0);
  // The wait cursor is shown once for the run, and its depth is back to 0, so each show was
  // matched by a restore.
  EXPECT_EQ(ui_.waitCursorShown, 1);

  form.CloseWindow();  // Close copies the results
  EXPECT_TRUE(form.closed);
  EXPECT_TRUE(form.resultsCopied);
  // Closing puts the statistics grid on the clipboard as tab-separated text.
  EXPECT_EQ(board_.Text(), form.statisticsGrid.TabText());

  // The recording UI answers the next save dialog with this path; the request records "Output.txt"
  // as the name the form suggested.
  ui_.ChooseNextSaveFile((folder_ / "Output.txt").string());
  form.SaveResults();
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  EXPECT_EQ(ui_.saveRequests[0].initialName, "Output.txt");
  std::ifstream in(folder_ / "Output.txt", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, form.statisticsGrid.TabLines());
  EXPECT_EQ(ui_.MessageTexts().back(), "Results saved to file " + (folder_ / "Output.txt").string());
}

TEST_F(MantelWindow, BrowseAndLoadFailures) {
  MantelTestForm form;
  ui_.ChooseNextOpenFile(Write("m.txt", kMatrix1));
  // The queued open answer loads kMatrix1 into the second grid, so its B/A cell (column 1, row 2)
  // reads 3.
  form.BrowseMatrix2();
  ASSERT_EQ(ui_.openRequests.size(), 1u);
  EXPECT_EQ(ui_.openRequests[0].initialName, "matrix2.txt");
  EXPECT_EQ(form.matrix2Grid.Cell(1, 2), "3");
  form.BrowseMatrix1();  // cancelled: nothing loaded
  EXPECT_EQ(form.matrix1File, "filename1");
  // A file that cannot be read leaves the file name at its initial "filename1" and raises one
  // message with the library's error prefix.
  form.LoadMatrix1((folder_ / "missing.txt").string());
  EXPECT_EQ(form.matrix1File, "filename1");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text.rfind("Error in Quorbit.DLL: ", 0), 0u);

  // A matrix with a missing distance (R writes NA) gives no test, and says why.
  form.LoadMatrix1(Write("na.txt", "\tA\tB\tC\tD\nA\t0\nB\tNA\t0\nC\t5\t4\t0\nD\t8\t6\t7\t0\n"));
  // With NA at B/A, the run leaves the P text empty and a second message explains that a cell is
  // not a number.
  form.RunTest();
  EXPECT_EQ(form.pValueText, "");
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_NE(ui_.messages[1].text.find("not a number"), std::string::npos) << ui_.messages[1].text;
}

TEST_F(MantelWindow, ExportsOpenTheWindowAndTellWhetherResultsWereCopied) {
  int shown = 0;
  // The hook replaces showing the window and runs synchronously. It closes only when files were
  // loaded, so dGetDistance, which loads none, leaves the window open.
  SetMantelWindowView([&](MantelTestForm& form) {
    ++shown;
    if (form.matrix1File != "filename1") form.CloseWindow();  // the user closes after a run
  });
  EXPECT_EQ(dGetDistance(), -1.0);
  EXPECT_EQ(dMantelTest(Write("a.txt", kMatrix1).c_str(), Write("b.txt", KMatrix2).c_str()), -1);

  // From ranges: only the cells below the diagonal reach the grids.
  auto sheet = Worksheet::Create();
  // The 99 above the diagonal must not reach the grid; only the lower triangle is copied, so
  // column 2, row 1 stays empty.
  sheet->Fill(1, 1,
              {{HostValue::Text(""), HostValue::Text("A"), HostValue::Text("B")},
               {HostValue::Text("A"), HostValue::Double(0), HostValue::Double(99)},
               {HostValue::Text("B"), HostValue::Double(2.5), HostValue::Double(0)}});
  SetMantelWindowView([&](MantelTestForm& form) {
    ++shown;
    EXPECT_EQ(form.matrix1Grid.Cell(0, 2), "B");
    EXPECT_EQ(form.matrix1Grid.Cell(1, 2), "2.5");
    EXPECT_EQ(form.matrix1Grid.Cell(2, 1), "");
  });
  EXPECT_EQ(dMantelFromRange(sheet->Range(1, 1, 3, 3), sheet->Range(1, 1, 3, 3)), 0);
  // Three openings: dGetDistance, dMantelTest and this range call.
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(ui_.messages.empty());

  // A bare matrix keeps every site: labels 1..n are added, the first site too.
  sheet->Fill(5, 1,
              {{HostValue::Double(0), HostValue::Double(9), HostValue::Double(9)},
               {HostValue::Double(4), HostValue::Double(0), HostValue::Double(9)},
               {HostValue::Double(7), HostValue::Double(5), HostValue::Double(0)}});
  SetMantelWindowView([&](MantelTestForm& form) {
    ++shown;
    EXPECT_EQ(form.matrix1Grid.RowCount(), 4);
    EXPECT_EQ(form.matrix1Grid.Cell(0, 1), "1");
    EXPECT_EQ(form.matrix1Grid.Cell(1, 2), "4");
    EXPECT_EQ(form.matrix1Grid.Cell(2, 3), "5");
    EXPECT_NEAR(form.ShowCorrelation(), 1.0, 1e-15);  // the same three distances on both sides
  });
  EXPECT_EQ(dMantelFromRange(sheet->Range(5, 1, 7, 3), sheet->Range(5, 1, 7, 3)), 0);
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(ui_.messages.empty());
  // A first column of labels and numbers is refused with a message.
  sheet->Fill(9, 1, {{HostValue::Text("")}, {HostValue::Text("A")}, {HostValue::Double(3)}});
  // The first column mixes a label with a number, so the window is not opened, the counter stays
  // at 4, and one message asks for labels on every site or none.
  EXPECT_EQ(dMantelFromRange(sheet->Range(9, 1, 11, 3), sheet->Range(9, 1, 11, 3)), 0);
  EXPECT_EQ(shown, 4);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("label every site, or none"), std::string::npos);
  ui_.messages.clear();

  // Not a range: the message, and 0.
  EXPECT_EQ(dMantelFromRange(HostValue::Double(1), HostValue::Double(2)), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text.rfind("Error in Quorbit.DLL: ", 0), 0u);
}

}  // namespace
}  // namespace quorbit
