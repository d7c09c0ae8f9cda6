// The user's formats: how numbers, dates and times are written for the user
// and how texts are ordered for them. One set is in use for the whole
// process: the host's when it installed one (the Calc extension installs the
// office's), else the program's own (the desktop builds set Qt's), else the
// process environment's locale (LANG, LC_ALL, ...; read without changing the
// process's locale).
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/number_text.h"
#include "platform/progress.h"

namespace platform {

// A day of the proleptic Gregorian calendar. The years follow the usual
// count without a year 0: the year before 1 is -1.
struct CivilDate {
  int year = 1899;
  int month = 12;  // 1..12
  int day = 30;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The day `serialDay` days after 30 December 1899 (negative: before it), the
// spreadsheets' day 0. |serialDay| up to a few million days.
CivilDate DateOfSerialDay(long long serialDay);

class UserFormats {
 public:
  virtual ~UserFormats() = default;
  // The symbols of number texts.
  [[nodiscard]] virtual NumberSymbols Numbers() const = 0;
  // A text as a number (ParseField's rule); ParseNumber with Numbers().
  [[nodiscard]] virtual std::optional<double> ReadNumber(std::string_view text) const;
  // The day `serialDay` (as DateOfSerialDay counts) in the short date format.
  [[nodiscard]] virtual std::string DateText(long long serialDay) const = 0;
  // The time `msecs` (0 .. 86399999) after midnight in the long time format.
  [[nodiscard]] virtual std::string TimeText(int msecs) const = 0;
  // The indices of `texts` (UTF-8) in the user's sort order, texts that sort
  // alike in their given order; how far the sort is goes to `progress` (may
  // be null), from the calling thread.
  [[nodiscard]] virtual std::vector<std::size_t> SortedOrder(const std::vector<std::string>& texts, bool caseSensitive,
                                                             Progress* progress = nullptr) const = 0;
};

// The indices of `texts` ordered by `less` on their keys (`toKey` of each
// text, made once), texts whose keys sort alike in their given order: the
// body of a SortedOrder. A long list is sorted in runs that are then merged
// pair by pair (the same order as one stable sort), `progress` (may be null)
// told after each run and each merging pass.
template <class ToKey, class Less>
std::vector<std::size_t> StableOrderByKeys(const std::vector<std::string>& texts, ToKey toKey, Less less,
                                           Progress* progress = nullptr) {
  std::vector<std::decay_t<std::invoke_result_t<ToKey&, const std::string&>>> keys;
  keys.reserve(texts.size());
  for (const std::string& text : texts) keys.push_back(toKey(text));
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto before = [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); };
  const std::size_t n = order.size();
  const std::size_t run = std::max<std::size_t>(n / 32, 4096);
  std::size_t passes = 0;
  for (std::size_t width = run; width < n; width *= 2) ++passes;
  const long long steps = static_cast<long long>((n + run - 1) / run + passes);
  long long done = 0;
  const auto tell = [&] {
    if (progress) progress->Report(++done, steps, {});
  };
  for (std::size_t first = 0; first < n; first += run) {
    std::stable_sort(order.begin() + first, order.begin() + std::min(n, first + run), before);
    tell();
  }
  for (std::size_t width = run; width < n; width *= 2) {
    for (std::size_t first = 0; first + width < n; first += 2 * width)
      std::inplace_merge(order.begin() + first, order.begin() + first + width,
                         order.begin() + std::min(n, first + 2 * width), before);
    tell();
  }
  return order;
}

// The formats in use.
const UserFormats& UserFormatsInUse();

// The host's formats; nullptr takes them away. The caller keeps them alive
// while they are in use (like the host's other services). Safe to call from
// any thread, as is SetProgramUserFormats.
void InstallUserFormats(const UserFormats* formats);

// The program's own formats, in use while no host installed any; nullptr:
// the environment's locale.
void SetProgramUserFormats(const UserFormats* formats);

// The formats of a POSIX locale (newlocale; "" is the environment's), or of
// the C locale when the name is not an installed locale. Numbers: the
// locale's decimal separator, ASCII signs. Dates: the locale's date format
// with four-digit years; times: its time format. Texts: the locale's
// collation, the case ignored through its lower-case mapping.
std::unique_ptr<const UserFormats> PosixUserFormats(const std::string& localeName);

}  // namespace platform
