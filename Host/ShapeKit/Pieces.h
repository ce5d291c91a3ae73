// The cut list's steps that do the same for every strut, face or hub, shared by a few threads. Each
// item's result depends on that item alone and lands in its own place, so the output is the same
// bits on one thread or on eight; sums over items stay in item order, on the caller's thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace shapekit {

// At most this many threads, the caller's included; fewer on fewer processors, and one per
// kItemsPerThread items at most, so a small dome is done on the caller's thread alone.
inline constexpr int32_t kMaxPieceThreads = 8;
inline constexpr size_t kItemsPerThread = 4096;

// For the process: at most `threads` threads (0: no cap but the above), one per `itemsPerThread`
// items. Tests and benches set it to compare one thread with many, and to cut small domes into many
// pieces.
struct PieceTuning {
  int32_t threads = 0;
  size_t itemsPerThread = kItemsPerThread;
};
// Returns the tuning before.
PieceTuning SetPieceTuning(const PieceTuning& tuning);

// The threads a step over `count` items uses.
int32_t PieceThreadsFor(size_t count);

// Runs work(begin, end) over [0, count) in consecutive ranges, several at once on `threads` threads
// (0: PieceThreadsFor(count); never more than the cap). An exception thrown by work (out of memory)
// is thrown again here once every range has stopped.
void InPieces(size_t count, const std::function<void(size_t begin, size_t end)>& work, int32_t threads = 0);

// A vector whose new elements are left as they are (resize writes nothing), for the buffers whose
// every element the pieces write: the threads, not the caller, are then the first to touch the pages.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
template <class T>
using PieceBuffer = std::vector<T, UninitializedAllocator<T>>;

// Sorts v ascending by operator<, in pieces sorted at once and then merged. The result is
// std::sort's only when no two elements are equivalent (a total order of distinct keys): callers sort
// keys with their index in them.
template <class T>
void SortInPieces(std::vector<T>* v) {
  const size_t n = v->size();
  const int32_t threads = PieceThreadsFor(n);
  if (threads <= 1) {
    std::sort(v->begin(), v->end());
    return;
  }
  std::vector<size_t> bound;
  for (int32_t t = 0; t <= threads; ++t) bound.push_back(n * size_t(t) / size_t(threads));
  const auto at = [](std::vector<T>& w, size_t i) { return w.begin() + std::ptrdiff_t(i); };
  InPieces(size_t(threads), [&](size_t first, size_t last) {
    for (size_t t = first; t < last; ++t) std::sort(at(*v, bound[t]), at(*v, bound[t + 1]));
  }, threads);
  std::vector<T> other(n);
  std::vector<T>* from = v;
  std::vector<T>* to = &other;
  while (bound.size() > 2) {
    // Runs 2k and 2k + 1 merged into one; an odd last run copied as it is.
    const size_t runs = bound.size() - 1;
    InPieces((runs + 1) / 2, [&](size_t first, size_t last) {
      for (size_t k = first; k < last; ++k) {
        const size_t lo = bound[2 * k], mid = bound[std::min(2 * k + 1, runs)], hi = bound[std::min(2 * k + 2, runs)];
        std::merge(at(*from, lo), at(*from, mid), at(*from, mid), at(*from, hi), at(*to, lo));
      }
    }, threads);
    std::vector<size_t> merged;
    for (size_t k = 0; k < bound.size(); k += 2) merged.push_back(bound[k]);
    if (merged.back() != n) merged.push_back(n);
    bound = std::move(merged);
    std::swap(from, to);
  }
  if (from != v) *v = std::move(*from);
}

}  // namespace shapekit
