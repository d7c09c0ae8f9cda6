/*
 * Converts host arguments into the C++ types an export takes. Every path ends in ScalarNumber,
 * which maps empty to 0 and a Boolean to 1 or 0. It gives the numeric and date types their double
 * value and unwraps nested variants. Texts and non-finite values it refuses. NumberArgument and
 * TextArgument first reduce a one-cell array, of one or two dimensions, to that cell. The
 * whole-number functions round NumberArgument's result and refuse values outside the target type.
 */
#include "argument_coercion.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorbit::calc_addin {

namespace {

// A scalar argument as a number; texts, errors and objects are none.
std::optional<double> ScalarNumber(const HostValue& v) {
  switch (v.Type()) {
    case kVarEmpty: return 0.0;
    case kVarBoolean: return v.AsBoolean() ? 1.0 : 0.0;
    case kVarSmallint:
    case kVarInteger:
    case kVarSingle:
    case kVarDouble:
    case kVarCurrency:
    case kVarDate: {
      // NaN and infinities are refused rather than passed on.
      const double x = NumericValue(v);
      if (!std::isfinite(x)) return std::nullopt;
      return x;
    }
    // Nested variants are unwrapped recursively until a concrete type is reached.
    case kVarVariant: return ScalarNumber(v.AsNested());
    default: return std::nullopt;
  }
}

template <class Int>
std::optional<Int> WholeNumber(const HostValue& v) {
  const std::optional<double> x = NumberArgument(v);
  if (!x) return std::nullopt;
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  const double rounded = std::nearbyint(*x);  // half to even in the default rounding mode
  // The range is checked after rounding, in double. For a byte, 255.4 rounds to 255 and is kept,
  // while 255.5 rounds to 256 and is refused. -0.4 rounds to -0, which is not below 0, so it gives
  // 0.
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max()))
    return std::nullopt;
  return static_cast<Int>(rounded);
}

}  // namespace

std::optional<double> NumberArgument(const HostValue& v) {
  if (v.IsArray()) {
    const HostArray& a = v.AsArray();
    // An empty array is refused just like one with several cells.
    if (a.CellCount() != 1) return std::nullopt;
    // The cell is read at the lower bounds, because host arrays need not start at 0 or 1.
    return a.Dimensions() == 1 ? ScalarNumber(a.Get(a.Bound(1).lower))
                               : ScalarNumber(a.Get(a.Bound(1).lower, a.Bound(2).lower));
  }
  return ScalarNumber(v);
}

std::optional<std::int32_t> Int32Argument(const HostValue& v) { return WholeNumber<std::int32_t>(v); }
std::optional<std::int16_t> Int16Argument(const HostValue& v) { return WholeNumber<std::int16_t>(v); }
std::optional<std::uint8_t> ByteArgument(const HostValue& v) { return WholeNumber<std::uint8_t>(v); }

std::optional<std::string> TextArgument(const HostValue& v) {
  if (v.IsArray()) {
    const HostArray& a = v.AsArray();
    if (a.CellCount() != 1) return std::nullopt;
    // The cell is converted recursively, so a cell holding a variant or an array goes through the
    // same rules.
    return TextArgument(a.Dimensions() == 1 ? a.Get(a.Bound(1).lower) : a.Get(a.Bound(1).lower, a.Bound(2).lower));
  }
  switch (v.Type()) {
    case kVarEmpty: return std::string();
    case kVarText:
    case kVarLibText: return v.AsText();
    case kVarVariant: return TextArgument(v.AsNested());
    default: {
      // Any other type becomes text only if it is a number, e.g. a Boolean true gives "1".
      const std::optional<double> x = ScalarNumber(v);
      if (!x) return std::nullopt;
      char buffer[32];
      // Without a format, to_chars writes the shortest form that reads back exactly; 32 characters
      // is more than any double needs.
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *x);
      if (error != std::errc()) return std::nullopt;
      return std::string(buffer, end);
    }
  }
}

}  // namespace quorbit::calc_addin
