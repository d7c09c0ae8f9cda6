#include "engines/parallel.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engines/engine_error.h"
#include "platform/processors.h"

namespace engines {
namespace {

// Below this many inner steps a job runs on the calling thread.
constexpr double kThreadWorthyWork = 2e5;

thread_local bool inside_pool_work = false;

class WorkerPool {
 public:
  WorkerPool() {
    const unsigned threads = WorkerThreads();
    for (unsigned t = 1; t < threads; ++t) workers_.emplace_back([this] { WorkerLoop(); });
  }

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
    std::lock_guard<std::mutex> one_job(job_mutex_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      body_ = &body;
      count_ = count;
      next_ = 0;
      busy_ = static_cast<int>(workers_.size());
      error_ = nullptr;
      ++generation_;
    }
    wake_.notify_all();
    Work();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    body_ = nullptr;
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
      Work();
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  void Work() {
    inside_pool_work = true;
    for (int index = next_++; index < count_; index = next_++) {
      try {
        (*body_)(index);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
      }
    }
    inside_pool_work = false;
  }

  std::mutex job_mutex_;  // one job at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  const std::function<void(int)>* body_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::exception_ptr error_;
};

}  // namespace

unsigned WorkerThreads() {
  if (const char* text = std::getenv(kThreadsVariable)) {
    unsigned threads = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, threads);
    if (ec != std::errc() || stop != end || threads < 1 || threads > kMostWorkerThreads) {
      throw EngineError(std::string("the environment variable ") + kThreadsVariable +
                        " must be a whole number from 1 to " + std::to_string(kMostWorkerThreads));
    }
    return threads;
  }
  return platform::UsableProcessors();
}

void ParallelFor(int count, double work, const std::function<void(int)>& body) {
  if (count <= 1 || work < kThreadWorthyWork || inside_pool_work) {
    for (int index = 0; index < count; ++index) body(index);
    return;
  }
  static WorkerPool pool;
  if (!pool.HasWorkers()) {
    for (int index = 0; index < count; ++index) body(index);
    return;
  }
  pool.Run(count, body);
}

}  // namespace engines
