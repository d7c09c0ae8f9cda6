#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/processors.h"
#include "platform/progress.h"

namespace platform {
namespace {

thread_local bool InsidePoolWork = false;

// The pool's size as SetPoolThreads gave it (0: the usable processors).
std::atomic<unsigned> PoolThreads{0};

// Threads StartThreads may still make (negative: no limit); set by tests only.
std::atomic<int> ThreadsLeftForTesting{-1};

// The next thread, unless the test limit is used up.
bool MayStartThread() {
  int left = ThreadsLeftForTesting.load();
  while (left >= 0) {
    if (left == 0) return false;
    if (ThreadsLeftForTesting.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

class WorkerPool {
 public:
  // The workers that could be made: with none, every job runs on its caller.
  explicit WorkerPool(unsigned threads) : workers_(StartThreads(threads - 1, [this] { WorkerLoop(); })) {}

  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  bool HasWorkers() const { return !workers_.empty(); }

  void Run(int count, const std::function<void(int)>& body) {
    std::lock_guard<std::mutex> oneJob(jobMutex_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      body_ = &body;
      count_ = count;
      next_ = 0;
      busy_ = static_cast<int>(workers_.size());
      error_ = nullptr;
      std::fegetenv(&callerEnvironment_);
      workerFaults_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    Work();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    body_ = nullptr;
    // The floating-point faults raised on the workers are raised here too,
    // as if the calling thread had run every index.
    if (workerFaults_ != 0) std::feraiseexcept(workerFaults_);
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void WorkerLoop() {
    std::uint64_t seen = 0;
    while (true) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
      }
      // The caller's floating-point control (precision, rounding, masks),
      // with clean fault flags.
      std::fesetenv(&callerEnvironment_);
      std::feclearexcept(FE_ALL_EXCEPT);
      Work();
      const int faults = std::fetestexcept(FE_ALL_EXCEPT);
      std::lock_guard<std::mutex> lock(mutex_);
      workerFaults_ |= faults;
      if (--busy_ == 0) done_.notify_one();
    }
  }

  void Work() {
    InsidePoolWork = true;
    for (int index = next_++; index < count_; index = next_++) {
      try {
        (*body_)(index);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
    }
    InsidePoolWork = false;
  }

  // Declared before workers_: the workers use them from their start.
  std::mutex jobMutex_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* body_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::exception_ptr error_;
  std::fenv_t callerEnvironment_{};  // the floating-point environment of the job's caller
  int workerFaults_ = 0;             // the fault flags the workers raised in the job
  std::vector<std::thread> workers_;
};

}  // namespace

std::vector<std::thread> StartThreads(unsigned count, const std::function<void()>& work) {
  // Each thread waits at a gate until every thread that could be made is
  // made. When one could not be (EAGAIN at a process or address-space
  // limit), the process stands at its limit: half of the threads made leave
  // at once, so that their stacks give the work room to allocate.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::size_t keep = 0;
  };
  const auto gate = std::make_shared<Gate>();
  const auto job = std::make_shared<const std::function<void()>>(work);
  std::vector<std::thread> threads;
  bool refused = false;
  try {
    threads.reserve(count);
    for (unsigned t = 0; t < count; ++t) {
      if (!MayStartThread()) {
        refused = true;
        break;
      }
      threads.emplace_back([gate, job, t] {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        const bool kept = t < gate->keep;
        lock.unlock();
        if (kept) (*job)();
      });
    }
  } catch (const std::system_error&) {
    refused = true;
  } catch (const std::bad_alloc&) {
    refused = true;
  }
  const std::size_t keep = refused ? threads.size() / 2 : threads.size();
  {
    std::lock_guard<std::mutex> lock(gate->mutex);
    gate->keep = keep;
    gate->open = true;
  }
  gate->opened.notify_all();
  for (std::size_t t = keep; t < threads.size(); ++t) threads[t].join();
  threads.resize(keep);
  return threads;
}

void RunOnOneThread(const std::function<void()>& body) {
  const bool outer = InsidePoolWork;
  InsidePoolWork = true;
  try {
    body();
  } catch (...) {
    InsidePoolWork = outer;
    throw;
  }
  InsidePoolWork = outer;
}

void LimitThreadsForTesting(int made) { ThreadsLeftForTesting = made; }

void SetPoolThreads(unsigned threads) { PoolThreads = threads; }

void ParallelFor(int count, double work, const std::function<void(int)>& body) {
  if (count <= 1 || work < kThreadWorthyWork || InsidePoolWork) {
    for (int index = 0; index < count; ++index) body(index);
    return;
  }
  static WorkerPool pool(PoolThreads > 0 ? PoolThreads.load() : UsableProcessors());
  if (!pool.HasWorkers()) {
    for (int index = 0; index < count; ++index) body(index);
    return;
  }
  pool.Run(count, body);
}

void ParallelForReporting(int count, double work, const std::function<void(int)>& body) {
  const ProgressLoop progress;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> done{0};
  ParallelFor(count, work, [&](int index) {
    if (std::this_thread::get_id() == caller) progress.Report(done.load(std::memory_order_relaxed), count);
    body(index);
    done.fetch_add(1, std::memory_order_relaxed);
  });
  progress.Report(count, count);
}

}  // namespace platform
