#pragma once
// How a long computation says how far it is and learns that the user wants it
// stopped, without knowing who shows it: a progress dialog, a recorder in a
// test, or nobody. The computation may run on a worker thread; an
// implementation makes both calls safe from there.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

namespace platform {

class Progress {
 public:
  virtual ~Progress() = default;
  // `done` of `total` steps (total 0: not known in advance) and what is being
  // computed now ("Sample size 400").
  virtual void Report(long long done, long long total, std::string_view note) = 0;
  // True once the user asked to stop. The computation then ends soon by
  // throwing Cancelled (ThrowIfCancelled).
  [[nodiscard]] virtual bool CancelRequested() const = 0;
};

// What a computation throws when it stops because its progress was cancelled.
class Cancelled : public std::exception {
 public:
  [[nodiscard]] const char* what() const noexcept override { return "Cancelled"; }
};

// Throws Cancelled when `progress` (may be null: nobody can cancel) was cancelled.
inline void ThrowIfCancelled(const Progress* progress) {
  if (progress && progress->CancelRequested()) throw Cancelled();
}

// ---- The progress of the calling thread ----------------------------------------
//
// Loops deep inside a computation that takes no Progress argument (the
// numerical library's matrix kernels, minimisers and sorts) report how far
// they are through a ProgressLoop, to the progress that their caller set for
// its own thread with a ProgressScope. Without a scope, and on every other
// thread (a worker of the pool), the reports go nowhere: so a loop reports
// from the thread that called it, between the steps of work it shares out,
// never from a worker. Only the outermost loop reports: a loop that runs
// inside another (an inversion inside each iteration of a minimiser) is quiet,
// so the progress never runs back. ProgressStages divides the work of a scope
// into stages (a factorisation, then its iteration), each loop of a stage
// reporting 0..total of its share. A report costs a thread-local test when
// nobody listens.

namespace progress_detail {
// Where the calling thread's reports go, which share of the whole the
// current stage is, and how many reporting loops are running.
struct ThreadProgress {
  Progress* target = nullptr;
  double first = 0;  // the share done before the current stage
  double width = 1;  // the current stage's share
  int loops = 0;
};
inline thread_local ThreadProgress Current;
// The units in which a scope's Progress receives its reports.
inline constexpr long long kUnits = 1000000;
}  // namespace progress_detail

// For its lifetime the calling thread's reports go to `progress` (null:
// nowhere), as the whole (stages from the start); the former receiver comes
// back at its end.
class ProgressScope {
 public:
  explicit ProgressScope(Progress* progress) noexcept : saved_(progress_detail::Current) {
    progress_detail::Current = {progress, 0, 1, 0};
  }
  ~ProgressScope() { progress_detail::Current = saved_; }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  progress_detail::ThreadProgress saved_;
};

// The current stage divided into `count` equal stages that the work passes
// through in order: the first from the start, the next at each Next(); each
// loop of a stage reports 0..total of its share. The enclosing stage comes
// back at the end.
class ProgressStages {
 public:
  explicit ProgressStages(long long count) noexcept
      : first_(progress_detail::Current.first), width_(progress_detail::Current.width), count_(std::max(count, 1LL)) {
    Enter();
  }
  ~ProgressStages() {
    progress_detail::Current.first = first_;
    progress_detail::Current.width = width_;
  }
  ProgressStages(const ProgressStages&) = delete;
  ProgressStages& operator=(const ProgressStages&) = delete;

  // Into the next stage (the last stays the last).
  void Next() noexcept {
    if (index_ + 1 < count_) ++index_;
    Enter();
  }

 private:
  void Enter() const noexcept {
    const double share = width_ / static_cast<double>(count_);
    progress_detail::Current.first = first_ + share * static_cast<double>(index_);
    progress_detail::Current.width = share;
  }

  double first_;
  double width_;
  long long count_;
  long long index_ = 0;
};

// One loop of a long computation, made before the loop runs: Report tells the
// calling thread's progress how far it is, when it is the outermost loop.
class ProgressLoop {
 public:
  ProgressLoop() noexcept : outermost_(progress_detail::Current.loops++ == 0) {}
  ~ProgressLoop() { --progress_detail::Current.loops; }
  ProgressLoop(const ProgressLoop&) = delete;
  ProgressLoop& operator=(const ProgressLoop&) = delete;

  // `done` of `total` steps of the loop (total 0 or below: nothing). What the
  // receiver throws is dropped: a progress display never ends a computation.
  void Report(long long done, long long total) const noexcept {
    const progress_detail::ThreadProgress& p = progress_detail::Current;
    if (!outermost_ || p.target == nullptr || total <= 0) return;
    const double part = std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
    try {
      p.target->Report(std::llround((p.first + p.width * part) * progress_detail::kUnits), progress_detail::kUnits, {});
    } catch (...) {}
  }

 private:
  bool outermost_;
};

}  // namespace platform
