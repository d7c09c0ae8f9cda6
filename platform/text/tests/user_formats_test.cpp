// The user's formats without Qt: the calendar of date serials, the number
// rule with given symbols, the POSIX locale's formats and the installed set.
#include "platform/user_formats.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Expected dates: serial_dates.py beside this file (Python's datetime).
TEST(DateOfSerialDay, MatchesThePythonCalendar) {
  // A serial day number and the civil date expected for it.
  struct Case {
    long long serial;
    CivilDate date;
  };
  // Serial 0 is 1899-12-30, so 60 is 1900-02-28 and 61 is 1900-03-01, with no 29 February 1900.
  // Negative serials count back to 1 January of year 1 at -693593.
  const Case cases[] = {
      {0, {1899, 12, 30}},    {1, {1899, 12, 31}},       {2, {1900, 1, 1}},       {59, {1900, 2, 27}},
      {60, {1900, 2, 28}},    {61, {1900, 3, 1}},        {36525, {1999, 12, 31}}, {45000, {2023, 3, 15}},
      {45351, {2024, 2, 29}}, {109574, {2199, 12, 31}},  {-1, {1899, 12, 29}},    {-36522, {1800, 1, 1}},
      {-693593, {1, 1, 1}},   {2958465, {9999, 12, 31}},
  };
  for (const auto& c : cases) EXPECT_EQ(DateOfSerialDay(c.serial), c.date) << c.serial;
}

// Gregorian leap rule on a count with no year 0: year -1 is taken as 0 and so is a leap year, year
// -5 as -4.
bool IsLeap(int year) {
  const int astronomical = year < 0 ? year + 1 : year;  // no year 0
  return (astronomical % 4 == 0 && astronomical % 100 != 0) || astronomical % 400 == 0;
}

// `month` runs 1 to 12; only February depends on the year.
int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Day by day through the whole range a date serial may take (|serial| up to
// 3E6, beyond year 9999 and before year 1, where the year before 1 is -1).
TEST(DateOfSerialDay, StepsOneCalendarDayAtATimeOverTheWholeRange) {
  // Both dates start at serial 0's date and are stepped by hand one day per turn, so
  // DateOfSerialDay(n) and DateOfSerialDay(-n) are checked against a calendar kept apart from it.
  CivilDate forward = DateOfSerialDay(0), backward = forward;
  for (long long n = 1; n <= 3000000; ++n) {
    if (++forward.day > DaysIn(forward.year, forward.month)) {
      forward.day = 1;
      if (++forward.month > 12) {
        forward.month = 1;
        // The year after -1 is 1.
        forward.year = forward.year == -1 ? 1 : forward.year + 1;
      }
    }
    if (--backward.day < 1) {
      if (--backward.month < 1) {
        backward.month = 12;
        // The year before 1 is -1.
        backward.year = backward.year == 1 ? -1 : backward.year - 1;
      }
      // The day is set after the month changes, so it takes the new month's length.
      backward.day = DaysIn(backward.year, backward.month);
    }
    ASSERT_EQ(DateOfSerialDay(n), forward) << n;
    ASSERT_EQ(DateOfSerialDay(-n), backward) << -n;
  }
  // One day before 1 January of year 1 is 31 December of year -1.
  EXPECT_EQ(DateOfSerialDay(-693594), (CivilDate{-1, 12, 31}));
}

// The rule as Qt's strict reading applies it (checked against QLocale::toDouble
// with group separators rejected, for the C and German locales).
TEST(ParseNumber, SymbolsSignsExponentsAndBlanks) {
  // The default symbols read "." as the decimal point. `german` gives the decimal point, minus and
  // plus in that order, and `swedish` uses U+2212 as its minus.
  const NumberSymbols english;
  const NumberSymbols german{",", "-", "+"};
  const NumberSymbols swedish{",", "\u2212", "+"};
  struct Case {
    const char* text;
    const NumberSymbols* symbols;
    std::optional<double> expected;
  };
  // Accepted are blanks around the number, either minus, digits missing on one side of the point,
  // and signed exponents. Rejected are grouping, the other decimal point, lone signs or points,
  // hex, inf, nan and values outside the double range.
  const Case cases[] = {
      {"0.95", &english, 0.95},
      {" \t12\n", &english, 12},
      {"\u00a01,5\u00a0", &german, 1.5},  // no-break spaces around
      {"-3", &english, -3},
      {"\u22123", &english, -3},  // the typographic minus everywhere
      {"+3", &german, 3},
      {".5", &english, 0.5},
      {"+.5", &english, 0.5},
      {"5.", &english, 5},
      {"5,", &german, 5},
      {"00012", &english, 12},
      {"1e3", &english, 1000},
      {"1E0005", &english, 1e5},
      {"1,5e3", &german, 1500},
      {"\u22121,5E\u22122", &swedish, -0.015},
      {"-1,5E-2", &swedish, -0.015},
      {"1e-310", &english, 1e-310},  // subnormal: kept
      {"0,95", &german, 0.95},
      {"0.95", &german, std::nullopt},    // the other separator
      {"1,500", &english, std::nullopt},  // grouped
      {"1.500", &german, std::nullopt},
      {"1 000", &english, std::nullopt},
      {"1.2.3", &english, std::nullopt},
      {"", &english, std::nullopt},
      {"   ", &english, std::nullopt},
      {"-", &english, std::nullopt},
      {".", &english, std::nullopt},
      {",", &german, std::nullopt},
      {"e5", &english, std::nullopt},
      {"1e", &english, std::nullopt},
      {"1e+", &english, std::nullopt},
      {"--3", &english, std::nullopt},
      {"3-", &english, std::nullopt},
      {"0x10", &english, std::nullopt},
      {"12abc", &english, std::nullopt},
      {"inf", &english, std::nullopt},
      {"nan", &english, std::nullopt},
      {"1e999", &english, std::nullopt},   // beyond the double range
      {"1e-400", &english, std::nullopt},  // below it
      {std::string_view("1\0", 2).data(), &english, 1},
  };
  // `c.text` is a plain C string, so the last row ends at its NUL and reads as "1".
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text, *c.symbols), c.expected) << c.text;
  // With the length kept at 3, the NUL sits inside the text and the number is rejected.
  EXPECT_EQ(ParseNumber(std::string_view("1\0"
                                         "2",
                                         3),
                        english),
            std::nullopt);  // a NUL inside
}

