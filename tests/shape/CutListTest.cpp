// The cut list of shaped domes: the published 2-frequency figures as literals, class separation at
// 4V, and every solid and a random dome against numpy's own shaping and listing of the written mesh.
#include "Host/ShapeKit/CutList.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "Host/ShapeKit/Shaping.h"
#include "Host/tavix-host/writers/MeshWriters.h"
#include "tests/host/HostTestSupport.h"
#include "tests/shape/ShapeScripts.h"
#include "tests/shape/ShapeTestSupport.h"

namespace {

using shapekit::CutList;
using shapekit::ShapeOptions;
using shapekit::ShapedDome;

// Runs the shaping and reports its error text without stopping the test. An empty cut leaves the
// sphere whole; a value sets where it is cut, 0.5 giving the hemisphere.
ShapedDome Shape(const CollectedMesh& mesh, std::optional<double> cut, double radius = 1.0) {
  ShapeOptions options;
  options.cut = cut;
  options.radius = radius;
  ShapedDome shaped;
  const std::string error = shapekit::ShapeDome(mesh, options, &shaped);
  EXPECT_EQ(error, "");
  return shaped;
}

// Turns the hub list into a map from valence to count, so comparisons do not depend on the order
// of the list.
std::map<int32_t, int32_t> Valences(const CutList& list) {
  std::map<int32_t, int32_t> out;
  for (const auto& h : list.hubs) out[h.valence] = h.count;
  return out;
}

// The 2-frequency dome (Icosahedron, division 1): the figures every dome table gives.
TEST(CutList, TwoFrequencyHemisphereAndSphere) {
  const CollectedMesh sphere = shapetest::GeodesicMesh(kIcosahedron, 1);
  // At frequency 2 an icosahedron has 10 * 4 + 2 = 42 points and 20 * 4 = 80 triangles. If these
  // are wrong, none of the figures below apply.
  ASSERT_EQ(sphere.points.size(), 42u);
  ASSERT_EQ(sphere.triangles.size(), 80u);

  // Radius 2 instead of 1 separates what must grow with the radius from what must not: lengths
  // double and areas go up fourfold, while chord factors and angles stay as they are.
  const ShapedDome half = Shape(sphere, 0.5, 2.0);
  const CutList list = shapekit::BuildCutList(half.mesh, 2.0);
  EXPECT_EQ(list.totals.points, 26);
  EXPECT_EQ(list.totals.faces, 40);
  // The hubs' struts add up to 10 * 4 + 6 * 5 + 10 * 6 = 130, twice the 65 struts, since each
  // strut ends at two hubs. The ten 4-way hubs are those on the base, which have lost the two
  // struts below the cut.
  EXPECT_EQ(Valences(list), (std::map<int32_t, int32_t>{{4, 10}, {5, 6}, {6, 10}}));
  ASSERT_EQ(list.strutClasses.size(), 2u);
  const struct {
    const char* label;
    double chordFactor, endAngle;
    int32_t count;
  } expected[] = {  // end angle asin(chord factor / 2)
      {"A", 0.54653, 15.85874, 30}, {"B", 0.61803, 18.0, 35}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& c = list.strutClasses[i];
    EXPECT_EQ(c.label, expected[i].label);
    EXPECT_NEAR(c.chordFactor, expected[i].chordFactor, 5e-6) << c.label;
    EXPECT_NEAR(c.length, 2.0 * expected[i].chordFactor, 1e-5) << c.label;
    // Both ends of a strut lie on the sphere here, so the smallest and largest end angle of a
    // class come to the same value.
    EXPECT_NEAR(c.endAngleMin, expected[i].endAngle, 2e-5) << c.label;
    EXPECT_NEAR(c.endAngleMax, expected[i].endAngle, 2e-5) << c.label;
    EXPECT_EQ(c.count, expected[i].count) << c.label;
  }
  // Consistent with the other totals: 26 points - 65 struts + 40 faces = 1, as for any surface
  // with a single open rim.
  EXPECT_EQ(list.totals.struts, 65);
  EXPECT_NEAR(list.totals.height, 2.0, 1e-9);
  // The base is a regular decagon of B struts round the equator: 2 cos 18 degrees across its flats
  // and 2 across its corners, enclosing 5 sin 36 degrees, at radius 2.
  EXPECT_NEAR(list.totals.baseWidth, 2.0 * 1.9021130325903, 1e-9);
  EXPECT_NEAR(list.totals.baseSpan, 4.0, 1e-9);
  EXPECT_NEAR(list.totals.floorArea, 4.0 * 2.9389262614624, 1e-8);
  EXPECT_EQ(list.totals.basePoints, 10);
  EXPECT_TRUE(list.totals.baseLevel);
  EXPECT_FALSE(list.totals.closed);
  // The faces: AAB with corners 55.57, 55.57 and 68.86 degrees, BBB equilateral; their areas by
  // (B / 2) sqrt(A^2 - B^2 / 4) and B^2 sqrt(3) / 4, at radius 2.
  ASSERT_EQ(list.faces.size(), 2u);
  // The angles stand in the order of the struts opposite them: in AAB the third, 68.86 degrees,
  // faces the longer B. The factor 4 is the radius squared.
  const struct {
    const char* labels;
    int32_t count;
    double angles[3], area;
  } faces[] = {{"AAB", 30, {55.56901, 55.56901, 68.86198}, 4 * 0.1393001}, {"BBB", 10, {60, 60, 60}, 4 * 0.1653961}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(list.faces[i].labels, faces[i].labels);
    EXPECT_EQ(list.faces[i].count, faces[i].count);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(list.faces[i].angles[k], faces[i].angles[k], 2e-5) << faces[i].labels;
    EXPECT_NEAR(list.faces[i].area, faces[i].area, 4e-7) << faces[i].labels;
  }
  EXPECT_NEAR(list.totals.surfaceArea, 30 * faces[0].area + 10 * faces[1].area, 2e-5);
  EXPECT_NEAR(list.totals.totalLength, 2.0 * (30 * 0.546533 + 35 * 0.618034), 1e-4);

  // Uncut at radius 1, the sphere has 60 + 60 = 120 struts, and 42 - 120 + 80 = 2 as for a closed
  // surface. Hubs of valence 4 are gone because there is no base.
  const CutList whole = shapekit::BuildCutList(Shape(sphere, std::nullopt).mesh, 1.0);
  ASSERT_EQ(whole.strutClasses.size(), 2u);
  EXPECT_EQ(whole.strutClasses[0].count, 60);
  EXPECT_EQ(whole.strutClasses[1].count, 60);
  EXPECT_EQ(Valences(whole), (std::map<int32_t, int32_t>{{5, 12}, {6, 30}}));
  ASSERT_EQ(whole.faces.size(), 2u);
  EXPECT_EQ(whole.faces[0].labels, "AAB");
  EXPECT_EQ(whole.faces[0].count, 60);
  EXPECT_EQ(whole.faces[1].labels, "BBB");
  EXPECT_EQ(whole.faces[1].count, 20);
}

// Labels after Z run on as a spreadsheet's columns do.
TEST(CutList, LabelsPastZ) {
  // There is no digit for zero in this numbering, so 26 is AA and not BA. One and two letters
  // together cover 26 + 676 = 702 labels, which makes 701 the last of them, ZZ, and 702 the first
  // with three.
  const struct {
    int32_t index;
    const char* label;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& c : cases) EXPECT_EQ(shapekit::StrutLabel(c.index), c.label) << c.index;
}

// The checks below run Linux programs (python3 with numpy, admesh), which a test under wine cannot
// start: they are built for the Linux presets only, so a win32 run reports no skip for them.
#ifndef _WIN32
struct Independent {
  // What the script printed, parsed but not judged. Classes keep the order of the output because
  // they are compared by position; hubs and faces are looked up by key.
  int32_t points = 0, triangles = 0;
  std::vector<std::array<double, 4>> classes;  // length, count, end angle min, max
  std::map<int32_t, int32_t> hubs;
  std::map<std::string, int32_t> faces;
  std::map<std::string, std::array<double, 4>> faceShapes;  // three angles and the area
  double height = 0, baseWidth = 0, baseSpan = 0, baseSpread = 0, surfaceArea = 0, floorArea = 0, totalLength = 0,
         topSpread = 0;
  // Filled when the script prints a volume line and empty otherwise. Whether it is present is
  // itself compared, against the list's closed flag.
  std::optional<double> volume;
};

// Writes the mesh and the script into the caller's scratch directory and parses what the script
// prints. The mesh goes over unshaped, so cutting and scaling are done a second time in Python and
// an error in the shaping code shows up as a difference.
Independent RunIndependent(const CollectedMesh& mesh, double cut, double radius, const hosttest::ScratchDir& dir) {
  Independent out;
  const std::string obj = dir.File("dome.obj"), script = dir.File("cutlist.py");
  hosttest::WriteBytes(obj, MeshToObj(mesh));
  hosttest::WriteBytes(script, shapetest::kCutListScript);
  std::string output;
  // std::to_string keeps six decimals. The cuts and radii used below fit into that exactly; a
  // finer value would reach the script rounded and the two sides would shape different domes.
  const int status = RunCommand({"/usr/bin/python3", script, obj, std::to_string(cut), std::to_string(radius)}, &output);
  EXPECT_EQ(status, 0) << output;
  std::istringstream lines(output);
  std::string key;
  // Each line starts with a word that tells how many values follow. The lines may come in any
  // order, apart from the class lines among themselves.
  while (lines >> key) {
    if (key == "points") lines >> out.points;
    else if (key == "triangles") lines >> out.triangles;
    else if (key == "class") {
      std::array<double, 4> c;
      lines >> c[0] >> c[1] >> c[2] >> c[3];
      out.classes.push_back(c);
    } else if (key == "hub") {
      int32_t v, n;
      lines >> v >> n;
      out.hubs[v] = n;
    } else if (key == "face") {
      std::string labels;
      int32_t n;
      std::array<double, 4> shape;
      lines >> labels >> n >> shape[0] >> shape[1] >> shape[2] >> shape[3];
      out.faces[labels] = n;
      out.faceShapes[labels] = shape;
    } else if (key == "height") lines >> out.height;
    else if (key == "base_width") lines >> out.baseWidth;
    else if (key == "base_span") lines >> out.baseSpan;
    else if (key == "base_spread") lines >> out.baseSpread;
    else if (key == "surface_area") lines >> out.surfaceArea;
    else if (key == "floor_area") lines >> out.floorArea;
    else if (key == "volume") lines >> out.volume.emplace();
    else if (key == "total_length") lines >> out.totalLength;
    else if (key == "top_z_spread") lines >> out.topSpread;
    else ADD_FAILURE() << "unexpected line " << key << " in\n" << output;
  }
  return out;
}

void ExpectSameAsIndependent(const CollectedMesh& mesh, double cut, double radius, const std::string& what) {
  SCOPED_TRACE(what);
  hosttest::ScratchDir dir;
  const Independent ref = RunIndependent(mesh, cut, radius, dir);
  // A cut of 1 or more is passed on as exactly 1.0 and not as an empty option, so the last
  // geodesic case goes through the cutting path too.
  const ShapedDome shaped = Shape(mesh, cut < 1 ? std::optional<double>(cut) : std::optional<double>(1.0), radius);
  const CutList list = shapekit::BuildCutList(shaped.mesh, radius);
  // Lengths are allowed an error in proportion to the radius: 1e-9 at radius 1, 2e-6 at radius
  // 2000. Areas further down use the radius squared, or the area itself, in the same way.
  const double eps = 1e-9 * radius;
  EXPECT_EQ(list.totals.points, ref.points);
  EXPECT_EQ(list.totals.faces, ref.triangles);
  // Fatal, because the loop indexes both lists by the same position.
  ASSERT_EQ(list.strutClasses.size(), ref.classes.size());
  for (size_t i = 0; i < ref.classes.size(); ++i) {
    const auto& c = list.strutClasses[i];
    EXPECT_NEAR(c.length, ref.classes[i][0], eps) << c.label;
    EXPECT_EQ(c.count, int32_t(ref.classes[i][1])) << c.label;
    // The end angles are compared just for lists marked as a sphere; other domes are held to
    // lengths, counts, faces and totals.
    if (list.sphere) {
      EXPECT_NEAR(c.endAngleMin, ref.classes[i][2], 1e-7) << c.label;
      EXPECT_NEAR(c.endAngleMax, ref.classes[i][3], 1e-7) << c.label;
    }
  }
  EXPECT_EQ(Valences(list), ref.hubs);
  // A face is named by joining its strut labels. Up to 26 classes each label is one letter, so AAB
  // can be read in one way; from the 27th class on, labels such as AA make the names ambiguous.
  if (list.strutClasses.size() <= 26) {
    std::map<std::string, int32_t> faces;
    for (const auto& f : list.faces) {
      faces[f.labels] = f.count;
      const auto shape = ref.faceShapes.find(f.labels);
      // Nothing to compare a face with if the script lacks it. The comparison of the two maps
      // after the loop reports such a face, and one missing on this side as well.
      if (shape == ref.faceShapes.end()) continue;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.angles[k], shape->second[size_t(k)], 1e-6) << f.labels << " " << k;
      EXPECT_NEAR(f.area, shape->second[3], 1e-9 * radius * radius) << f.labels;
    }
    EXPECT_EQ(faces, ref.faces);
  }
  EXPECT_NEAR(list.totals.height, ref.height, eps);
  EXPECT_NEAR(list.totals.baseWidth, ref.baseWidth, eps);
  EXPECT_NEAR(list.totals.baseSpan, ref.baseSpan, eps);
  EXPECT_NEAR(list.totals.baseSpread, ref.baseSpread, eps);
  EXPECT_NEAR(list.totals.surfaceArea, ref.surfaceArea, 1e-9 * ref.surfaceArea);
  EXPECT_NEAR(list.totals.floorArea, ref.floorArea, 1e-9 * radius * radius);
  EXPECT_EQ(list.totals.closed, ref.volume.has_value());
  if (ref.volume) {
    EXPECT_NEAR(list.totals.volume, *ref.volume, 1e-9 * *ref.volume);
  }
  EXPECT_NEAR(list.totals.totalLength, ref.totalLength, 1e-9 * ref.totalLength);
}

