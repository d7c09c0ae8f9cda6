// The Mantel-test window: two distance matrices in grids (loaded from
// TAB-separated files or written from the host's ranges), the matrix
// correlation or sum of products, the permutation test, and its sorted
// statistics, which the user copies or saves. This class holds the window's
// state and handlers without any widget; a view shows it modally
// (SetMantelWindowView; the window build installs the Qt one). Messages,
// dialogs, the wait cursor and help go through the library's UI services.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/text_grid.h"
#include "quorbit/host_conversions.h"

namespace quorbit {

class MantelTestForm {
 public:
  static constexpr const char* kCaption = "Mantel test on distance matrices - QUORBIT.DLL";
  static constexpr const char* kCorrelationCaption = "1. C&orrelation";
  static constexpr const char* kSumProductsCaption = "1. S&um products";
  // The text above the grids, line by line.
  static constexpr const char* kMemo =
      "This routine computes the Mantel test on distance matrices. It is quite fast and\n"
      "can handle large matrices. If you have invoked this routine from Excel you \n"
      "should see the distance matrices from your worksheet in the boxes below. If you \n"
      "called the routine from another language, you should load the files containing\n"
      "the distance matrices using the edit boxes provided. To run the test, press the\n"
      "buttons in the sequence shown.";

  MantelTestForm();

  // Controls the handlers read and write.
  std::string matrix1File = "filename1";
  std::string matrix2File = "filename2";
  std::string iterationsText = "999";
  std::string statisticText;
  bool statisticVisible = false;
  // After a test: "P = 0.001 (999 permutations)", the share of the test's
  // permuted statistics at least the observed one, counting the observed
  // arrangement: (at least + 1) / (permutations + 1).
  std::string pValueText;
  std::string statisticButtonCaption = kCorrelationCaption;
  bool sumProductsChecked = false;
  platform::TextGrid matrix1Grid;     // matrix 1, labels in row and column 0
  platform::TextGrid matrix2Grid;     // matrix 2
  platform::TextGrid statisticsGrid;  // the statistics: one column, 1000 rows
  bool closed = false;

  std::int32_t mantelIterations = 0;
  bool resultsCopied = false;
  bool useSumProducts = false;

  void SetIterations(std::int32_t value) { mantelIterations = value; }
  void SetUseSumProducts(bool value) { useSumProducts = value; }
  // Loads the grid from a TAB-separated file and shows the name; a failure
  // shows "Error in Quorbit.DLL: " and its message.
  void LoadMatrix1(const std::string& fileName);
  void LoadMatrix2(const std::string& fileName);
  // The statistic of the two grids, shown in StatisticText ("Correlation is
  // %8.3f", "Sum of products is %8.3f"); 0 when a grid does not convert.
  double ShowCorrelation();
  double ShowSumProducts();
  // The test over the two grids with the iterations typed (999 when the
  // text is not an integer); true when it gave its column of statistics.
  bool RunMantel(HostValue& statistics, std::int32_t& iterations);

  // Handlers.
  void ComputeStatistic();  // 1. Correlation / Sum products
  void RunTest();           // 2. Compute test
  void CopyResults();       // 3a. Copy results
  void CloseWindow();       // Close (copies the results first)
  void BrowseMatrix1();     // ... for matrix 1
  void BrowseMatrix2();     // ... for matrix 2
  void SaveResults();       // 3b. Save to file
  void SumProductsToggled(bool checked);
  void ShowHelp();  // Help

 private:
  void LoadMatrix(platform::TextGrid& grid, std::string& edit, const std::string& fileName);
  void Browse(const char* initialName, bool first);
  bool BothGrids(HostValue& a, HostValue& b) const;
  double ShowStatistic(const char* label, double (*statistic)(const HostValue&, const HostValue&, std::int16_t));
};

// Shows the window modally and returns when it is closed. Without a view
// (headless) it returns at once.
void ShowMantelWindow(MantelTestForm& form);
void SetMantelWindowView(std::function<void(MantelTestForm&)> view);

// The window, empty; -1 once it is closed.
QUORBIT_EXPORT double dGetDistance();
// The window over the cells below the diagonals of two ranges; -1 when the
// user copied the results, else 0.
QUORBIT_EXPORT std::int32_t dMantelFromRange(const HostValue& range1, const HostValue& range2);
// The window over two matrix files; -1 when the user copied the results,
// else 0.
QUORBIT_EXPORT std::int32_t dMantelTest(const char* file1, const char* file2);

}  // namespace quorbit