// The tolerance is 1e-14 relative, so v = 0.0 must come back exactly.
TEST(ParseNumber, ReadsBackEveryStandardText) {
  for (const NumberSymbols& symbols :
       {NumberSymbols{}, NumberSymbols{",", "-", "+"}, NumberSymbols{",", "\u2212", "+"}}) {
    for (double v : {0.0, 0.95, -1234.125, 1e-5, -2.5e-7, 6.02e23, -1e15, 1.0 / 3, 1e300}) {
      const std::string text = StandardText(v, symbols);
      const auto back = ParseNumber(text, symbols);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_NEAR(*back, v, std::abs(v) * 1e-14) << text;
    }
  }
}

// An unknown name gets the C locale's formats.
TEST(PosixUserFormats, TheCLocale) {
  for (const char* name : {"C", "no-such-locale"}) {  // an unknown name: the C locale
    const auto formats = PosixUserFormats(name);
    EXPECT_EQ(formats->Numbers().decimalPoint, ".") << name;
    EXPECT_EQ(formats->DateText(45000), "03/15/2023") << name;  // four-digit years
    EXPECT_EQ(formats->DateText(-693594), "12/31/-1") << name;
    // 6:05:07.999 shows as "06:05:07": the milliseconds are dropped, not rounded.
    EXPECT_EQ(formats->TimeText(6 * 3600000 + 5 * 60000 + 7 * 1000 + 999), "06:05:07") << name;
    EXPECT_EQ(formats->ReadNumber(" -2.5E-3 "), -0.0025) << name;
  }
}

// SortedOrder returns indices into `texts`; the empty text (7) comes first and "\xff" (6) last in
// both orders.
TEST(PosixUserFormats, SortedOrderIsStableAndFoldsCaseOnRequest) {
  const auto formats = PosixUserFormats("C.UTF-8");
  const std::vector<std::string> texts = {"b", "A", "a", "B", "\u00e9", "\u00c9", "\xff", ""};
  // Code-point order; texts equal but for case keep their given order.
  EXPECT_EQ(formats->SortedOrder(texts, false), (std::vector<std::size_t>{7, 1, 2, 0, 3, 4, 5, 6}));
  // With true, capitals come before small letters, and 5 before 4.
  EXPECT_EQ(formats->SortedOrder(texts, true), (std::vector<std::size_t>{7, 1, 3, 2, 0, 5, 4, 6}));
  EXPECT_TRUE(formats->SortedOrder({}, true).empty());
}

// Supplies only comma number symbols that matter here; its dates, times and order are
// placeholders, and SortedOrder returns all zeros.
class CommaFormats final : public UserFormats {
 public:
  [[nodiscard]] NumberSymbols Numbers() const override { return {",", "-", "+"}; }
  [[nodiscard]] std::string DateText(long long serialDay) const override { return std::to_string(serialDay); }
  [[nodiscard]] std::string TimeText(int msecs) const override { return std::to_string(msecs); }
  [[nodiscard]] std::vector<std::size_t> SortedOrder(const std::vector<std::string>& texts, bool,
                                                     Progress*) const override {
    return std::vector<std::size_t>(texts.size());
  }
};

// The installed formats win over the program's, which win over the environment's; clearing one
// falls back a level.
TEST(UserFormatsInUse, TheHostsThenTheProgramsThenTheEnvironments) {
  const UserFormats* const environment = &UserFormatsInUse();
  EXPECT_EQ(environment, &UserFormatsInUse());  // made once
  const CommaFormats comma;
  const auto c = PosixUserFormats("C");
  SetProgramUserFormats(c.get());
  EXPECT_EQ(&UserFormatsInUse(), c.get());
  InstallUserFormats(&comma);
  // With no symbols given, StandardText, StandardNumberWriter and ParseField all take the
  // installed comma, so "0.5" is refused.
  EXPECT_EQ(StandardText(-0.95), "-0,95");
  EXPECT_EQ(StandardNumberWriter().Text(1.5e-7), "1,5E-07");
  EXPECT_EQ(ParseField(" 0,5 "), 0.5);
  EXPECT_EQ(ParseField("0.5"), std::nullopt);
  EXPECT_EQ(StandardText(-0.95, NumberSymbols{}), "-0.95");  // given symbols win
  // `comma` and `c` are locals, so both are unset again before the test ends.
  InstallUserFormats(nullptr);
  EXPECT_EQ(&UserFormatsInUse(), c.get());
  SetProgramUserFormats(nullptr);
  EXPECT_EQ(&UserFormatsInUse(), environment);
}

}  // namespace
}  // namespace platform
