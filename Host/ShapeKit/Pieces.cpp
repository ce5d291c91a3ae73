#include "Host/ShapeKit/Pieces.h"

#include <atomic>
#include <exception>
#include <memory>

#include "PluginSDK/tavixnew/geometry/Workers.h"

namespace shapekit {
namespace {

std::atomic<int32_t> threadLimit{0};
std::atomic<size_t> itemsPerThread{kItemsPerThread};

// Ranges per thread: a thread the shared machine is slow to wake leaves its ranges to the others.
constexpr size_t kRangesPerThread = 4;

// Asked of the system once (on Linux it reads a file each time).
int32_t ProcessorThreads() {
#if defined(TAVIX_WORKER_THREADS)
  static const int32_t threads = [] {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors > 0 ? std::min(kMaxPieceThreads, int32_t(processors)) : kMaxPieceThreads;
  }();
  return threads;
#else
  return 1;
#endif
}

#if defined(TAVIX_WORKER_THREADS)
// One set of threads for the process, started by the first step that wants them (starting threads
// for every step would cost about half a millisecond each time), ended with the process. A step is
// run on them by one caller at a time: another caller, or a piece that itself asks for pieces, does
// its work on its own thread.
std::mutex poolLock;
thread_local bool inPiece = false;

Workers* Pool() {
  static const std::unique_ptr<Workers> pool = [] {
    try {
      return std::unique_ptr<Workers>(new Workers(ProcessorThreads()));
    } catch (const std::bad_alloc&) {
      return std::unique_ptr<Workers>();
    }
  }();
  return pool.get();
}
#endif

}  // namespace

PieceTuning SetPieceTuning(const PieceTuning& tuning) {
  PieceTuning before;
  before.threads = threadLimit.exchange(tuning.threads);
  before.itemsPerThread = itemsPerThread.exchange(std::max(tuning.itemsPerThread, size_t(1)));
  return before;
}

int32_t PieceThreadsFor(size_t count) {
  int32_t threads = ProcessorThreads();
  const int32_t limit = threadLimit.load();
  if (limit > 0) threads = std::min(threads, limit);
  const size_t byItems = count / itemsPerThread.load();
  if (byItems < size_t(threads)) threads = int32_t(byItems);
  return std::max(threads, 1);
}

void InPieces(size_t count, const std::function<void(size_t, size_t)>& work, int32_t threads) {
  if (threads <= 0) threads = PieceThreadsFor(count);
  const int32_t limit = threadLimit.load();
  if (limit > 0) threads = std::min(threads, limit);
  threads = int32_t(std::min(size_t(std::max(threads, 1)), std::max(count, size_t(1))));
  if (threads == 1) {
    if (count > 0) work(0, count);
    return;
  }
  // The ranges follow the threads asked for, whatever the pool has: the same ranges on any machine,
  // done one after another where no threads can be had.
  const size_t ranges = std::min(count, size_t(threads) * kRangesPerThread);
  const auto edge = [count, ranges](size_t r) { return size_t(uint64_t(count) * uint64_t(r) / ranges); };
#if defined(TAVIX_WORKER_THREADS)
  std::unique_lock<std::mutex> lock(poolLock, std::defer_lock);
  Workers* const pool = !inPiece && lock.try_lock() ? Pool() : nullptr;
  if (pool != nullptr && pool->Count() > 1) {
    // The first range to fail keeps its exception; Run's end orders its store before the read.
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    pool->Run(int32_t(ranges), [&](int32_t r) {
      inPiece = true;
      try {
        work(edge(size_t(r)), edge(size_t(r) + 1));
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
      inPiece = false;
    });
    if (failure) std::rethrow_exception(failure);
    return;
  }
#endif
  for (size_t r = 0; r < ranges; ++r) work(edge(r), edge(r + 1));
}

}  // namespace shapekit
