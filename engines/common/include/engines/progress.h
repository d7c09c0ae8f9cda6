#pragma once
// Progress of the engines that walk a range of sample sizes, for the window
// programs that run them. When the environment variable ENGINE_PROGRESS is
// "1", every finished sample size writes one line to standard error at once:
//   progress <done> <total>
// with <done> the number of finished sizes, counted from 1, and <total> the
// number of sizes in the range. Otherwise nothing is written. A failure still
// ends with its one message line, so the last line that is not a progress
// line is the reason.
namespace engines {

inline constexpr const char* kProgressVariable = "ENGINE_PROGRESS";

// Declared first in the body of a loop over the sizes from, from + step, ...,
// to: the size n counts as finished when the body is left, by its end, break,
// continue or return (not when an exception leaves it).
class SizeProgress {
 public:
  SizeProgress(long long from, long long to, long long step, long long n) noexcept;
  ~SizeProgress();
  SizeProgress(const SizeProgress&) = delete;
  SizeProgress& operator=(const SizeProgress&) = delete;

 private:
  long long done_ = 0, total_ = 0;
  int exceptions_ = 0;  // exceptions in flight when the body began
};

}  // namespace engines
