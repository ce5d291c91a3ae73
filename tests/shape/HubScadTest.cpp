// Printable hubs of the 2V hemisphere: the plan's sizes, hubs.csv, the socket axes in each .scad
// against numpy's strut directions from the written mesh, and openscad's STL of each hub checked by
// admesh and for open bores.
#include "Host/tavix-host/writers/HubScad.h"

#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "Host/ShapeKit/Shaping.h"
#include "Host/tavix-host/writers/MeshWriters.h"
#include "tests/host/HostTestSupport.h"
#include "tests/shape/ShapeTestSupport.h"

namespace {

// argv: the shaped dome's OBJ, then .scad files. For each, the axes read back from the file's
// numbers are matched one to one with the unit directions from its hub point to that point's
// neighbours in the mesh; prints "NAME sockets N worst DEGREES".
const char* const kAxesScript = R"PY(
import re, sys
import numpy as np
P, nb = [], {}
for line in open(sys.argv[1]):
    f = line.split()
    if f and f[0] == 'v': P.append([float(v) for v in f[1:4]])
    if f and f[0] == 'f':
        c = [int(v) - 1 for v in f[1:4]]
        for i in range(3):
            nb.setdefault(c[i], set()).add(c[(i + 1) % 3]); nb.setdefault(c[(i + 1) % 3], set()).add(c[i])
P = np.array(P)
for path in sys.argv[2:]:
    text = open(path).read()
    hub = int(re.search(r'^hub_point = (\d+);', text, re.M).group(1))
    body = re.search(r'^axes = \[(.*?)^\];', text, re.M | re.S).group(1)
    axes = np.array([[float(v) for v in row.split(',')] for row in re.findall(r'\[([^\]]*)\]', body)])
    dirs = np.array([(P[n] - P[hub]) / np.linalg.norm(P[n] - P[hub]) for n in sorted(nb[hub])])
    angles = np.degrees(np.arccos(np.clip(axes @ dirs.T, -1, 1)))
    best = angles.argmin(axis=1)
    assert len(set(best)) == len(best) == len(dirs), 'axes and struts do not pair up'
    name = re.search(r'^name = "([^"]*)";', text, re.M).group(1)
    print(name, 'sockets', len(axes), 'worst %.2e' % angles.min(axis=1).max())
)PY";

// argv: an ASCII STL, the .scad it came from. For each socket, a segment along its axis (turned into
// the hub's frame) from beyond the mouth to just above the bore's bottom must cross no triangle, and
// one carried on through the core must cross some: prints "open N crossings_through_core K".
const char* const kBoreScript = R"PY(
import re, sys
import numpy as np
tri = []
for m in re.finditer(r'outer loop\s+vertex\s+(\S+)\s+(\S+)\s+(\S+)\s+vertex\s+(\S+)\s+(\S+)\s+(\S+)\s+vertex\s+(\S+)\s+(\S+)\s+(\S+)', open(sys.argv[1]).read()):
    tri.append([float(v) for v in m.groups()])
T = np.array(tri).reshape(-1, 3, 3)
text = open(sys.argv[2]).read()
num = lambda k: float(re.search(r'^%s = ([-0-9.e+]+);' % k, text, re.M).group(1))
body = re.search(r'^axes = \[(.*?)^\];', text, re.M | re.S).group(1)
axes = np.array([[float(v) for v in row.split(',')] for row in re.findall(r'\[([^\]]*)\]', body)])
frame = np.array([[float(v) for v in row.split(',')] for row in re.findall(r'\[([^\[\]]*)\]', re.search(r'^frame = \[(.*)\];', text, re.M).group(1))])
start, depth = num('socket_start'), num('socket_depth')
def crossings(p, q):
    d = q - p
    e1, e2 = T[:, 1] - T[:, 0], T[:, 2] - T[:, 0]
    h = np.cross(d, e2); a = np.einsum('ij,ij->i', e1, h)
    ok = np.abs(a) > 1e-12
    f = np.where(ok, 1 / np.where(ok, a, 1), 0)
    s = p - T[:, 0]; u = f * np.einsum('ij,ij->i', s, h)
    qv = np.cross(s, e1); v = f * (qv @ d); t = f * np.einsum('ij,ij->i', e2, qv)
    return int(np.sum(ok & (u >= 0) & (v >= 0) & (u + v <= 1) & (t >= 0) & (t <= 1)))
