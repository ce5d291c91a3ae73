// Median time of a large dome's cut list (its struts, faces and hub classes, and the text `struts`
// prints) on one thread and on the threads the host picks, from the module's own mesh. Both must be
// the same bytes (the text, and the JSON with every double to the bit); a difference exits 1.
// Whole-process times beside numpy's are bench/struts-bench.sh's.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Host/HostKit/MeshCollector.h"
#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/CutListText.h"
#include "Host/ShapeKit/HubClasses.h"
#include "Host/ShapeKit/Pieces.h"
#include "bench/BuiltMesh.h"
#include "bench/Median.h"

namespace {

struct Listed {
  std::string text, json;
};

Listed ListOf(const CollectedMesh& mesh) {
  const shapekit::CutList list = shapekit::BuildCutList(mesh, 1.0);
  const shapekit::HubClassification hubs = shapekit::ClassifyHubs(mesh, list);
  return {shapekit::CutListText(list, hubs), shapekit::CutListJson(list, hubs)};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // as tavix-host does (its main.cpp says why)
#endif
  std::printf("cut list, hub classes and text (medians of %d runs; %u processors)\n", runs,
              std::thread::hardware_concurrency());
  std::printf("%-24s %8s %12s %12s %8s %8s\n", "dome", "struts", "1 thread ms", "threads ms", "threads", "ratio");
  int status = 0;
  const struct {
    const char* name;
    double solid;  // the dome parameters' value
  } domes[] = {{"tetrahedron, division 7", 0}, {"icosahedron, division 7", 2}};
  for (const auto& d : domes) {
    CollectedMesh mesh;
    if (!BuildCollectedMesh(DomeParameters{15, 7, d.solid, 1, 1, 1, 0}, &mesh)) {
      std::printf("%s: the build failed\n", d.name);
      return 1;
    }
    Listed one, many;
    const shapekit::PieceTuning before = shapekit::SetPieceTuning({1, shapekit::kItemsPerThread});
    const double oneMs = MedianMilliseconds(runs, [&] { one = ListOf(mesh); });
    shapekit::SetPieceTuning(before);
    const double manyMs = MedianMilliseconds(runs, [&] { many = ListOf(mesh); });
    const size_t struts = mesh.triangles.size() * 3 / 2;
    std::printf("%-24s %8zu %12.1f %12.1f %8d %7.2fx\n", d.name, struts, oneMs, manyMs,
                shapekit::PieceThreadsFor(struts), oneMs / manyMs);
    if (one.text != many.text || one.json != many.json) {
      std::printf("%s: the cut list on several threads differs from the one on one thread\n", d.name);
      status = 1;
    }
  }
  return status;
}
