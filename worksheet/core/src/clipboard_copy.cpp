// The clipboard export of result arrays.
#include "platform/number_text.h"
#include "quorbit/host_conversions.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

// "-1.23456789012345E-308" and a locale's longer symbols.
constexpr std::size_t kLongestNumberText = 32;

// A cell's text as VariantToGrid writes it: a double in the general format
// with the user's decimal separator, any other cell as its text.
void AppendCellText(std::string& text, const HostValue& cell, const platform::StandardNumberWriter& numbers) {
  if (cell.Type() == varDouble) {
    numbers.Append(text, cell.AsDouble());
  } else {
    text += VariantToText(cell);
  }
}

}  // namespace

// The text is written in one pass, in the layout of the grid that
// VariantToGrid fills (whole-matrix mode) and TextGrid::TabText copies: a
// first-row cell without a text ends that row's texts (the rest of the row
// stays empty, as the grid's label row does); in later rows it fails the copy.
void CopyMatrixToClipboard(const HostValue& array) {
  const std::int32_t rows = UpperBoundOf(array, 1);
  const std::int32_t cols = UpperBoundOf(array, 2);
  const HostArray& a = array.AsArray();
  const platform::StandardNumberWriter numbers;
  // The text is built in storage kept from one copy to the next, which the
  // clipboard exchanges for its previous text's: a large copy repeated (the
  // host recalculating) then writes into memory the process already has.
  static std::string storage;
  std::string& text = storage;
  text.clear();
  // Room for the longest number text in every cell of a double array (a
  // reservation that is not written costs no memory); texts can be longer.
  if (rows > 0 && cols > 0 && a.ElementType() == varDouble)
    text.reserve(static_cast<std::size_t>(rows) * (static_cast<std::size_t>(cols) * (kLongestNumberText + 1) + 2));
  for (std::int32_t i = 1; i <= rows; ++i) {
    bool labelsFailed = false;
    for (std::int32_t j = 1; j <= cols; ++j) {
      if (i == 1 && !labelsFailed) {
        const std::size_t mark = text.size();
        try {
          AppendCellText(text, a.Get(i, j), numbers);
        } catch (...) {
          text.resize(mark);
          labelsFailed = true;
        }
      } else if (i > 1) {
        AppendCellText(text, a.Get(i, j), numbers);
      }
      text += '\t';
    }
    text += "\r\n";
  }
  LibraryClipboard().exchange_text(text);
}

}  // namespace quorbit
