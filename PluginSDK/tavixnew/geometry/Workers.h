// A few threads that share the pieces of one task at a time: the relaxation's passes and the
// host's cut list use them. Built without threads (no gthreads, or TAVIX_NO_THREADS defined), the
// caller does every piece.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#if defined(_GLIBCXX_HAS_GTHREADS) && !defined(TAVIX_NO_THREADS)
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#define TAVIX_WORKER_THREADS 1
#endif

// Runs the pieces 0 to count - 1 of a task on several threads. Every thread, the caller's too, takes
// the next piece not yet taken until none is left, so a worker that the system has not yet woken
// (the processors are shared) delays nobody: the others take its pieces. Run returns when every
// piece has finished. Workers that cannot be started are done without. The threads live as long as
// the Workers: a relaxation, or the host's whole process. Runs may have any number of pieces each.
//
// The next piece and the run it belongs to are one 64-bit word (run number high, piece low), taken
// by compare-and-swap, and each run closes the last before it starts, so a worker late for one run
// can never take a piece of the next with the task of the last, nor one more of the last. A waiting worker first watches for a while (kSpins pauses, some tens of
// microseconds) before it sleeps: waking a sleeping thread costs more than the smaller passes.
class Workers {
 public:
  explicit Workers(int32_t wanted) {
#if defined(TAVIX_WORKER_THREADS)
    for (int32_t t = 1; t < wanted; ++t) {
      try {
        threads_.emplace_back([this] { Loop(); });
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
#else
    (void)wanted;
#endif
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() {
#if defined(TAVIX_WORKER_THREADS)
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_.store(true);
    }
    start_.notify_all();
    for (std::thread& thread : threads_) thread.join();
#endif
  }

  int32_t Count() const {
#if defined(TAVIX_WORKER_THREADS)
    return int32_t(threads_.size()) + 1;
#else
    return 1;
#endif
  }

  void Run(int32_t count, const std::function<void(int32_t)>& task) {
#if defined(TAVIX_WORKER_THREADS)
    if (threads_.empty()) {
      for (int32_t piece = 0; piece < count; ++piece) task(piece);
      return;
    }
    // The last run is closed first, under a run number of its own whose piece no count reaches: a
    // worker still in the last run that read the new count could otherwise take one more of its
    // pieces (with the new task), and the finished pieces would never add up to this count.
    const uint64_t closed = (next_.load() >> 32) + 1, run = closed + 1;
    next_.store(closed << 32 | kNoPiece);
    task_.store(&task);
    count_.store(count);
    finished_.store(0);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      next_.store(run << 32);
    }
    start_.notify_all();
    Take(run);
    for (int32_t spin = 0; finished_.load() != count; ++spin) {
      if (spin < kSpins) _mm_pause();
      else std::this_thread::yield();
    }
#else
    for (int32_t piece = 0; piece < count; ++piece) task(piece);
#endif
  }

 private:
#if defined(TAVIX_WORKER_THREADS)
  static constexpr int32_t kSpins = 2000;
  static constexpr uint64_t kNoPiece = 0x7FFFFFFF;

  // Takes and runs pieces of run `run` while there are any.
  void Take(uint64_t run) {
    for (;;) {
      uint64_t word = next_.load();
      int32_t piece;
      do {
        if ((word >> 32) != run) return;
        piece = int32_t(word & 0xFFFFFFFFu);
        if (piece >= count_.load()) return;
      } while (!next_.compare_exchange_weak(word, word + 1));
      (*task_.load())(piece);
      finished_.fetch_add(1);
    }
  }

  void Loop() {
    uint64_t seen = 0;
    for (;;) {
      auto ready = [this, &seen] { return stop_.load() || (next_.load() >> 32) != seen; };
      for (int32_t spin = 0; spin < kSpins && !ready(); ++spin) _mm_pause();
      if (!ready()) {
        std::unique_lock<std::mutex> lock(mutex_);
        start_.wait(lock, ready);
      }
      if (stop_.load()) return;
      seen = next_.load() >> 32;
      Take(seen);
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  // Stored before the run number moves on; used only by a thread that took a piece of that run.
  std::atomic<const std::function<void(int32_t)>*> task_{nullptr};
  std::atomic<int32_t> count_{0};
  std::atomic<uint64_t> next_{0};
  std::atomic<int32_t> finished_{0};
  std::atomic<bool> stop_{false};
#endif
};