// The cases vary solid, division, cut and radius together, with radii from 0.25 to 2000 to try the
// scaled tolerances. Without a usable Python the test is skipped and gives the reason.
TEST(CutListAgainstNumpy, EverySolidAndARandomDome) {
  const std::string missing = shapetest::MissingPython();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const struct {
    int32_t solid, division;
    double cut, radius;
  } cases[] = {
      {kTetrahedron, 2, 0.5, 1.0},  {kOctahedron, 2, 0.625, 3.5}, {kIcosahedron, 2, 0.375, 1.0},
      {kIcosahedron, 3, 0.625, 2000}, {kDodecahedron, 2, 0.5, 1.0}, {kCube, 3, 0.625, 0.25},
      {kOctahexacube, 3, 0.5, 1.0}, {kOctahedron, 3, 1.0, 1.0},
  };
  for (const auto& c : cases)
    ExpectSameAsIndependent(shapetest::GeodesicMesh(c.solid, c.division), c.cut, c.radius,
                            std::string(shapetest::kSolidNames[c.solid]) + " " + std::to_string(c.division) + " cut " +
                                std::to_string(c.cut));
  const CollectedMesh random = shapetest::RandomMesh(40, 500, 7);
  // An empty mesh would leave little to compare, so the dome has to have faces before the
  // comparison means anything.
  ASSERT_FALSE(random.triangles.empty());
  ExpectSameAsIndependent(random, 0.6, 1.5, "random 40");
  // The module's x, y and z scales give a dome off the sphere: classes and totals still agree.
  CollectedMesh stretched = shapetest::GeodesicMesh(kIcosahedron, 2);
  // Changes the points before shaping, so both sides start from the same stretched mesh, whose
  // points lie between 0.8 and 1.25 from the centre.
  for (MeshPoint& p : stretched.points) p = {p.x * 1.25, p.y, p.z * 0.8};
  ExpectSameAsIndependent(stretched, 0.5, 1.0, "Icosahedron 2 scaled 1.25, 1, 0.8");
}

