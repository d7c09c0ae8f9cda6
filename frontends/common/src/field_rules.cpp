#include "frontends/field_rules.h"

#include <cmath>

#include "frontends/number_text.h"
#include "platform/ui/ui_services.h"

namespace frontends {

namespace {

std::string Num(double v) { return StandardText(v); }

}  // namespace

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
  const bool upper = std::isfinite(range.hi);
  if (!upper) return s + (range.loClosed ? "of at least " : "greater than ") + Num(range.lo) + ".";
  return s + "between " + Num(range.lo) + " and " + Num(range.hi) + ".";
}

std::string RefusalText(std::string_view message, std::string_view caption, const FieldRange& range, bool whole) {
  return std::string(message) + "\n\n" + RangeSentence(caption, range, whole);
}

double UnitQuestions::Settle(const Services& services, const void* field, std::string& text, std::string_view caption,
                             const FieldRange& range, double v) {
  double other = 0;
  std::string question;
  if (range.unit == Unit::Percent && v > 0 && v < 1) {
    other = v * 100;
    question = std::string(caption) + " is a percentage: " + Num(v) + " means " + Num(v) + " %.\n\nDid you mean " +
               Num(other) + " % (the proportion " + Num(v) + ")?";
  } else if (range.unit == Unit::Proportion && v > 1 && v <= 100) {
    other = v / 100;
    question = std::string(caption) + " is a proportion between 0 and 1, not a percentage.\n\nDid you mean " + Num(v) +
               " % (the proportion " + Num(other) + ")?";
  } else {
    return v;
  }
  if (!range.Contains(other)) return v;
  const auto asked = declined_.find(field);
  if (asked != declined_.end() && asked->second == text) return v;
  if (!services.ui.AskYesNo(question, services.program.name)) {
    declined_[field] = text;
    return v;
  }
  declined_.erase(field);
  text = Num(other);
  return other;
}

}  // namespace frontends
