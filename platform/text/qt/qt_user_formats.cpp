/*
 * Adapts QLocale to the UserFormats interface. QtFormats asks QLocale() afresh in each call, so a
 * later QLocale::setDefault changes numbers, dates, times and sort order together. A static object
 * registers the single QtFormats instance as the program's formats before main and clears the
 * registration at exit. The free functions do the same conversions with a QLocale the caller
 * passes.
 */
#include "platform/qt_user_formats.h"

#include <cmath>

#include <QCollator>
#include <QDate>
#include <QString>
#include <QTime>

namespace platform {

namespace {

std::string ToStd(const QString& s) { return s.toStdString(); }

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class QtFormats final : public UserFormats {
 public:
  [[nodiscard]] NumberSymbols Numbers() const override { return SymbolsOf(QLocale()); }

  [[nodiscard]] std::optional<double> ReadNumber(std::string_view text) const override {
    return ParseField(text, QLocale());
  }

  [[nodiscard]] std::string DateText(long long serialDay) const override {
    // Serial day 0 is QDate(1899, 12, 30), the origin DateOfSerialDay also uses, so serial day 1
    // gives 31 December 1899 in the locale's short date format.
    return ToStd(QLocale().toString(QDate(1899, 12, 30).addDays(serialDay), QLocale::ShortFormat));
  }

  [[nodiscard]] std::string TimeText(int msecs) const override {
    return ToStd(QLocale().toString(QTime::fromMSecsSinceStartOfDay(msecs), QLocale::LongFormat));
  }

  [[nodiscard]] std::vector<std::size_t> SortedOrder(const std::vector<std::string>& texts, bool caseSensitive,
                                                     Progress* progress) const override {
    // A new collator in each call follows the current default locale. StableOrderByKeys converts
    // each text to a QString once, and texts the collator calls equal keep their input order.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return StableOrderByKeys(
        texts, FromUtf8, [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; }, progress);
  }
};

}  // namespace

NumberSymbols SymbolsOf(const QLocale& locale) {
  return {ToStd(locale.decimalPoint()), ToStd(locale.negativeSign()), ToStd(locale.positiveSign())};
}

std::string StandardText(double v, const QLocale& locale) { return StandardText(v, SymbolsOf(locale)); }

std::optional<double> ParseField(std::string_view text, const QLocale& locale) {
  const QString field = FromUtf8(text).trimmed();
  if (field.isEmpty()) return std::nullopt;
  QLocale strict = locale;
  // A group separator makes the parse fail instead of being skipped, so in an English locale
  // "1,234" is no number; a result Qt reads as infinite or NaN is refused too.
  strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = strict.toDouble(field, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

const UserFormats& QtUserFormats() {
  static const QtFormats kFormats;
  return kFormats;
}

namespace {

// The program's formats from the start to the end (or to the unloading of a
// library that holds them).
struct QtFormatsOfTheProgram {
  // Runs during static initialization. QtUserFormats builds its function-local static on its first
  // call, so the object exists by the time it is registered here.
  QtFormatsOfTheProgram() { SetProgramUserFormats(&QtUserFormats()); }
  ~QtFormatsOfTheProgram() { SetProgramUserFormats(nullptr); }
  QtFormatsOfTheProgram(const QtFormatsOfTheProgram&) = delete;
  QtFormatsOfTheProgram& operator=(const QtFormatsOfTheProgram&) = delete;
};
const QtFormatsOfTheProgram kQtFormatsOfTheProgram;

}  // namespace

}  // namespace platform

// Named by every link of platform_text_qt (its --undefined option), so that
// this file, with the formats of the program above, is always linked in.
extern "C" {
// A const at namespace scope would have internal linkage; this extern declaration gives the
// variable external C linkage, so a linker option can name it.
extern const int kPlatformQtUserFormatsLinked;
const int kPlatformQtUserFormatsLinked = 1;
}
