/*
 * Checks numbers typed into form fields against their allowed ranges and words the refusals. A
 * caption is built from a FieldSpec's name or label, frame and tab, and RangeSentence and
 * BoundsSentence turn a range into an English rule. Validator reads fields one by one and stops at
 * the first refusal: ok_ becomes false, each later read returns empty without a message, and
 * fieldInError_ names the field to fix. Before the range check, UnitQuestions may offer to convert
 * a percentage typed as a proportion or the reverse, remembering a declined offer for each field
 * and text.
 */
#include "frontends/field_rules.h"

#include <cmath>

#include "frontends/number_text.h"
#include "platform/ui/ui_services.h"

namespace frontends {

namespace {

std::string Num(double v) { return StandardText(v); }

// An end of a range with where it comes from: "2000 (Max no. Sample Size)".
std::string End(const Bound& bound) {
  return Num(bound.value) + (bound.source.empty() ? "" : " (" + bound.source + ")");
}

}  // namespace

// Drops leading blanks and trailing blanks and colons: "  Sample size: " gives "Sample size".
std::string_view LabelWords(std::string_view label) {
  const auto first = label.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  label.remove_prefix(first);
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
  return label;
}

// Example: name "Power", frame "Design", tab "Options" gives "Power (Design) on the Options tab".
std::string FieldCaption(const FieldSpec& spec) {
  std::string caption(spec.name.empty() ? LabelWords(spec.label) : spec.name);
  if (!spec.frame.empty()) caption += " (" + std::string(spec.frame) + ")";
  if (!spec.tab.empty()) caption += " on the " + std::string(spec.tab) + " tab";
  return caption;
}

std::string SourceOf(const TextField& field) { return field.spec ? FieldCaption(*field.spec) : std::string(); }

// Percent ranges are always worded "between lo and hi". Proportion text caps hi at 1 and treats a
// hi above 1 as "1 included". Example: a Number range with lo 1 closed and infinite hi, whole,
// gives "a whole number of at least 1."
std::string RangeSentence(std::string_view caption, const FieldRange& range, bool whole) {
  std::string s = std::string(caption) + " must be ";
  switch (range.unit) {
    case Unit::Percent: return s + "a percentage between " + Num(range.lo) + " and " + Num(range.hi) + ".";
    case Unit::Proportion:
      s += "a proportion between " + Num(range.lo) + " and " + Num(range.hi > 1 ? 1 : range.hi);
      if (range.loClosed && (range.hiClosed || range.hi > 1)) return s + " (both included).";
      if (range.hiClosed || range.hi > 1) return s + " (" + Num(range.hi > 1 ? 1 : range.hi) + " included).";
      if (range.loClosed) return s + " (" + Num(range.lo) + " included).";
      return s + ".";
    case Unit::Number: break;
  }
  s += whole ? "a whole number " : "a number ";
  if (!std::isfinite(range.hi)) return s + (range.loClosed ? "of at least " : "greater than ") + Num(range.lo) + ".";
  if (range.loClosed && range.hiClosed) return s + "from " + Num(range.lo) + " to " + Num(range.hi) + ".";
  if (range.loClosed) return s + "of at least " + Num(range.lo) + " and less than " + Num(range.hi) + ".";
  if (range.hiClosed) return s + "greater than " + Num(range.lo) + " and at most " + Num(range.hi) + ".";
  return s + "between " + Num(range.lo) + " and " + Num(range.hi) + ".";
}

std::string RefusalText(std::string_view message, std::string_view caption, const FieldRange& range, bool whole) {
  return std::string(message) + "\n\n" + RangeSentence(caption, range, whole);
}

std::string BoundsSentence(std::string_view caption, const Bound& lo, const Bound& hi, bool whole) {
  std::string s = std::string(caption) + " must be " + (whole ? "a whole number " : "a number ");
  // Example of the case below: lo 500 from "Min" and hi 200 give "of at least 500 (Min) and at
  // most 200 ...: lower Min."
  if (!std::isfinite(hi.value)) return s + "of at least " + End(lo) + ".";
  // No number fits: the field that sets the lower end is the one to change.
  if (lo.value > hi.value)
    return s + "of at least " + End(lo) + " and at most " + End(hi) + ": lower " +
           (lo.source.empty() ? std::string("the first") : lo.source) + ".";
  return s + "from " + End(lo) + " to " + End(hi) + ".";
}

// Returns v unchanged unless the spec asks, v looks like the other unit, the converted value lies
// in range, and the user has not declined the same text. Example: a percent field holding 0.5,
// answered Yes, becomes "50" and 50 is returned.
double UnitQuestions::Settle(const Services& services, TextField& field, const FieldSpec& spec, double v) {
  if (!spec.unitQuestion) return v;
  const std::string caption = FieldCaption(spec);
  const FieldRange& range = spec.range;
  double other = 0;
  std::string question;
  if (range.unit == Unit::Percent && v > 0 && v < 1) {
    other = v * 100;
    question = caption + " is a percentage: " + Num(v) + " means " + Num(v) + " %.\n\nDid you mean " + Num(other) +
               " % (the proportion " + Num(v) + ")?";
  } else if (range.unit == Unit::Proportion && v > 1 && v <= 100) {
    other = v / 100;
    question = caption + " is a proportion between 0 and 1, not a percentage.\n\nDid you mean " + Num(v) +
               " % (the proportion " + Num(other) + ")?";
  } else {
    return v;
  }
  // The offer is made only when the converted value would pass; otherwise the usual refusal
  // follows.
  if (!range.Contains(other)) return v;
  const auto asked = declined_.find(&field);
  // A declined answer is keyed by the field's address and text, so editing the text brings the
  // question back.
  if (asked != declined_.end() && asked->second == field.text) return v;
  // "Yes" changes what the user typed: Return answers "No".
  if (!services.ui.AskYesNo(question, services.program.name, platform::ui::Answer::No)) {
    declined_[&field] = field.text;
    return v;
  }
  declined_.erase(&field);
  field.text = Num(other);
  return other;
}

// Only the first refusal is shown and recorded. It always returns false, so callers can return its
// result directly.
bool Validator::Refuse(std::string_view text, TextField& field) {
  if (!ok_) return false;
  ok_ = false;
  fieldInError_ = &field;
  Say(services_, text);
  return false;
}

std::optional<double> Validator::Real(TextField& field) { return Real(field, *field.spec); }

std::optional<double> Validator::Real(TextField& field, const FieldSpec& spec) {
  if (!ok_) return std::nullopt;
  std::optional<double> v = ParseField(field.text);
  // The range check below applies to the settled value, which may be the converted one.
  if (v && questions_) v = questions_->Settle(services_, field, spec, *v);
  if (v && spec.range.Contains(*v)) return v;
  Refuse(RefusalText(spec.message, FieldCaption(spec), spec.range), field);
  return std::nullopt;
}

std::optional<std::int32_t> Validator::Integer(TextField& field) {
  if (!ok_) return std::nullopt;
  const FieldSpec& spec = *field.spec;
  const std::optional<double> v = ParseField(field.text);
  // For range 1 to 10 closed, 10.4 passes and stores 10. Both 0.6 (it rounds to 1) and 10.5 (it
  // rounds to 10) are refused, because the raw value is outside the range.
  const bool inRange = v && spec.range.Contains(*v) && spec.range.Contains(RoundDecimals(*v, 0));  // halves to even
  if (inRange) {
    const double stored = RoundDecimals(*v, 0);
    if (stored >= -2147483648.0 && stored <= 2147483647.0) return static_cast<std::int32_t>(stored);
  }
  std::string text = RefusalText(spec.message, FieldCaption(spec), spec.range, true);
  // Only a value that is in range but beyond int32 gets this extra sentence.
  if (inRange) text += " The largest is 2147483647.";
  Refuse(text, field);
  return std::nullopt;
}

bool Validator::RequireWithin(double value, const Bound& lo, const Bound& hi, std::string_view message,
                              TextField& field) {
  if (!ok_) return false;
  if (value >= lo.value && value <= hi.value) return true;
  // Whether the message asks for a whole number comes from the field's spec; a field without a
  // spec gets "a number".
  const bool whole = field.spec && field.spec->whole;
  return Refuse(std::string(message) + "\n\n" + BoundsSentence(SourceOf(field), lo, hi, whole), field);
}

}  // namespace frontends
