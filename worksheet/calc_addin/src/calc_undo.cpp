#include "calc_undo.h"

#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <optional>
#include <vector>

#include "calc_range.h"
#include "uno_values.h"

namespace quorbit::calc_addin {

namespace uno = css::uno;
using css::document::XUndoManager;
using css::table::CellRangeAddress;
using css::table::XCellRange;
using Rows = uno::Sequence<uno::Sequence<uno::Any>>;

namespace {

// A range written during the step.
struct WrittenRange {
  uno::Reference<XCellRange> range;
  CellRangeAddress address;
  Rows before;      // the values before the first write
  bool formulas;    // before the first write, which replaced them with values
  Rows afterFirst;  // the values the first write left
  Rows end;         // the values at the end of the step
};

// The step in one document.
struct DocumentStep {
  uno::Reference<css::frame::XModel> document;
  uno::Reference<XUndoManager> undo;  // none: the document's undo is left alone
  bool locked = false;                // by the step
  std::vector<WrittenRange> ranges;

  void Lock(bool lock) {
    if (lock == locked) return;
    if (lock)
      undo->lock();
    else
      undo->unlock();
    locked = lock;
  }
};

bool SameAddress(const CellRangeAddress& a, const CellRangeAddress& b) {
  return a.Sheet == b.Sheet && a.StartColumn == b.StartColumn && a.StartRow == b.StartRow &&
         a.EndColumn == b.EndColumn && a.EndRow == b.EndRow;
}

Rows ValuesOf(const uno::Reference<XCellRange>& range) {
  return uno::Reference<css::sheet::XCellRangeData>(range, uno::UNO_QUERY_THROW)->getDataArray();
}

bool HoldsFormulas(const uno::Reference<XCellRange>& range) {
  return uno::Reference<css::sheet::XCellRangesQuery>(range, uno::UNO_QUERY_THROW)
             ->queryContentCells(css::sheet::CellFlags::FORMULA)
             ->getCount() > 0;
}

}  // namespace

struct UndoStep::State {
  std::string title;
  std::vector<DocumentStep> documents;

  DocumentStep& StepOf(const uno::Reference<css::frame::XModel>& document) {
    for (DocumentStep& d : documents)
      if (d.document == document) return d;
    DocumentStep& d = documents.emplace_back();
    d.document = document;
    try {
      const uno::Reference<XUndoManager> undo =
          uno::Reference<css::document::XUndoManagerSupplier>(document, uno::UNO_QUERY_THROW)->getUndoManager();
      // Locked by someone else: what they do with it is theirs.
      if (undo.is() && !undo->isLocked()) {
        undo->enterUndoContext(ToOUString(title));
        d.undo = undo;
      }
    } catch (const uno::Exception&) {
      d.undo.clear();
    }
    return d;
  }

  static void Finish(DocumentStep& d) {
    if (!d.undo.is()) return;
    bool changed = false;
    bool ends = true;  // every range's end state is known
    for (WrittenRange& w : d.ranges) {
      try {
        w.end = ValuesOf(w.range);
        changed = changed || w.formulas || w.end != w.before;
      } catch (const uno::Exception&) {
        ends = false;
      }
    }
    if (!ends) {
      Quietly([&] { d.Lock(false); });
      Quietly([&] { d.undo->leaveUndoContext(); });
      return;
    }
    bool ordered = true;  // the recorded actions are undone from the states they made
    try {
      d.Lock(true);
      for (const WrittenRange& w : d.ranges) WriteCellValues(w.range, w.afterFirst, false);
      d.Lock(false);
      if (changed)
        for (const WrittenRange& w : d.ranges) WriteCellValues(w.range, w.end, true);
    } catch (const uno::Exception&) {
      ordered = false;
    }
    if (!ordered) {
      // Whatever the undo makes of it, the cells keep the end of the call.
      Quietly([&] { d.Lock(true); });
      for (const WrittenRange& w : d.ranges) Quietly([&] { WriteCellValues(w.range, w.end, false); });
      Quietly([&] { d.Lock(false); });
      Quietly([&] { d.undo->leaveUndoContext(); });
      return;
    }
    Quietly([&] { d.undo->leaveUndoContext(); });
    if (changed) return;
    // Nothing to take back: taking the step back leaves every cell as it was
    // before the call, and Undo reaches the user's own last step.
    try {
      d.undo->undo();
      d.undo->clearRedo();
    } catch (const uno::Exception&) {
      // Inside a step of the caller's own (the Quorbit menu's), which keeps
      // this one: its end is written, recorded.
      for (const WrittenRange& w : d.ranges) Quietly([&] { WriteCellValues(w.range, w.end, true); });
    }
  }

  template <class F>
  static void Quietly(F f) {
    try {
      f();
    } catch (const uno::Exception&) {}
  }
};

namespace {

thread_local UndoStep::State* ActiveStep = nullptr;

}  // namespace

UndoStep::UndoStep(std::string title) noexcept {
  if (ActiveStep != nullptr) return;
  try {
    state_ = std::make_unique<State>();
    state_->title = std::move(title);
    ActiveStep = state_.get();
  } catch (...) {
    state_.reset();
  }
}

UndoStep::~UndoStep() {
  if (!state_) return;
  ActiveStep = nullptr;
  for (DocumentStep& d : state_->documents) {
    try {
      State::Finish(d);
    } catch (...) {}
  }
}

void WriteValuesInStep(const uno::Reference<css::frame::XModel>& document, const uno::Reference<XCellRange>& range,
                       const Rows& rows) {
  DocumentStep* step = nullptr;
  std::optional<WrittenRange> first;
  try {
    if (ActiveStep != nullptr && document.is()) {
      DocumentStep& d = ActiveStep->StepOf(document);
      if (d.undo.is()) {
        const CellRangeAddress address =
            uno::Reference<css::sheet::XCellRangeAddressable>(range, uno::UNO_QUERY_THROW)->getRangeAddress();
        bool seen = false;
        for (const WrittenRange& w : d.ranges) seen = seen || SameAddress(w.address, address);
        // The first write into the range is recorded, later ones not.
        d.Lock(seen);
        if (!seen) first = WrittenRange{range, address, ValuesOf(range), HoldsFormulas(range), {}, {}};
        step = &d;
      }
    }
  } catch (const uno::Exception&) {
    step = nullptr;  // the write goes on outside the step
    first.reset();
  }
  // Recorded writes go cell by cell, whose undo is exact.
  WriteCellValues(range, rows, first.has_value());
  if (!step || !first) return;
  try {
    first->afterFirst = ValuesOf(range);
    step->ranges.push_back(std::move(*first));
  } catch (...) {
    // Not known to the step: a later write into the range is recorded again.
  }
}

}  // namespace quorbit::calc_addin
