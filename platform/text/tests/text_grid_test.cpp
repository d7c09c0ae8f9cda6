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
  g.Resize(2, 4);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cell(0, 0), "a");
  EXPECT_EQ(g.Cell(1, 1), "b");
  EXPECT_EQ(g.Cell(1, 3), "");
  EXPECT_THROW((void)g.Cell(2, 1), std::out_of_range);
  g.SetColCount(3);
  EXPECT_EQ(g.Cell(2, 1), "");  // a dropped cell does not come back
}

TEST(TextGrid, BadSizesAndIndicesThrow) {
  TextGrid g;
  EXPECT_THROW(g.SetRowCount(-1), std::invalid_argument);
  EXPECT_THROW(g.SetCell(0, 0, "x"), std::out_of_range);
  g.Resize(1, 1);
  EXPECT_THROW(g.SetCell(-1, 0, "x"), std::out_of_range);
}

}  // namespace
}  // namespace platform
