// The clipboard export of result arrays.
#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <string>

#include "platform/number_text.h"
#include "platform/ui/clipboard.h"
#include "quorbit/host_conversions.h"
#include "quorbit/host_value_builders.h"
#include "quorbit/services.h"

namespace quorbit {
namespace {

class FailingClipboard : public platform::ui::Clipboard {
 public:
  void SetText(std::string_view) override { throw platform::ui::ClipboardError("Cannot open clipboard"); }
  std::string Text() override { return {}; }
};

class CopyToClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Services().clipboard = &board_;
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    Services().clipboard = nullptr;
  }
  platform::ui::MemoryClipboard board_;
};

using testing_support::Zeros;

TEST_F(CopyToClipboard, RowsOfTabEndedCellsEndedByCrLf) {
  HostValue one = Zeros(1, 1);
  one.AsArray().Set(1, 1, HostValue::Double(0.25));
  CopyMatrixToClipboard(one);
  EXPECT_EQ(board_.Text(), "0.25\t\r\n");
  // Rows without columns: each row's end alone.
  CopyMatrixToClipboard(Zeros(2, 0));
  EXPECT_EQ(board_.Text(), "\r\n\r\n");

  // Texts as they are, empty cells as nothing, numbers in the general format;
  // the second copy replaces the first.
  HostValue mixed = HostValue::Array(HostArray::HostValues(2, 3));
  mixed.AsArray().Set(1, 1, HostValue::Text("Site"));
  mixed.AsArray().Set(1, 3, HostValue::Double(1E-5));
  mixed.AsArray().Set(2, 1, HostValue::Double(5));
  mixed.AsArray().Set(2, 2, HostValue::Integer(-3));
  mixed.AsArray().Set(2, 3, HostValue::Double(1.0 / 3));
  CopyMatrixToClipboard(mixed);
  EXPECT_EQ(board_.Text(), "Site\t\t1E-05\t\r\n5\t-3\t0.333333333333333\t\r\n");
}

TEST_F(CopyToClipboard, NumbersTakeTheUsersDecimalSeparator) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  HostValue a = Zeros(2, 1);
  a.AsArray().Set(1, 1, HostValue::Double(1.5));
  a.AsArray().Set(2, 1, HostValue::Double(-1234.125));
  CopyMatrixToClipboard(a);
  EXPECT_EQ(board_.Text(), "1,5\t\r\n-1234,125\t\r\n");
}

// A large array's text is written in blocks of rows on several threads: the
// blocks join in order, each number as it would be written alone. The rows of
// a lower triangle differ much in work, as a distance matrix's do.
TEST_F(CopyToClipboard, LargeArraysKeepTheirRowsInOrder) {
  constexpr std::int32_t kRows = 700, kCols = 600;
  HostValue a = Zeros(kRows, kCols);
  for (std::int32_t i = 1; i <= kRows; ++i)
    for (std::int32_t j = 1; j <= std::min(i, kCols); ++j)
      a.AsArray().SetDouble(i, j, (i * 7919 + j * 104729) % 100003 / (j % 3 == 0 ? 7.0 : -1e5));
  const auto textOf = [](const HostValue& array) {
    const platform::StandardNumberWriter numbers;
    std::string text;
    for (std::int32_t i = 1; i <= kRows; ++i) {
      for (std::int32_t j = 1; j <= kCols; ++j) text += numbers.Text(array.AsArray().Get(i, j).AsDouble()) + '\t';
      text += "\r\n";
    }
    return text;
  };
  CopyMatrixToClipboard(a);
  EXPECT_EQ(board_.Text(), textOf(a));
  // Again, into the storage the first copy left.
  a.AsArray().SetDouble(kRows, kCols, 0.5);
  CopyMatrixToClipboard(a);
  EXPECT_EQ(board_.Text(), textOf(a));
}

// The first row is read as the grid reads its labels: a cell there without a
// text leaves it and the rest of that row empty.
TEST_F(CopyToClipboard, FirstRowCellWithoutATextEndsThatRow) {
  HostValue a = HostValue::Array(HostArray::HostValues(2, 3));
  a.AsArray().Set(1, 1, HostValue::Text("Site"));
  a.AsArray().Set(1, 2, HostValue::Error(2007));
  a.AsArray().Set(1, 3, HostValue::Double(2));
  a.AsArray().Set(2, 1, HostValue::Double(0.5));
  CopyMatrixToClipboard(a);
  EXPECT_EQ(board_.Text(), "Site\t\t\t\r\n0.5\t\t\t\r\n");
}

TEST_F(CopyToClipboard, FailuresPassToTheCaller) {
  board_.SetText("kept");
  EXPECT_THROW(CopyMatrixToClipboard(HostValue::Double(1)), HostError);
  HostValue withError = HostValue::Array(HostArray::HostValues(2, 2));
  withError.AsArray().Set(2, 2, HostValue::Error(2007));
  EXPECT_THROW(CopyMatrixToClipboard(withError), HostError);
  EXPECT_EQ(board_.Text(), "kept");

  FailingClipboard failing;
  Services().clipboard = &failing;
  EXPECT_THROW(CopyMatrixToClipboard(Zeros(1, 1)), platform::ui::ClipboardError);
}

}  // namespace
}  // namespace quorbit
