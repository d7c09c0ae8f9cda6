#include "dialog_numbers.h"

#include "platform/number_text.h"

namespace quorbit::calc_addin {

namespace {

// The text as the message quotes it: at most 60 bytes, cut before a
// character, not inside one.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  if (text.size() <= kLongest) return "\"" + std::string(text) + "\"";
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "...\"";
}

}  // namespace

DialogNumber ReadDialogNumber(std::string_view field, std::string_view text, const DialogNumberFormat& format) {
  platform::NumberSymbols symbols;
  symbols.decimalPoint = format.decimalSeparator;
  // A locale whose two separators are one sign could not tell them apart.
  const std::string_view thousands =
      format.thousandsSeparator == format.decimalSeparator ? std::string_view() : format.thousandsSeparator;
  if (const std::optional<double> v = platform::ParseNumber(text, symbols, thousands)) return {v, {}};
  std::string examples = "0" + format.decimalSeparator + "5";
  if (!thousands.empty()) examples += " or 1" + std::string(thousands) + "500";
  examples += " or 1E-8";
  std::string separators = "decimal separator \"" + format.decimalSeparator + "\"";
  if (!thousands.empty()) separators += ", thousands separator \"" + std::string(thousands) + "\"";
  return {std::nullopt, std::string(field) + ": " + Quoted(text) + " is not a number in the office's locale setting (" +
                            format.localeName + "). Write numbers as " + examples + " (" + separators + ")."};
}

}  // namespace quorbit::calc_addin
