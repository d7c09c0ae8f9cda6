#pragma once
// The most work one engine run takes on. Before it starts, an engine that can
// be asked for runaway work (tovrel4, tovrel4a, mastik1, mastik1a) estimates
// its steps from the input: one step per simulated herd, per Gibbs round, per
// term of a posterior sum. A run above the budget is refused with a message
// that names the input field to reduce.
#include <initializer_list>
#include <string_view>

namespace engines {

// About an hour or more of computing on a few cores; the front-ends' largest
// runs take a few percent of it.
inline constexpr double kWorkBudget = 1e12;

// An input field the work grows with: its name as the message gives it ("the
// Monte Carlo size MCx (line 1)") and the estimate with that field cut to the
// size the front-ends usually write.
struct WorkField {
  std::string_view name;
  double workAtUsualSize;
};

// The field `name` of `input`, with the `estimate` of a copy of the input to
// which `cut` has been applied.
template <typename Input, typename Estimate, typename Cut>
WorkField CutField(std::string_view name, const Input& input, const Estimate& estimate, const Cut& cut) {
  Input usual = input;
  cut(usual);
  return {name, estimate(usual)};
}

// An EngineError naming `file` when `work` exceeds kWorkBudget; it names the
// field whose cut lowers the estimate most.
void CheckWorkBudget(std::string_view file, double work, std::initializer_list<WorkField> fields);

}  // namespace engines
