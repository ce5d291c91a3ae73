// Median wall-clock time of one BuildMesh for the domes that bound the module's work: the two
// largest geodesic domes of the dialog, the largest random dome of the dialog, and the largest
// random dome the module builds at all.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"

namespace {

struct Case {
  const char* name;
  DomeParameters parameters;
  int runs;
};

double MedianMilliseconds(const Case& c, MeshCollector& collector, std::size_t& points, std::size_t& triangles) {
  std::vector<double> times;
  for (int run = 0; run < c.runs; ++run) {
    collector.Reset();
    FixRandomSeed(uint32_t(1000 + run));
    SetRelaxStep(0.01);  // every run starts as a freshly loaded module does
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = BuildMesh(c.parameters, collector.Table());
    const auto stop = std::chrono::steady_clock::now();
    if (result != 0) std::printf("  %s: BuildMesh answered %d\n", c.name, int(result));
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  points = collector.Mesh().points.size();
  triangles = collector.Mesh().triangles.size();
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // An optional first argument scales the number of runs (default 1).
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const Case cases[] = {
      {"Icosahedron, division 4", DomeParameters{15, 4, 2, 1, 1, 1, 0}, 51 * scale},
      {"Octahexacube, division 4", DomeParameters{15, 4, 5, 1, 1, 1, 0}, 51 * scale},
      {"random dome, 99 points, rand 0", DomeParameters{99, 2, 99, 1, 1, 1, 0}, 11 * scale},
      {"largest random dome, rand 0", DomeParameters{double(kMaxRandomPoints), 2, 99, 1, 1, 1, 0}, 3 * scale},
  };
  MeshCollector collector;
  for (const Case& c : cases) {
    std::size_t points = 0, triangles = 0;
    const double median = MedianMilliseconds(c, collector, points, triangles);
    std::printf("%-34s %7zu points %7zu triangles  median %10.3f ms of %d runs\n", c.name, points, triangles, median,
                c.runs);
  }
  return 0;
}
