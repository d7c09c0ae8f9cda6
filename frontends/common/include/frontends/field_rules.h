// The ranges the front-ends' fields accept, said in the user's words, and the
// question a value in the other unit raises (0.95 typed as a percent, 5 typed
// as a proportion).
#pragma once

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/front_end_ui.h"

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

// "<caption> must be a percentage between 0 and 100." and the like; `whole`
// for a field that takes whole numbers.
std::string RangeSentence(std::string_view caption, const FieldRange& range, bool whole = false);

// A refusal: the program's own message, then the sentence naming the field and
// its range on a paragraph of its own.
std::string RefusalText(std::string_view message, std::string_view caption, const FieldRange& range,
                        bool whole = false);

// Asks whether a value was meant in the other unit: a percent field's value
// between 0 and 1 (0.95 for 95 %) and a proportion field's value above 1 up
// to 100 (5 for 0.05), when the converted value is accepted. Each typed value
// is asked about once: after "No" the same text in the same field is taken as
// it stands.
class UnitQuestions {
 public:
  // The value to go on with: `v` converted when the user says "Yes" (the
  // field's text then shows the converted number), else `v`.
  double Settle(const Services& services, const void* field, std::string& text, std::string_view caption,
                const FieldRange& range, double v);

 private:
  std::map<const void*, std::string> declined_;
};

}  // namespace frontends