opened, through = 0, 0
for a in axes:
    a = frame @ a
    # Off the axis by a seventh of the bore's radius, in no special direction: a segment exactly on the
    # axis would meet the bore's end where its polygon's triangles share corners.
    side = np.cross(a, [0.3, 0.5, 0.8]); side *= 0.14 * num('strut_diameter') / 2 / np.linalg.norm(side)
    outside, bottom = (start + depth + 5) * a + side, (start + 0.5) * a + side
    opened += crossings(outside, bottom) == 0
    through += crossings(outside, (start - 1) * a + side) > 0
print('open', opened, 'of', len(axes), 'crossings_through_core', through)
)PY";

struct Planned {
  CollectedMesh mesh;
  shapekit::HubPrintPlan plan;
};

// The issue's example: the 2V hemisphere at radius 2000 with 20 mm struts.
Planned Hemisphere2V() {
  shapekit::ShapeOptions options;
  options.cut = 0.5;
  options.radius = 2000;
  shapekit::ShapedDome shaped;
  EXPECT_EQ(shapekit::ShapeDome(shapetest::GeodesicMesh(kIcosahedron, 1), options, &shaped), "");
  const shapekit::CutList list = shapekit::BuildCutList(shaped.mesh, 2000);
  const shapekit::HubClassification hubs = shapekit::ClassifyHubs(shaped.mesh, list);
  shapekit::HubPrintOptions print;
  print.strutDiameter = 20;
  Planned out{shaped.mesh, {}};
  EXPECT_EQ(shapekit::PlanPrintableHubs(shaped.mesh, list, hubs, print, &out.plan), "");
  return out;
}

TEST(HubPrint, SizesCutLengthsAndTheListOfHubs) {
  const Planned p = Hemisphere2V();
  EXPECT_EQ(p.plan.socketDepth, 30.0);
  EXPECT_EQ(p.plan.boreDiameter, 20.5);
  EXPECT_EQ(p.plan.outerRadius, 13.25);
  // The tightest angle is a base angle of the AAB triangle (sides 0.546533 and 0.618034): half of
  // 180 less its apex angle.
  const double apex = 2 * std::asin(0.618034 / (2 * 0.546533)) * 180 / shapetest::kPi, tightest = (180 - apex) / 2;
  EXPECT_NEAR(p.plan.tightestAngle, tightest, 1e-4);
  const double start = 13.25 / std::tan(tightest / 2 * shapetest::kPi / 180) + 0.5;
  EXPECT_NEAR(p.plan.socketStart, start, 1e-3);
  ASSERT_EQ(p.plan.cutLengths.size(), 2u);
  EXPECT_NEAR(p.plan.cutLengths[0], 2000 * 0.546533 - 2 * start, 0.01);
  EXPECT_NEAR(p.plan.cutLengths[1], 2000 * 0.618034 - 2 * start, 0.01);
  EXPECT_EQ(HubsCsv(p.plan),
            "class,count,mirror,struts\n"
            "AAAAA,6,,AAAAA\n"
            "ABBABB,10,,ABBABB\n"
            "BABB,5,BBAB,BABB\n"
            "BBAB,5,BABB,BBAB\n");

  // Sizes a person can get wrong.
  const struct {
    shapekit::HubPrintOptions options;
    const char* message;
  } bad[] = {
      {{0, 0.5, std::nullopt, 3}, "--strut-diameter must be a finite number more than 0, not 0"},
      {{20, -1, std::nullopt, 3}, "--clearance must be a finite number of at least 0, not -1"},
      {{20, 0.5, 0.0, 3}, "--socket-depth must be a finite number more than 0, not 0"},
      {{20, 0.5, std::nullopt, std::nan("")}, "--wall must be a finite number more than 0, not nan"},
  };
  for (const auto& c : bad) EXPECT_EQ(shapekit::CheckHubPrintOptions(c.options), c.message);
  // Struts too thick for a small dome: the hubs would take more than a strut's length.
  shapekit::ShapeOptions options;
  options.cut = 0.5;
  shapekit::ShapedDome small;
  ASSERT_EQ(shapekit::ShapeDome(shapetest::GeodesicMesh(kIcosahedron, 1), options, &small), "");
  const shapekit::CutList list = shapekit::BuildCutList(small.mesh, 1);
  shapekit::HubPrintPlan plan;
  shapekit::HubPrintOptions thick;
  thick.strutDiameter = 20;
  EXPECT_EQ(shapekit::PlanPrintableHubs(small.mesh, list, shapekit::ClassifyHubs(small.mesh, list), thick, &plan)
                .rfind("struts of class A (0.546533", 0),
            0u);
}

