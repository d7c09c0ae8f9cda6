/*
 * Exercises TextGrid's sizing, its bounds checks and its tab-separated text form. Cells are
 * addressed as (column, row), and the constructor and Resize take the column count first. Cells
 * outside the grid, and negative sizes, make the grid throw.
 */
#include "platform/text_grid.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextGrid, ResizeKeepsTheCellsThatStayInside) {
  TextGrid g(3, 2);
  g.SetCell(0, 0, "a");
  g.SetCell(2, 1, "corner");
  g.SetCell(1, 1, "b");
  // Shrinking to 2 columns drops column 2, "corner" included, and the two added rows start empty.
  g.Resize(2, 4);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cell(0, 0), "a");
  EXPECT_EQ(g.Cell(1, 1), "b");
  EXPECT_EQ(g.Cell(1, 3), "");
  EXPECT_THROW((void)g.Cell(2, 1), std::out_of_range);
  g.SetColCount(3);
  // Growing back re-creates column 2 with empty cells only.
  EXPECT_EQ(g.Cell(2, 1), "");  // a dropped cell does not come back
}

TEST(TextGrid, BadSizesAndIndicesThrow) {
  TextGrid g;
  EXPECT_THROW(g.SetRowCount(-1), std::invalid_argument);
  // A default grid has no cells, so even (0, 0) is out of range.
  EXPECT_THROW(g.SetCell(0, 0, "x"), std::out_of_range);
  g.Resize(1, 1);
  EXPECT_THROW(g.SetCell(-1, 0, "x"), std::out_of_range);
}

TEST(TextGrid, FileFormRoundTripsAndReadsRaggedLines) {
  TextGrid g(3, 2);
  g.SetCell(0, 0, "x");
  g.SetCell(2, 0, "1.5");
  g.SetCell(1, 1, "y");
  // TabLines puts tabs only between cells; TabText ends every cell, the last one too, with a tab.
  EXPECT_EQ(g.TabLines(), "x\t\t1.5\r\n\ty\t\r\n");
  EXPECT_EQ(g.TabText(), "x\t\t1.5\t\r\n\ty\t\t\r\n");
  TextGrid back;
  back.LoadTabLines(g.TabLines());
  EXPECT_EQ(back.TabLines(), g.TabLines());

  // LF or CR LF, a last line without an end, rows of different lengths.
  back.LoadTabLines("a\tb\nc\r\nd\te\tf");
  // Three lines give three rows, and the longest line gives three columns; shorter rows are padded
  // with empty cells.
  EXPECT_EQ(back.RowCount(), 3);
  EXPECT_EQ(back.ColCount(), 3);
  EXPECT_EQ(back.Cell(0, 1), "c");
  EXPECT_EQ(back.Cell(1, 1), "");
  EXPECT_EQ(back.Cell(2, 2), "f");
  // Empty input leaves no rows.
  back.LoadTabLines("");
  EXPECT_EQ(back.RowCount(), 0);
}

}  // namespace
}  // namespace platform
