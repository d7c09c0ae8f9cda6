/*
 * Gives the office's locale and formats for numbers, dates, times and sorting. OfficeSetting reads
 * one configuration value, and OfficeLocale takes the locale from the setup setting or else from
 * the environment, through LocaleOfName. OfficeFormats sets up its decimal point, a number
 * formatter with the locale's standard date and time keys, and two collators once, in its
 * constructor. Whenever one of those office objects is missing or throws, that output falls back
 * to the POSIX environment's formats. OfficeDialogNumberFormat gives the dialogs their separators
 * and locale name, and MakeOfficeFormats builds an OfficeFormats.
 */
#include "office_formats.h"

#include <algorithm>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/i18n/Collator.hpp>
#include <com/sun/star/i18n/CollatorOptions.hpp>
#include <com/sun/star/i18n/LocaleData2.hpp>
#include <com/sun/star/i18n/XCollator.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/NumberFormatsSupplier.hpp>
#include <com/sun/star/util/NumberFormatter.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormatter2.hpp>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;
using Context = uno::Reference<uno::XComponentContext>;

// Any UNO exception gives an empty string. An entry that is not a string also gives an empty
// string, because a failed >>= leaves value unset.
OUString OfficeSetting(const Context& context, const OUString& nodePath, const OUString& name) {
  try {
    css::beans::PropertyValue node;
    // The "nodepath" argument tells the ConfigurationAccess which node to open.
    node.Name = "nodepath";
    node.Value <<= nodePath;
    const uno::Any arg(node);
    const uno::Reference<css::container::XNameAccess> access(
        css::configuration::theDefaultProvider::get(context)->createInstanceWithArguments(
            "com.sun.star.configuration.ConfigurationAccess", uno::Sequence<uno::Any>(&arg, 1)),
        uno::UNO_QUERY_THROW);
    OUString value;
    access->getByName(name) >>= value;
    return value;
  } catch (const uno::Exception&) {
    return OUString();
  }
}

css::lang::Locale LocaleOfName(std::string_view name) {
  // Strips the code set and modifier: "de_DE.UTF-8" becomes "de_DE".
  name = name.substr(0, name.find_first_of(".@"));  // no code set or modifier
  // No name, "C" or "POSIX" are read as en-US.
  if (name.empty() || name == "C" || name == "POSIX") return css::lang::Locale("en", "US", "");
  std::string tag(name);
  // Underscores become dashes so that both spellings split at the first dash: "de_DE" gives
  // language "de" and rest "DE".
  std::replace(tag.begin(), tag.end(), '_', '-');
  const std::size_t dash = tag.find('-');
  const std::string language = tag.substr(0, dash);
  const std::string rest = dash == std::string::npos ? std::string() : tag.substr(dash + 1);
  // True when the length lies in [from, to] and every character is an ASCII letter; c | 0x20 folds
  // upper case onto lower case.
  const auto isLetters = [](const std::string& s, std::size_t from, std::size_t to) {
    return s.size() >= from && s.size() <= to &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; });
  };
  // "de-DE" gives ("de", "DE", ""). "sr-Latn-RS" has rest "Latn-RS", which is not two letters, so
  // it becomes ("qlt", "", "sr-Latn-RS").
  if (isLetters(language, 2, 3) && (rest.empty() || isLetters(rest, 2, 2)))
    return css::lang::Locale(ToOUString(language), ToOUString(rest), "");
  // Any other tag goes whole into the variant, as the office keeps such tags.
  return css::lang::Locale("qlt", "", ToOUString(tag));
}

css::lang::Locale OfficeLocale(const Context& context) {
  const OUString setting = OfficeSetting(context, "/org.openoffice.Setup/L10N", "ooSetupSystemLocale");
  // The office's own setup locale comes first; an empty setting falls through to the environment,
  // in the POSIX order of precedence.
  if (!setting.isEmpty()) return LocaleOfName(ToUtf8(setting));
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return LocaleOfName(value);
  // With nothing set anywhere, the locale is en-US.
  return LocaleOfName("");
}

