/*
 * Checks that text with tabs and CRLF line ends reaches the application's clipboard unchanged and
 * reads back the same.
 */
#include "platform/ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(QtClipboard, TextReachesTheApplicationsClipboard) {
  QtClipboard board;
  board.SetText("1\t2\t\r\nx\t\t\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1\t2\t\r\nx\t\t\r\n");
  EXPECT_EQ(board.Text(), "1\t2\t\r\nx\t\t\r\n");
}
