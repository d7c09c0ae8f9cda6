// A call of the macro service as one step of Calc's Edit > Undo: whatever a
// procedure writes into cells while it runs (a fit's trial points, shuffled
// data, copied blocks) comes back with one Undo, and the user's own earlier
// steps stay reachable behind it.
//
// Only the first write into each range is recorded in the document's undo
// (Calc's own action keeps what the cells held: values, formulas); the
// document's undo manager is locked while later writes are made, so a fit of
// a thousand trial points costs one action, not a thousand. At the end the
// ranges are put back, unrecorded, as the first write left them, and their
// final values written once more, recorded, so that each recorded action is
// undone from the state it made: Undo brings back the start, Redo the end. A
// call that ends with every range it wrote as it was (a fit the user did not
// keep) leaves no step at all.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <memory>
#include <string>

namespace quorbit::calc_addin {

// The step of the calls made on this thread while it lives; one inside
// another adds nothing. Throws nothing.
class UndoStep {
 public:
  explicit UndoStep(std::string title) noexcept;
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Writes the values into `range` of `document` (none: not in an open
// document) with WriteCellValues (calc_range.h), as part of the step under
// way on this thread, if any. Throws what the write throws.
void WriteValuesInStep(const css::uno::Reference<css::frame::XModel>& document,
                       const css::uno::Reference<css::table::XCellRange>& range,
                       const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& rows);

}  // namespace quorbit::calc_addin