// The checks below run Linux programs (python3 with numpy, admesh), which a test under wine cannot
// start: they are built for the Linux presets only, so a win32 run reports no skip for them.
#ifndef _WIN32
TEST(HubScad, SocketAxesMatchTheStrutsAndOpenscadMakesClosedHubsWithOpenBores) {
  const std::string missing = shapetest::MissingPython();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const Planned p = Hemisphere2V();
  hosttest::ScratchDir dir;
  hosttest::WriteBytes(dir.File("dome.obj"), MeshToObj(p.mesh));
  hosttest::WriteBytes(dir.File("axes.py"), kAxesScript);
  std::vector<std::string> argv = {"/usr/bin/python3", dir.File("axes.py"), dir.File("dome.obj")};
  for (size_t i = 0; i < p.plan.hubs.size(); ++i) {
    std::ostringstream scad;
    WriteHubScad(p.plan, i, scad, 24);
    hosttest::WriteBytes(dir.File("hub-" + p.plan.hubs[i].name + ".scad"), scad.str());
    argv.push_back(dir.File("hub-" + p.plan.hubs[i].name + ".scad"));
  }
  std::string output;
  ASSERT_EQ(RunCommand(argv, &output), 0) << output;
  std::istringstream lines(output);
  for (const auto& hub : p.plan.hubs) {
    std::string name, word;
    size_t sockets = 0;
    double worst = 1;
    lines >> name >> word >> sockets >> word >> worst;
    EXPECT_EQ(name, hub.name);
    EXPECT_EQ(sockets, hub.sockets.size());
    EXPECT_LT(worst, 0.01) << hub.name << ": degrees between a socket axis and its strut";
  }

#ifndef _WIN32
  if (FindProgram("openscad").empty()) GTEST_SKIP() << "openscad is missing (install the package openscad): the .scad files were checked, no STL made";
  const std::string admesh = shapetest::MissingAdmesh();
  if (!admesh.empty()) GTEST_SKIP() << admesh;
  hosttest::WriteBytes(dir.File("bore.py"), kBoreScript);
  for (const auto& hub : p.plan.hubs) {
    SCOPED_TRACE(hub.name);
    const std::string scad = dir.File("hub-" + hub.name + ".scad"), stl = dir.File("hub-" + hub.name + ".stl");
    ASSERT_EQ(RunCommand({"timeout", "300", "openscad", "-o", stl, scad}, &output), 0) << output;
    ASSERT_EQ(RunCommand({"timeout", "60", "admesh", stl}, &output), 0) << output;
    // Not "Normals fixed": openscad prints the stored normals of its thinnest facets rounded, and admesh
    // counts each one it recomputes; the winding is what "Facets reversed" and "Backwards edges" check.
    for (const char* fix : {"Degenerate facets", "Edges fixed", "Facets removed", "Facets added", "Facets reversed",
                            "Backwards edges"}) {
      const size_t at = output.find(fix);
      ASSERT_NE(at, std::string::npos) << output;
      EXPECT_EQ(std::stod(output.substr(output.find(':', at) + 1)), 0) << fix << "\n" << output;
    }
    const size_t volume = output.find("Volume");
    ASSERT_NE(volume, std::string::npos);
    EXPECT_GT(std::stod(output.substr(output.find(':', volume) + 1)), 0) << output;
    ASSERT_EQ(RunCommand({"/usr/bin/python3", dir.File("bore.py"), stl, scad}, &output), 0) << output;
    const std::string n = std::to_string(hub.sockets.size());
    EXPECT_EQ(output, "open " + n + " of " + n + " crossings_through_core " + n + "\n");
    if (const char* keep = std::getenv("TAVIX_KEEP_PICTURES"))
      hosttest::WriteBytes(std::string(keep) + "/hub-" + hub.name + ".stl", hosttest::ReadBytes(stl));
  }
#endif
}

#endif  // _WIN32

}  // namespace
