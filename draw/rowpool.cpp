#include "draw/rowpool.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// The rows of one picture: claimed by the workers in drawing order, one or a
// few at a time, each published with its own flag.
class RowJob {
public:
  RowJob(int rows, int width, RowBlockKernel kernel, int rowsPerClaim)
      : rows_(rows), width_(width), claim_(rowsPerClaim > 1 ? rowsPerClaim : 1),
        kernel_(std::move(kernel)),
        data_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(width)),
        fault_(static_cast<std::size_t>(rows), -1), done_(new std::atomic<int>[rows]) {
    for (int k = 0; k < rows; ++k)
      done_[k].store(0, std::memory_order_relaxed);
  }

  // Computes rows until none is left or the picture is abandoned.
  void Work() {
    for (;;) {
      if (cancelled_.load(std::memory_order_relaxed))
        return;
      const int k = next_.fetch_add(claim_, std::memory_order_relaxed);
      if (k >= rows_)
        return;
      const int count = std::min(claim_, rows_ - k);
      kernel_(k, count, Slot(k), &fault_[k]);
      for (int r = k; r < k + count; ++r) {
        done_[r].store(1, std::memory_order_release);
        done_[r].notify_one();
      }
    }
  }
  // Computes rows in the calling thread until row k is done (a pool without
  // workers).
  void WorkThrough(int k) {
    while (done_[k].load(std::memory_order_acquire) == 0) {
      const int claimed = next_.fetch_add(claim_, std::memory_order_relaxed);
      if (claimed >= rows_)
        return;
      const int count = std::min(claim_, rows_ - claimed);
      kernel_(claimed, count, Slot(claimed), &fault_[claimed]);
      for (int r = claimed; r < claimed + count; ++r)
        done_[r].store(1, std::memory_order_release);
    }
  }
  bool HasWork() const {
    return !cancelled_.load(std::memory_order_relaxed) &&
           next_.load(std::memory_order_relaxed) < rows_;
  }
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

  const int32_t *Wait(int k, int *faultAt) {
    while (done_[k].load(std::memory_order_acquire) == 0)
      done_[k].wait(0, std::memory_order_acquire);
    *faultAt = fault_[k];
    return Slot(k);
  }

private:
  int32_t *Slot(int k) { return data_.data() + static_cast<std::size_t>(k) * width_; }

  const int rows_, width_, claim_;
  RowBlockKernel kernel_;
  std::vector<int32_t> data_;
  std::vector<int> fault_;
  std::unique_ptr<std::atomic<int>[]> done_;
  std::atomic<int> next_{0};
  std::atomic<bool> cancelled_{false};
};

namespace {

// The cores this process may run on; none where there are no threads (a
// browser page that is not cross-origin isolated).
int UsableCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#endif
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return CPU_COUNT(&set);
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

class RowPool {
public:
  RowPool() {
    const int count = UsableCores();
    // A thread that cannot start (no memory for its stack, a limit on
    // processes) leaves the work to those that did, or to the drawing
    // thread alone.
    try {
      threads_.reserve(static_cast<std::size_t>(count));
      for (int t = 0; t < count; ++t)
        threads_.emplace_back([this] { Serve(); });
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
  }
  ~RowPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      if (current_)
        current_->Cancel();
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
      t.join();
  }

  void Post(std::shared_ptr<RowJob> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      current_ = std::move(job);
      ++generation_;
    }
    wake_.notify_all();
  }
  // Lets go of a finished or abandoned picture.
  void Release(const std::shared_ptr<RowJob> &job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ == job)
      current_.reset();
  }
  int Threads() const { return static_cast<int>(threads_.size()); }

private:
  void Serve() {
    uint64_t seen = 0;
    for (;;) {
      std::shared_ptr<RowJob> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && current_); });
        if (stopping_)
          return;
        seen = generation_;
        job = current_;
      }
      if (job->HasWork())
        job->Work();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<RowJob> current_;
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

RowPool &Pool() {
  static RowPool pool;
  return pool;
}

} // namespace

RowStream::RowStream(int rows, int width, RowKernel kernel)
    : RowStream(
          rows, width,
          [kernel = std::move(kernel), width](int row, int count, int32_t *out, int *faultAt) {
            for (int k = 0; k < count; ++k)
              faultAt[k] = kernel(row + k, out + static_cast<std::size_t>(k) * width);
          },
          1) {}

RowStream::RowStream(int rows, int width, RowBlockKernel kernel, int rowsPerClaim)
    : job_(std::make_shared<RowJob>(rows, width, std::move(kernel), rowsPerClaim)) {
  Pool().Post(job_);
}

RowStream::~RowStream() {
  job_->Cancel();
  Pool().Release(job_);
}

const int32_t *RowStream::Row(int row, int *faultAt) {
  if (Pool().Threads() == 0)
    job_->WorkThrough(row);
  return job_->Wait(row, faultAt);
}

int RowPoolThreads() {
  return Pool().Threads();
}
