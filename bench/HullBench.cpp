// The random dome's hull on relaxed points (the relaxation of rand 0): the literal two-pass rule,
// the exact cubic method and the module's hull (proposal and certificate), as median times of one
// run of this program, with the ratios and whether the triangles are the same, in the same order.
//
// Beside them, qhull's time on the same points (scipy's ConvexHull, by bench/qhull-time.py, when a
// python3 with scipy is there), in the same run.
//
// bin/hull_bench [--cubic-at-largest]: the cubic method at 3252 points takes minutes and is not
// run unless asked for; the literal rule there is never run. Exits 1 when a result differs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <functional>
#include <vector>

#include "bench/BuildFlags.h"
#include "bench/Median.h"
#include "PluginSDK/tavixnew/geometry/ConvexHull.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"
#include "PluginSDK/tavixnew/geometry/Relaxation.h"
#include "tests/geometry/ReferenceHull.h"

namespace {

using Corners = std::vector<int32_t>;

// The points of the rand 0 random dome of n points that geometry_bench times, {n, 2, 99, 1, 1, 1, 0}.
std::vector<Vector3D> RelaxedPoints(int32_t n) {
  RelaxationContext context(RandomDomeSeed(DomeParameters{double(n), 2, 99, 1, 1, 1, 0}));
  DomeMesh mesh;
  if (!DistributePoints(n, 200000 / n, context, mesh)) return {};
  return std::vector<Vector3D>(mesh.points.begin(), mesh.points.begin() + n);
}

Corners MeshCorners(const DomeMesh& mesh) {
  Corners corners;
  for (int32_t t = 0; t < mesh.triangleCount; ++t) {
    const IndexTriangle& tri = mesh.triangles[std::size_t(t)];
    corners.insert(corners.end(), {tri.first, tri.second, tri.third});
  }
  return corners;
}

const char* CheckName(HullCheck check) {
  switch (check) {
    case HullCheck::kOk: return "certified";
    case HullCheck::kTooFewPoints: return "too few points";
    case HullCheck::kOutOfRange: return "out of range";
    case HullCheck::kFlat: return "flat";
    case HullCheck::kNotClosed: return "not closed";
    case HullCheck::kVerticalFace: return "vertical face";
    case HullCheck::kWrongSide: return "wrong side";
    case HullCheck::kNearPlane: return "near a plane";
    case HullCheck::kNoMemory: return "no memory";
  }
  return "?";
}

void PrintTime(const char* name, double ms, double moduleMs) {
  if (ms < 0) {
    std::printf("  %-34s %12s\n", name, "not run");
  } else {
    std::printf("  %-34s %12.3f ms   %9.1fx the module's hull  [flags as above]\n", name, ms, ms / moduleMs);
  }
}

// qhull's median time on the points (through scipy), or a negative number with the reason.
double QhullMilliseconds(const std::vector<Vector3D>& points, int runs, std::string* why) {
  const std::string file = (std::filesystem::temp_directory_path() / "tavix-hull-bench-points.txt").string();
  FILE* out = std::fopen(file.c_str(), "w");
  if (out == nullptr) {
    *why = "cannot write " + file;
    return -1;
  }
  for (const Vector3D& p : points) std::fprintf(out, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
  std::fclose(out);
  const std::string script = std::string(TAVIX_BENCH_SOURCE_DIR) + "/qhull-time.py";
  double ms = -1;
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string command =
        std::string(python) + " '" + script + "' '" + file + "' " + std::to_string(runs) + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) continue;
    double value = -1;
    int triangles = 0;
    const bool read = std::fscanf(child, "%lf %d", &value, &triangles) == 2;
    if (pclose(child) == 0 && read) {
      ms = value;
      break;
    }
  }
  std::filesystem::remove(file);
  if (ms < 0) *why = "no python3 with scipy";
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  std::printf("flags %s%s\n", std::strcmp(kModuleFlags, kReferenceFlags) == 0 ? "of both sides: " : "of the module: ",
              kModuleFlags);
  if (std::strcmp(kModuleFlags, kReferenceFlags) != 0) std::printf("flags of the references: %s\n", kReferenceFlags);
  const bool cubicAtLargest = argc > 1 && std::strcmp(argv[1], "--cubic-at-largest") == 0;
  struct Size {
    int32_t n;
    int literalRuns, cubicRuns, moduleRuns;
  };
  const Size sizes[] = {{15, 101, 101, 1001}, {99, 5, 11, 201}, {500, 3, 3, 51}, {3252, 0, cubicAtLargest ? 1 : 0, 11}};
  for (const Size& size : sizes) {
    const std::vector<Vector3D> points = RelaxedPoints(size.n);
    if (points.empty()) {
      std::printf("%d points: the relaxation could not allocate\n", int(size.n));
      status = 1;
      continue;
    }
    DomeMesh mesh;
    if (mesh.points.size() < points.size()) mesh.points.resize(points.size());
    std::copy(points.begin(), points.end(), mesh.points.begin());

    std::vector<IndexTriangle> faces, triangles;
    const HullCheck proposed = ProposeHull(points.data(), size.n, faces);
    const HullCheck certified =
        proposed == HullCheck::kOk ? CertifyHull(points.data(), size.n, faces, triangles) : proposed;
    const double proposeMs = MedianMilliseconds(size.moduleRuns, [&] { ProposeHull(points.data(), size.n, faces); });
    const double certifyMs =
        MedianMilliseconds(size.moduleRuns, [&] { CertifyHull(points.data(), size.n, faces, triangles); });

    Corners module, cubic, literal;
    const double moduleMs = MedianMilliseconds(size.moduleRuns, [&] { HullTriangles(size.n, mesh); });
    module = MeshCorners(mesh);
    double cubicMs = -1, literalMs = -1;
    if (size.cubicRuns > 0) {
      cubicMs = MedianMilliseconds(size.cubicRuns, [&] { CubicHullTriangles(size.n, mesh); });
      cubic = MeshCorners(mesh);
    }
    if (size.literalRuns > 0) literalMs = MedianMilliseconds(size.literalRuns, [&] { literal = geometry_test::ReferenceHull(points); });

    std::printf("%d relaxed points (%d iterations), %zu triangles, fast path %s\n", int(size.n), int(200000 / size.n),
                module.size() / 3, CheckName(certified));
    PrintTime("literal two-pass rule", literalMs, moduleMs);
    PrintTime("cubic method (the fallback)", cubicMs, moduleMs);
    std::printf("  %-34s %12.3f ms   (proposal %.3f ms, certificate %.3f ms; %d, %d, %d runs)\n", "module's hull",
                moduleMs, proposeMs, certifyMs, size.literalRuns, size.cubicRuns, size.moduleRuns);
    std::string why;
    const double qhullMs = QhullMilliseconds(points, size.moduleRuns, &why);
    if (qhullMs < 0) {
      std::printf("  %-34s %12s (%s)\n", "qhull (scipy), same points", "not run", why.c_str());
    } else {
      std::printf("  %-34s %12.3f ms   module / qhull %.2f  [module: %s]\n", "qhull (scipy), same points", qhullMs,
                  moduleMs / qhullMs, kModuleFlags);
    }
    std::printf("  bit-identical to the literal rule: %s; to the cubic method: %s\n",
                literalMs < 0 ? "not run" : module == literal ? "yes" : "NO",
                cubicMs < 0 ? "not run" : module == cubic ? "yes" : "NO");
    if ((literalMs >= 0 && module != literal) || (cubicMs >= 0 && module != cubic)) status = 1;
  }
  return status;
}
