// One host value as an extended real or a text.
#include "quorbit/host_scalars.h"

#include <cmath>
#include <string>

#include "host_cells.h"
#include "platform/number_text.h"
#include "platform/user_formats.h"

namespace quorbit {

namespace {

// The date of serial 0 is 30 December 1899; the fraction is the time of day.
std::string DateText(double serial) {
  // Serials beyond three million days either way are refused; the date and time texts come from
  // the user's formats in use.
  if (!std::isfinite(serial) || std::fabs(serial) > 3e6) throw HostError("Date is out of range");
  const double day = std::floor(serial);
  // A fraction that rounds up to 86400000 ms shows no time, e.g. 2.9999999999 gives the date of
  // day 2 alone.
  const int ms = static_cast<int>(std::lround((serial - day) * 86400000.0));
  const platform::UserFormats& formats = platform::UserFormatsInUse();
  std::string text = formats.DateText(static_cast<long long>(day));
  if (ms > 0 && ms < 86400000) text += " " + formats.TimeText(ms);
  return text;
}

}  // namespace

// Never throws: texts, null, non-finite numbers and any other code give no number, true counts as
// 1 and an empty cell as 0.
std::optional<extended> CellNumber(const HostValue& v) noexcept {
  switch (v.Type()) {
    case kVarEmpty: return 0;
    case kVarSmallint:
    case kVarInteger:
    case kVarSingle:
    case kVarDouble:
    case kVarCurrency:
    case kVarDate: {
      const extended x = NumericValue(v);
      if (!std::isfinite(x)) return std::nullopt;
      return x;
    }
    case kVarBoolean: return v.AsBoolean() ? 1 : 0;
    case kVarVariant: return CellNumber(v.AsNested());
    default: return std::nullopt;
  }
}

extended HostValueToExtended(const HostValue& v) {
  // Texts are never parsed here; they reach the switch only because CellNumber gave no number, and
  // raise an error that names the text.
  if (const std::optional<extended> x = CellNumber(v)) return *x;
  switch (v.Type()) {
    case kVarText:
    case kVarLibText: throw HostError("The text '" + v.AsText() + "' is not a number");
    // A nested value is unwrapped again only to raise the error that fits the value inside.
    case kVarVariant: return HostValueToExtended(v.AsNested());
    default: throw HostError("The value is not a finite number");
  }
}

std::string HostValueToText(const HostValue& v) {
  switch (v.Type()) {
    case kVarEmpty:
    case kVarNull: return {};
    case kVarSmallint: return std::to_string(v.AsSmallint());
    case kVarInteger: return std::to_string(v.AsInteger());
    case kVarSingle:
    case kVarDouble:
    case kVarCurrency: return platform::StandardText(NumericValue(v));
    case kVarDate: return DateText(v.AsDate());
    case kVarText:
    case kVarLibText: return v.AsText();
    case kVarBoolean: return v.AsBoolean() ? "True" : "False";
    case kVarVariant: return HostValueToText(v.AsNested());
    default: throw HostError("Could not convert the host value to a text");
  }
}

bool IsNumericValue(const HostValue& v) {
  const std::uint16_t t = v.Type();
  // Texts and booleans are not numeric here, and neither is a number that is not finite.
  return t >= kVarSmallint && t <= kVarDate && std::isfinite(NumericValue(v));
}

}  // namespace quorbit
