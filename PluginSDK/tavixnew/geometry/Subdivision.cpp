/*
 * Splits triangles level by level: each pass of SubdivideSolid reads one list, has SplitTriangle
 * write four children per triangle into a new array, then drops the list it read unless that is
 * the base. Two file-wide counters back the test hooks, one tracking live working lists and one
 * rationing allocations. They are plain integers without a lock, so calls that subdivide or
 * release must not overlap between threads.
 */
#include "PluginSDK/tavixnew/geometry/Subdivision.h"

#include <cstddef>
#include <limits>
#include <new>

namespace {

// A level must be countable in int32_t and its array addressable; beyond that it counts as an
// allocation failure.
constexpr int32_t kMaxLevelTriangles =
    int32_t(std::numeric_limits<int32_t>::max() / 4 < std::numeric_limits<std::size_t>::max() / sizeof(Triangle3D)
                ? std::numeric_limits<int32_t>::max() / 4
                : std::numeric_limits<std::size_t>::max() / sizeof(Triangle3D));

int32_t liveWorkingLists = 0;
int32_t allocationsBeforeFailure = -1;  // negative: never fail on purpose

// Each level asks twice, for its array and then its record. Starting from 1, the first level's
// array passes and its record fails; the counter then stays at 0, so later requests fail too.
bool AllocationAllowed() {
  if (allocationsBeforeFailure < 0) return true;
  if (allocationsBeforeFailure == 0) return false;
  --allocationsBeforeFailure;
  return true;
}

Triangle3D* AllocateArray(int32_t count) {
  if (!AllocationAllowed()) return nullptr;
  return new (std::nothrow) Triangle3D[std::size_t(count)];
}

TriangleList* AllocateRecord() {
  if (!AllocationAllowed()) return nullptr;
  return new (std::nothrow) TriangleList{0, nullptr};
}

}  // namespace

Vector3D Midpoint(const Vector3D& a, const Vector3D& b) {
  return Vector3D{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
}

void SplitTriangle(const Triangle3D& triangle, bool projectCorners, Triangle3D out[4]) {
  const Vector3D& a = triangle.first;
  const Vector3D& b = triangle.second;
  const Vector3D& c = triangle.third;
  // Midpoints come from the corners as the triangle holds them, before this level projects them.
  const Vector3D ac = Normalize(Midpoint(a, c));
  const Vector3D ab = Normalize(Midpoint(a, b));
  const Vector3D bc = Normalize(Midpoint(b, c));
  const Vector3D a2 = projectCorners ? Normalize(a) : a;
  const Vector3D b2 = projectCorners ? Normalize(b) : b;
  const Vector3D c2 = projectCorners ? Normalize(c) : c;
  // All four children keep the parent's winding, so a face's orientation survives every level.
  out[0] = Triangle3D{a2, ab, ac};
  out[1] = Triangle3D{ab, b2, bc};
  out[2] = Triangle3D{ac, ab, bc};
  out[3] = Triangle3D{ac, bc, c2};
}

const TriangleList* SubdivideSolid(const TriangleList* base, int32_t levels, bool projectCorners) {
  const TriangleList* current = base;
  for (int32_t level = 0; level < levels; ++level) {
    Triangle3D* array = nullptr;
    TriangleList* next = nullptr;
    // Comparing before multiplying keeps count * 4 from overflowing; too large a count leaves next
    // null and takes the failure path below.
    if (current->count <= kMaxLevelTriangles / 4) {
      array = AllocateArray(current->count * 4);
      if (array != nullptr) next = AllocateRecord();
    }
    // The array may exist without its record here; deleting a null array is harmless.
    if (next == nullptr) {
      delete[] array;
      if (current != base) ReleaseWorkingList(current);
      return nullptr;
    }
    ++liveWorkingLists;
    for (int32_t i = 0; i < current->count; ++i) {
      // Children stay grouped in parent order: triangle 2 fills slots 8 to 11.
      SplitTriangle(current->triangles[i], projectCorners, array + 4 * i);
    }
    next->count = current->count * 4;
    next->triangles = array;
    if (current != base) ReleaseWorkingList(current);
    current = next;
  }
  return current;
}

void ReleaseWorkingList(const TriangleList* list) {
  if (list == nullptr) return;
  delete[] list->triangles;
  delete list;
  --liveWorkingLists;
}

int32_t LiveWorkingLists() { return liveWorkingLists; }

void FailWorkingListAllocationAfter(int32_t successes) { allocationsBeforeFailure = successes; }
