/*
 * Chooses the process-wide UserFormats from two atomic pointers, host first and program second.
 * Without either, it falls back to formats built once from the environment's POSIX locale.
 * PosixFormats owns a locale_t and answers every query through the *_l functions, so the process's
 * global locale is never switched. Dates pass through DateOfSerialDay into a std::tm for
 * strftime_l, and sorting builds wide-character keys for wcscoll_l.
 */
#include "platform/user_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <new>

#include "platform/utf8_characters.h"

namespace platform {

// Days to a civil date after H. Hinnant's "chrono-compatible low-level date
// algorithms" (days_from_civil's inverse), in astronomical years, then the
// count without a year 0.
CivilDate DateOfSerialDay(long long serialDay) {
  constexpr long long kUnixDayOfSerialZero = -25569;  // 1899-12-30 from 1970-01-01
  // Shifts the count to the algorithm's days from 1 March of year 0, which puts leap days at the
  // end of each computed year. Day 0 traces as z 693899, era 4, doe 109511, yoe 299, doy 304, mp
  // 9, giving 1899-12-30.
  const long long z = serialDay + kUnixDayOfSerialZero + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;                                       // [0, 146096]
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const long long mp = (5 * doy + 2) / 153;                                     // [0, 11]
  CivilDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  long long year = yoe + era * 400 + (date.month <= 2 ? 1 : 0);
  // Astronomical year 0 becomes -1 and year -1 becomes -2, matching CivilDate's count without a
  // year 0.
  if (year <= 0) --year;
  date.year = static_cast<int>(year);
  return date;
}

std::optional<double> UserFormats::ReadNumber(std::string_view text) const { return ParseNumber(text, Numbers()); }

namespace {

// UTF-8 as wide characters (UTF-32); a byte that starts no valid sequence
// becomes U+FFFD.
std::wstring Wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  utf8::ForEachCharacter(text, [&out](char32_t c, std::string_view) { out += static_cast<wchar_t>(c); });
  return out;
}

// A strftime format with every two-digit year made four-digit.
std::string WithFullYears(std::string format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Each '%' takes the following character with it, so "%%y" stays a literal percent followed by
    // 'y'. For example "%d.%m.%y" becomes "%d.%m.%Y", and "%D" is spelled out with %Y.
    if (format[i] == '%' && i + 1 < format.size()) {
      const char c = format[++i];
      if (c == 'y')
        out += "%Y";
      else if (c == 'D')
        out += "%m/%d/%Y";
      else
        out += {'%', c};
    } else {
      out += format[i];
    }
  }
  return out;
}

class PosixFormats final : public UserFormats {
 public:
  // Takes ownership of `locale`, which the destructor frees exactly once; copying is deleted for
  // that reason. Empty answers from the locale fall back to ".", ISO dates and 24-hour times.
  explicit PosixFormats(locale_t locale) : locale_(locale) {
    numbers_.decimalPoint = nl_langinfo_l(RADIXCHAR, locale_);
    if (numbers_.decimalPoint.empty()) numbers_.decimalPoint = ".";
    dateFormat_ = WithFullYears(nl_langinfo_l(D_FMT, locale_));
    timeFormat_ = nl_langinfo_l(T_FMT, locale_);
    if (dateFormat_.empty()) dateFormat_ = "%Y-%m-%d";
    if (timeFormat_.empty()) timeFormat_ = "%H:%M:%S";
  }
  ~PosixFormats() override { freelocale(locale_); }
  PosixFormats(const PosixFormats&) = delete;
  PosixFormats& operator=(const PosixFormats&) = delete;

  [[nodiscard]] NumberSymbols Numbers() const override { return numbers_; }

  [[nodiscard]] std::string DateText(long long serialDay) const override {
    const CivilDate date = DateOfSerialDay(serialDay);
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    // Adding 7 before the last modulo keeps negative days in 0..6: day 0 gives 6 (Saturday), and
    // day -1 gives 5.
    tm.tm_wday = static_cast<int>(((serialDay % 7) + 7 + 6) % 7);  // day 0 was a Saturday
    return Formatted(dateFormat_, tm);
  }

  [[nodiscard]] std::string TimeText(int msecs) const override {
    std::tm tm{};
    // Milliseconds are dropped: 3723500 gives 01:02:03.
    const int seconds = msecs / 1000;
    tm.tm_hour = seconds / 3600;
    tm.tm_min = seconds / 60 % 60;
    tm.tm_sec = seconds % 60;
    return Formatted(timeFormat_, tm);
  }

  [[nodiscard]] std::vector<std::size_t> SortedOrder(const std::vector<std::string>& texts, bool caseSensitive,
                                                     Progress* progress) const override {
    return StableOrderByKeys(
        texts,
        [&](const std::string& text) {
          // Each text's key is made once. Without case sensitivity, every character is lowered
          // through the locale before wcscoll_l compares the keys.
          std::wstring key = Wide(text);
          if (!caseSensitive)
            for (wchar_t& c : key) c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale_));
          return key;
        },
        [&](const std::wstring& a, const std::wstring& b) { return wcscoll_l(a.c_str(), b.c_str(), locale_) < 0; },
        progress);
  }

 private:
  [[nodiscard]] std::string Formatted(const std::string& format, const std::tm& tm) const {
    char text[256];
    // strftime_l returns 0 when the text and its terminator do not fit in 256 bytes, and the
    // result is then an empty string.
    const std::size_t n = strftime_l(text, sizeof text, format.c_str(), &tm, locale_);
    return std::string(text, n);
  }

  locale_t locale_;
  NumberSymbols numbers_;
  std::string dateFormat_;
  std::string timeFormat_;
};

// Each UserFormatsInUse call loads these afresh, so a store from any thread takes effect at the
// next lookup; the objects they point to are not owned here.
std::atomic<const UserFormats*> HostFormats{nullptr};
std::atomic<const UserFormats*> ProgramFormats{nullptr};

// The environment's formats, made at the first use (freed at exit, or when a
// library holding them is unloaded).
const UserFormats& EnvironmentFormats() {
  static const std::unique_ptr<const UserFormats> kFormats = PosixUserFormats("");
  return *kFormats;
}

}  // namespace

std::unique_ptr<const UserFormats> PosixUserFormats(const std::string& localeName) {
  locale_t locale = newlocale(LC_ALL_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
  // An unknown locale name falls back to "C"; if even that fails, bad_alloc is thrown.
  if (locale == static_cast<locale_t>(nullptr)) locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) throw std::bad_alloc();
  return std::make_unique<const PosixFormats>(locale);
}

const UserFormats& UserFormatsInUse() {
  if (const UserFormats* const host = HostFormats.load()) return *host;
  if (const UserFormats* const program = ProgramFormats.load()) return *program;
  return EnvironmentFormats();
}

void InstallUserFormats(const UserFormats* formats) { HostFormats.store(formats); }

void SetProgramUserFormats(const UserFormats* formats) { ProgramFormats.store(formats); }

}  // namespace platform
