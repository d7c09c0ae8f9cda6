#pragma once
// How a long computation says how far it is and learns that the user wants it
// stopped, without knowing who shows it: a progress dialog, a recorder in a
// test, or nobody. The computation may run on a worker thread; an
// implementation makes both calls safe from there.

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

}  // namespace platform