// The closest classes: at division 4 the Icosahedron's dome has classes 1e-7 of the radius apart,
// and struts equal by symmetry that differ by up to 1e-10. numpy splits the sorted lengths where
// they jump by more than 1e-8; the classes and their counts must be the same.
TEST(CutListAgainstNumpy, CloseClassesStayApartAndEqualStrutsTogether) {
  const std::string missing = shapetest::MissingPython();
  if (!missing.empty()) GTEST_SKIP() << missing;
  hosttest::ScratchDir dir;
  const CollectedMesh mesh = shapetest::GeodesicMesh(kIcosahedron, 4);
  const std::string obj = dir.File("dome.obj");
  hosttest::WriteBytes(obj, MeshToObj(mesh));
  std::string output;
  // The script subtracts 1 because OBJ indices start at 1, and collects edges as sorted pairs in a
  // set so that a strut shared by two triangles counts once. It prints mean length and count per
  // class, then the smallest gap between neighbouring classes.
  ASSERT_EQ(RunCommand({"/usr/bin/python3", "-c",
                        "import sys, numpy as np\n"
                        "P=[];F=[]\n"
                        "for l in open(sys.argv[1]):\n"
                        "  f=l.split()\n"
                        "  if f and f[0]=='v': P.append([float(v) for v in f[1:4]])\n"
                        "  if f and f[0]=='f': F.append([int(v)-1 for v in f[1:4]])\n"
                        "P=np.array(P)\n"
                        "E={tuple(sorted((f[i],f[(i+1)%3]))) for f in F for i in range(3)}\n"
                        "L=np.sort([np.linalg.norm(P[a]-P[b]) for a,b in E])\n"
                        "G=np.split(L, np.nonzero(np.diff(L) > 1e-8)[0] + 1)\n"
                        "print(' '.join('%.9f:%d' % (g.mean(), len(g)) for g in G))\n"
                        "print('%.3g' % min(b.min() - a.max() for a, b in zip(G, G[1:])))\n",
                        obj},
                       &output),
            0)
      << output;
  // Built straight from the unshaped mesh at radius 1, so the lengths are those the script
  // measures in the file, without a cut or a scaling in between.
  const CutList list = shapekit::BuildCutList(mesh, 1.0);
  std::string mine;
  char item[64];
  for (const auto& c : list.strutClasses) {
    // The same format as the script's print, so one text comparison covers the number of classes,
    // their rising order, their counts and their lengths to nine decimals.
    std::snprintf(item, sizeof item, "%s%.9f:%d", mine.empty() ? "" : " ", c.length, c.count);
    mine += item;
  }
  std::istringstream lines(output);
  std::string classes, gap;
  std::getline(lines, classes);
  std::getline(lines, gap);
  EXPECT_EQ(mine, classes);
  // Guards the test itself: if the classes lay further apart than this, the agreement above would
  // no longer show that close ones are kept separate.
  EXPECT_LT(std::stod(gap), 1e-6) << "the closest two classes are not close: " << output;
}

#endif  // _WIN32

}  // namespace
