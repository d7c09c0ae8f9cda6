// The fields of the front-ends' forms: each field's one description (its
// label in the window, its name in a refusal, the program's own message and
// what it accepts), the field rule every handler validates by, and the
// question a value in the other unit raises (0.95 typed as a percent).
//
// The field rule: a field is valid when its text is a number in the user's
// number format that lies in the field's range (a whole-number field: also as
// stored, rounded half to even, within 32 bits). A failing field keeps its
// text (the window selects it and puts the focus there), its message is shown
// with a sentence naming the field and the range it accepts, and the handler
// ends.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/front_end_ui.h"
#include "frontends/text_field.h"

namespace frontends {

// What a field's number is: a plain number, a percentage (0 to 100) or a
// proportion (0 to 1).
enum class Unit { Number, Percent, Proportion };

// The interval a field's number must lie in; each bound is open or closed.
struct FieldRange {
  double lo;
  bool loClosed;
  double hi;
  bool hiClosed;
  Unit unit = Unit::Number;
  bool Contains(double v) const { return (loClosed ? v >= lo : v > lo) && (hiClosed ? v <= hi : v < hi); }
};

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

inline constexpr FieldRange kPositive{0.0, false, kNoBound, false};                 // > 0
inline constexpr FieldRange kNonNegative{0.0, true, kNoBound, false};               // >= 0
inline constexpr FieldRange kOpenUnit{0.0, false, 1.0, false, Unit::Proportion};    // 0 < v < 1
inline constexpr FieldRange kClosedUnit{0.0, true, 1.0, true, Unit::Proportion};    // 0 <= v <= 1
inline constexpr FieldRange kOpenPercent{0.0, false, 100.0, false, Unit::Percent};  // 0 < v < 100

// One field's description. The window labels the field with `label`; a
// refusal shows `message`, then names the field (FieldCaption) and the range
// it accepts.
struct FieldSpec {
  std::string_view label = {};    // the window's label, "prev0 :"; empty when the field has none
  std::string_view message = {};  // the program's own message, the refusal's first line
  FieldRange range = kPositive;
  bool whole = false;           // whole numbers
  bool unitQuestion = false;    // a value that looks like the other unit is asked about
  std::string_view name = {};   // the field in a refusal where the label does not name it
  std::string_view frame = {};  // the frame it is in, where rows repeat their labels
  std::string_view tab = {};    // the tab it is on
};

// The label's words: "prev0 :" -> "prev0", "  p1 :" -> "p1".
std::string_view LabelWords(std::string_view label);

// The field in a refusal: its name (or its label's words), its frame in
// parentheses and its tab: "prev0 on the Input tab", "% sure that se (Prior
// Information For Sensitivity) on the Determine Priors tab".
std::string FieldCaption(const FieldSpec& spec);

// "<caption> must be a percentage between 0 and 100." and the like; `whole`
// for a field that takes whole numbers.
std::string RangeSentence(std::string_view caption, const FieldRange& range, bool whole = false);

// A refusal: the program's own message, then the sentence naming the field and
// its range on a paragraph of its own.
std::string RefusalText(std::string_view message, std::string_view caption, const FieldRange& range,
                        bool whole = false);

// One end of a range that another field sets: its value and where it comes
// from ("Max no. Sample Size on the Extra Options tab"; empty for a fixed end).
struct Bound {
  double value;
  std::string source;
};

// "<caption> must be a whole number from 25 (n on the Fixed n tab) to 2000
// (Max no. Population Size on the Extra Options tab)."; both ends included,
// no upper end for an infinite `hi`; when `lo` lies above `hi` it says to
// lower the field `lo` comes from.
std::string BoundsSentence(std::string_view caption, const Bound& lo, const Bound& hi, bool whole);

// Asks whether a value was meant in the other unit, for a field whose
// description asks it: a percent field's value between 0 and 1 (0.95 for
// 95 %) and a proportion field's value above 1 up to 100 (5 for 0.05), when
// the converted value is accepted. "No", the default button, takes the value
// as typed; each typed value is asked about once: after "No" the same text in
// the same field is taken as it stands.
class UnitQuestions {
 public:
  // The value to go on with: `v` converted when the user says "Yes" (the
  // field's text then shows the converted number), else `v`.
  double Settle(const Services& services, TextField& field, const FieldSpec& spec, double v);

 private:
  std::map<const TextField*, std::string> declined_;
};

// Runs a handler's validation steps in order, each field by its description.
// After the first failure every later step fails silently, so a handler
// checks `Ok()` once at the end of a block or tests each returned value. The
// field of the first failure goes to `fieldInError` (emptied at the start),
// where the window puts the focus.
class Validator {
 public:
  // `questions` (may be null) remembers the unit questions answered "No".
  Validator(const Services& services, TextField*& fieldInError, UnitQuestions* questions = nullptr)
      : services_(services), fieldInError_(fieldInError), questions_(questions) {
    fieldInError_ = nullptr;
  }

  // A real-valued field by its description (`field.spec`, or `spec` where
  // the field's rule depends on a choice).
  std::optional<double> Real(TextField& field);
  std::optional<double> Real(TextField& field, const FieldSpec& spec);

  // A whole-number field: the number must lie in the range both as typed and
  // as stored (rounded to the nearest integer, halves to even), and the
  // stored value must fit a 32-bit signed integer.
  std::optional<std::int32_t> Integer(TextField& field);

  // A comparison between fields that have passed: `value` of `field` must
  // lie from `lo` to `hi` (both included; an infinite `hi.value` sets no
  // upper end). A failure shows `message` and the sentence naming the field,
  // the range and where its ends come from.
  bool RequireWithin(double value, const Bound& lo, const Bound& hi, std::string_view message, TextField& field);

  // Fails on `field` with `text` as it stands (a rule between fields).
  bool Refuse(std::string_view text, TextField& field);

  bool Ok() const { return ok_; }

 private:
  const Services& services_;
  TextField*& fieldInError_;
  UnitQuestions* questions_;
  bool ok_ = true;
};

// The caption of `field`'s description ("Max no. Sample Size on the Extra
// Options tab"), the source of a Bound.
std::string SourceOf(const TextField& field);

}  // namespace frontends
