#include "korvex/fields.h"

#include "frontends/number_text.h"

namespace korvex {

bool Validator::fail(std::string_view message, TextField& field) {
  ok_ = false;
  field_in_error_ = &field;
  Say(services_, message);
  return false;
}

std::optional<double> Validator::real(TextField& field, Range range, std::string_view message, TextField* also) {
  if (!ok_) return std::nullopt;
  const std::optional<double> v = frontends::ParseField(field.text);
  if (v && range.contains(*v)) return v;
  field.text.clear();
  if (also) also->text.clear();
  fail(message, field);
  return std::nullopt;
}

std::optional<std::int32_t> Validator::integer(TextField& field, Range range, std::string_view message) {
  if (!ok_) return std::nullopt;
  const std::optional<double> v = frontends::ParseField(field.text);
  if (v && range.contains(*v)) {
    const double stored = frontends::RoundDecimals(*v, 0);  // halves to even
    if (range.contains(stored) && stored >= -2147483648.0 && stored <= 2147483647.0)
      return static_cast<std::int32_t>(stored);
  }
  field.text.clear();
  fail(message, field);
  return std::nullopt;
}

bool Validator::require(bool condition, std::string_view message, TextField& field) {
  if (!ok_) return false;
  return condition || fail(message, field);
}

}  // namespace korvex
