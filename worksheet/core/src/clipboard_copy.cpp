// The clipboard export of result arrays.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/number_text.h"
#include "platform/processors.h"
#include "quorbit/clipboard_copy.h"
#include "quorbit/host_conversions.h"
#include "quorbit/services.h"

namespace quorbit {

namespace {

// "-1.23456789012345E-308" and a locale's longer symbols.
constexpr std::size_t kLongestNumberText = 32;

// A cell's text as HostValueToGrid writes it: a double in the general format
// with the user's decimal separator, any other cell as its text.
void AppendCellText(std::string& text, const HostValue& cell, const platform::StandardNumberWriter& numbers) {
  if (cell.Type() == kVarDouble) {
    numbers.Append(text, cell.AsDouble());
  } else {
    text += HostValueToText(cell);
  }
}

// Room for the longest number text in every cell of `rows` rows of doubles
// (a reservation that is not written costs no memory).
std::size_t RoomForDoubleRows(std::int32_t rows, std::int32_t cols) {
  if (rows <= 0 || cols <= 0) return 0;
  return static_cast<std::size_t>(rows) * (static_cast<std::size_t>(cols) * (kLongestNumberText + 1) + 2);
}

// Rows first..last of a double array's text.
void AppendDoubleRows(std::string& text, const HostArray& a, std::int32_t first, std::int32_t last,
                      const platform::StandardNumberWriter& numbers) {
  for (std::int32_t i = first; i <= last; ++i) {
    for (const double v : a.DoubleRow(i)) {
      numbers.Append(text, v);
      text += '\t';
    }
    text += "\r\n";
  }
}

// A double array's text. Formatting the numbers is nearly all the work of a
// large copy, so it is shared out among the processors: the rows form blocks
// (several for each processor, since rows can differ much in work: a distance
// matrix holds zeros above its diagonal), each thread writes the next block
// not yet taken into a text of its own, and the texts are joined in order.
void AppendDoubleArray(std::string& text, const HostArray& a, std::int32_t rows, std::int32_t cols,
                       const platform::StandardNumberWriter& numbers) {
  constexpr std::int64_t kCellsPerBlock = std::int64_t{1} << 14;
  const std::int64_t cells = std::int64_t{rows} * cols;
  const auto processors = static_cast<std::int64_t>(std::min(platform::UsableProcessors(), 64U));
  const auto blocks =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(8 * processors, cells / kCellsPerBlock), 1, rows));
  if (processors == 1 || blocks == 1) {
    AppendDoubleRows(text, a, 1, rows, numbers);
    return;
  }
  const auto firstRow = [&](std::int32_t block) {
    return static_cast<std::int32_t>(std::int64_t{rows} * block / blocks) + 1;
  };
  // The blocks' texts are kept from one copy to the next, as the whole
  // text's storage is, so that a repeated large copy writes into memory the
  // process already has.
  static std::vector<std::string> texts;
  texts.resize(static_cast<std::size_t>(blocks));
  for (std::string& t : texts) t.clear();
  std::vector<std::exception_ptr> failures(texts.size());
  std::atomic<std::int32_t> next{0};
  const auto writeBlocks = [&] {
    for (std::int32_t block = next++; block < blocks; block = next++) {
      const auto k = static_cast<std::size_t>(block);
      try {
        // Written in a string of the thread's own (texts' neighbouring
        // strings share cache lines), with the block's kept storage.
        std::string own;
        own.swap(texts[k]);
        const std::int32_t first = firstRow(block), last = firstRow(block + 1) - 1;
        own.reserve(RoomForDoubleRows(last - first + 1, cols));
        AppendDoubleRows(own, a, first, last, numbers);
        own.swap(texts[k]);
      } catch (...) {
        failures[k] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  const auto threads = static_cast<std::size_t>(std::min<std::int64_t>(processors, blocks));
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(writeBlocks);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: those running take every block
    }
  }
  writeBlocks();
  for (std::thread& helper : helpers) helper.join();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (failures[k]) std::rethrow_exception(failures[k]);
    text += texts[k];
  }
}

}  // namespace

// The text is written in one pass, in the layout of the grid that
// HostValueToGrid fills (whole-matrix mode) and TextGrid::TabText copies: a
// first-row cell without a text ends that row's texts (the rest of the row
// stays empty, as the grid's label row does); in later rows it fails the copy.
void CopyMatrixToClipboard(const HostValue& array) {
  // One copy at a time: the kept storage and the clipboard are the process's.
  static std::mutex copying;
  const std::lock_guard lock(copying);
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
  if (a.ElementType() == kVarDouble) {
    text.reserve(RoomForDoubleRows(rows, cols));
    AppendDoubleArray(text, a, rows, cols, numbers);
    LibraryClipboard().ExchangeText(text);
    return;
  }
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
  LibraryClipboard().ExchangeText(text);
}

}  // namespace quorbit