namespace {

// The locale's decimal and thousands separators from the office's locale
// data; nothing when it cannot tell.
std::optional<css::i18n::LocaleDataItem2> SeparatorsOf(const Context& context, const css::lang::Locale& locale) {
  try {
    css::i18n::LocaleDataItem2 item = css::i18n::LocaleData2::create(context)->getLocaleItem2(locale);
    // An empty decimal separator is treated as no locale data, so callers use their fallbacks.
    if (item.decimalSeparator.isEmpty()) return std::nullopt;
    return item;
  } catch (const uno::Exception&) {
    return std::nullopt;
  }
}

// "de-DE", or the whole tag the office keeps in the variant.
std::string LocaleTag(const css::lang::Locale& locale) {
  // A tag that LocaleOfName put whole into the variant is given back whole.
  if (locale.Language == "qlt") return ToUtf8(locale.Variant);
  // ("de", "DE") gives "de-DE"; a locale without a country gives just "de".
  return ToUtf8(locale.Country.isEmpty() ? locale.Language : locale.Language + "-" + locale.Country);
}

class OfficeFormats final : public platform::UserFormats {
 public:
  explicit OfficeFormats(const Context& context)
      : environment_(platform::PosixUserFormats("")), locale_(OfficeLocale(context)) {
    numbers_ = environment_->Numbers();
    if (const auto separators = SeparatorsOf(context, locale_))
      numbers_.decimalPoint = ToUtf8(separators->decimalSeparator);
    try {
      formatter_ = css::util::NumberFormatter::create(context);
      // The supplier is created for locale_, so the standard date and time keys are that locale's.
      formatter_->attachNumberFormatsSupplier(css::util::NumberFormatsSupplier::createWithLocale(context, locale_));
      const uno::Reference<css::util::XNumberFormatTypes> types(
          formatter_->getNumberFormatsSupplier()->getNumberFormats(), uno::UNO_QUERY_THROW);
      dateKey_ = types->getStandardFormat(css::util::NumberFormat::DATE, locale_);
      timeKey_ = types->getStandardFormat(css::util::NumberFormat::TIME, locale_);
    } catch (const uno::Exception&) {
      // Without a formatter, Formatted gives nothing and DateText and TimeText use the
      // environment.
      formatter_.clear();
    }
    try {
      // Builds the case-insensitive collator first, with IGNORE_CASE, then the case-sensitive one
      // with no options. If either fails, both are cleared, so sorting falls back for both cases.
      for (const bool caseSensitive : {false, true}) {
        auto& collator = caseSensitive ? caseSensitive_ : ignoringCase_;
        collator = css::i18n::Collator::create(context);
        collator->loadDefaultCollator(locale_,
                                      caseSensitive ? 0 : css::i18n::CollatorOptions::CollatorOptions_IGNORE_CASE);
      }
    } catch (const uno::Exception&) {
      caseSensitive_.clear();
      ignoringCase_.clear();
    }
  }

  [[nodiscard]] platform::NumberSymbols Numbers() const override { return numbers_; }

  // The formatter counts days from its null date, 30 December 1899 unless
  // set otherwise, as the library does.
  [[nodiscard]] std::string DateText(long long serialDay) const override {
    if (const auto text = Formatted(dateKey_, static_cast<double>(serialDay))) return *text;
    return environment_->DateText(serialDay);
  }

  [[nodiscard]] std::string TimeText(int msecs) const override {
    // The formatter takes a fraction of a day: 43200000 ms gives 0.5, which is noon.
    if (const auto text = Formatted(timeKey_, msecs / 86400000.0)) return *text;
    return environment_->TimeText(msecs);
  }

  [[nodiscard]] std::vector<std::size_t> SortedOrder(const std::vector<std::string>& texts, bool caseSensitive,
                                                     platform::Progress* progress) const override {
    const uno::Reference<css::i18n::XCollator>& collator = caseSensitive ? caseSensitive_ : ignoringCase_;
    if (!collator.is()) return environment_->SortedOrder(texts, caseSensitive, progress);
    try {
      // The lock is held for the whole sort, because both collators are shared under mutex_.
      const std::lock_guard lock(mutex_);
      return platform::StableOrderByKeys(
          texts, [](const std::string& text) { return ToOUString(text); },
          [&](const OUString& a, const OUString& b) { return collator->compareString(a, b) < 0; }, progress);
    } catch (const uno::Exception&) {
      // A collator that throws partway through falls back to the environment's order for the whole
      // list.
      return environment_->SortedOrder(texts, caseSensitive, progress);
    }
  }

 private:
  [[nodiscard]] std::optional<std::string> Formatted(sal_Int32 key, double value) const {
    if (!formatter_.is()) return std::nullopt;
    try {
      const std::lock_guard lock(mutex_);
      return ToUtf8(formatter_->convertNumberToString(key, value));
    } catch (const uno::Exception&) {
      return std::nullopt;
    }
  }

  std::unique_ptr<const platform::UserFormats> environment_;
  css::lang::Locale locale_;
  platform::NumberSymbols numbers_;
  uno::Reference<css::util::XNumberFormatter2> formatter_;
  sal_Int32 dateKey_ = 0;
  sal_Int32 timeKey_ = 0;
  uno::Reference<css::i18n::XCollator> caseSensitive_;
  uno::Reference<css::i18n::XCollator> ignoringCase_;
  mutable std::mutex mutex_;  // one caller at a time in the formatter and the collators
};

}  // namespace

DialogNumberFormat OfficeDialogNumberFormat(const Context& context) noexcept {
  DialogNumberFormat format;
  try {
    // The defaults of DialogNumberFormat (".", ",", "en-US") stay for any field not yet set when
    // an exception arrives.
    const css::lang::Locale locale = OfficeLocale(context);
    format.localeName = LocaleTag(locale);
    if (const auto separators = SeparatorsOf(context, locale)) {
      format.decimalSeparator = ToUtf8(separators->decimalSeparator);
      format.thousandsSeparator = ToUtf8(separators->thousandSeparator);
    } else {
      // Without locale data, the decimal point comes from the environment, and the thousands
      // separator is cleared, so no digit grouping is accepted.
      format.decimalSeparator = platform::PosixUserFormats("")->Numbers().decimalPoint;
      format.thousandsSeparator.clear();
    }
  } catch (...) {}
  return format;
}

const platform::UserFormats* MakeOfficeFormats(const Context& context) noexcept {
  try {
    // Gives null when construction throws.
    return new OfficeFormats(context);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace quorbit::calc_addin
