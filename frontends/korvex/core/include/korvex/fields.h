#pragma once
// Field state of Korvex's forms and the field rule every handler validates by:
// a field is valid when its text is a number in the user's number format that
// lies in the field's range; a failing field keeps its text (the window selects
// it and puts the focus there), its message shown in a box captioned "Korvex"
// (OK button, no icon) with a sentence naming the field by its caption and the
// range it accepts, and the handler ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/field_rules.h"
#include "frontends/front_end_ui.h"
#include "frontends/text_field.h"

namespace korvex {

using frontends::Say;
using frontends::Services;
using frontends::Shade;
using frontends::TextField;
using frontends::UnitQuestions;

// One engine run (as frontends::RunJob) whose refusal of runaway work is said in
// the words of the window's fields; false after any failure.
bool RunFormJob(const Services& services, const frontends::EngineJob& job, const frontends::OutputRead& read);

// An engine's failure message with a refusal of runaway work put in the words
// of the window's fields (Monte Carlo sizes, the range of sample sizes);
// other messages unchanged.
std::string InWindowWords(const std::string& message);

using Range = frontends::FieldRange;
using frontends::kNoBound;
using frontends::Unit;

inline constexpr Range kPositive{0.0, false, kNoBound, false};                 // > 0
inline constexpr Range kNonNegative{0.0, true, kNoBound, false};               // >= 0
inline constexpr Range kOpenUnit{0.0, false, 1.0, false, Unit::Proportion};    // 0 < v < 1
inline constexpr Range kClosedUnit{0.0, true, 1.0, true, Unit::Proportion};    // 0 <= v <= 1
inline constexpr Range kOpenPercent{0.0, false, 100.0, false, Unit::Percent};  // 0 < v < 100
inline constexpr Range kMonteCarlo{99.0, false, kNoBound, false};              // > 99
inline constexpr Range kTarget{0.0, false, 1.00001, false, Unit::Proportion};  // p2: 1 passes

// Runs a handler's validation steps in order. After the first failure every
// later step fails silently, so a handler checks `ok()` once at the end of a
// block or tests each returned value. The field of the first failure goes to
// `field_in_error` (emptied at the start), where the window puts the focus.
class Validator {
 public:
  // `questions` (may be null) remembers the unit questions answered "No".
  Validator(const Services& services, TextField*& fieldInError, UnitQuestions* questions = nullptr)
      : services_(services), fieldInError_(fieldInError), questions_(questions) {
    fieldInError_ = nullptr;
  }

  // A real-valued field with its caption as the window shows it. A percent or
  // proportion field whose value looks like the other unit asks first
  // (UnitQuestions). On failure the message is shown; the text stays.
  std::optional<double> Real(TextField& field, Range range, std::string_view message, std::string_view caption);

  // An integer field: the number must lie in the range both as typed and as
  // stored (rounded to the nearest integer, halves to even), and the stored
  // value must fit a 32-bit signed integer.
  std::optional<std::int32_t> Integer(TextField& field, Range range, std::string_view message,
                                      std::string_view caption);

  // A comparison between fields that have passed; the message is about
  // `field`.
  bool Require(bool condition, std::string_view message, TextField& field);

  bool Ok() const { return ok_; }

 private:
  bool Fail(std::string_view message, TextField& field);

  const Services& services_;
  TextField*& fieldInError_;
  UnitQuestions* questions_;
  bool ok_ = true;
};

// The population size N of a hypergeometric run, checked against the sample
// size (when the run has one) and the maxima of the "Extra Options" tab; the
// maximum sample size above the maximum population size is refused on
// `maxSampleField`.
std::optional<std::int32_t> ValidatePopulationSize(Validator& check, TextField& field,
                                                   std::optional<std::int32_t> sampleSize, std::int32_t maxPopulation,
                                                   std::int32_t maxSample, TextField& maxSampleField);

}  // namespace korvex
