#pragma once
// Field state of Korvex's forms and the field rule every handler validates by:
// a field is valid when its text is a number in the user's number format that
// lies in the field's range; a failing field is emptied, its message shown in a
// box captioned "Korvex" (OK button, no icon), and the handler ends.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "frontends/front_end_ui.h"
#include "frontends/text_field.h"

namespace korvex {

using frontends::RunJob;
using frontends::Say;
using frontends::Services;
using frontends::Shade;
using frontends::TextField;

// The interval a field's number must lie in; each bound is open or closed.
struct Range {
  double lo;
  bool lo_closed;
  double hi;
  bool hi_closed;
  bool contains(double v) const { return (lo_closed ? v >= lo : v > lo) && (hi_closed ? v <= hi : v < hi); }
};

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();
inline constexpr Range kPositive{0.0, false, kNoBound, false};     // > 0
inline constexpr Range kNonNegative{0.0, true, kNoBound, false};   // >= 0
inline constexpr Range kOpenUnit{0.0, false, 1.0, false};          // 0 < v < 1
inline constexpr Range kClosedUnit{0.0, true, 1.0, true};          // 0 <= v <= 1
inline constexpr Range kOpenPercent{0.0, false, 100.0, false};     // 0 < v < 100
inline constexpr Range kMonteCarlo{99.0, false, kNoBound, false};  // > 99
inline constexpr Range kTarget{0.0, false, 1.00001, false};        // p2: 1 passes

// Runs a handler's validation steps in order. After the first failure every
// later step fails silently, so a handler checks `ok()` once at the end of a
// block or tests each returned value. The field of the first failure goes to
// `field_in_error` (emptied at the start), where the window puts the focus.
class Validator {
 public:
  Validator(const Services& services, TextField*& field_in_error)
      : services_(services), field_in_error_(field_in_error) {
    field_in_error_ = nullptr;
  }

  // A real-valued field. On failure the field (and `also`, when given) is
  // emptied and the message shown.
  std::optional<double> real(TextField& field, Range range, std::string_view message, TextField* also = nullptr);

  // An integer field: the number must lie in the range both as typed and as
  // stored (rounded to the nearest integer, halves to even), and the stored
  // value must fit a 32-bit signed integer.
  std::optional<std::int32_t> integer(TextField& field, Range range, std::string_view message);

  // A comparison between fields that have passed: nothing is emptied; the
  // message is about `field`.
  bool require(bool condition, std::string_view message, TextField& field);

  bool ok() const { return ok_; }

 private:
  bool fail(std::string_view message, TextField& field);

  const Services& services_;
  TextField*& field_in_error_;
  bool ok_ = true;
};

}  // namespace korvex
