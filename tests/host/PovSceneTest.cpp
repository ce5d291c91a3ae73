// POV-Ray scenes of domes side by side, and rendering them with povray to a PNG.
#include <cmath>
#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>

#include "Host/tavix-host/system/ExternalProgram.h"
#include "Host/tavix-host/writers/MeshWriters.h"
#include "Host/tavix-host/writers/PovScene.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/ToolScripts.h"

namespace {

// A // comment runs to the end of its line, so this text has to end with a newline, or the mesh
// data written after it would be swallowed by the comment.
const char* const kPrint = "// object TavixObj exported\n";

// Column count 0 lets GridLayout choose the width, and a positive count is taken as given. Three
// items in 2 columns fill (0, 0) and (1, 0), then wrap to (0, 1). Five columns for three items
// leave the one row short. The expected pairs are column first, then row.
TEST(PovScene, GridFillsRowsLeftToRight) {
  const struct {
    size_t count;
    int columns;
    std::vector<std::pair<int, int>> cells;
  } cases[] = {
      {1, 0, {{0, 0}}},
      {3, 2, {{0, 0}, {1, 0}, {0, 1}}},
      {5, 0, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},  // the smallest square that holds five is 3 wide
      {4, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {3, 5, {{0, 0}, {1, 0}, {2, 0}}},
  };
  for (const auto& c : cases) {
    const std::vector<GridCell> cells = GridLayout(c.count, c.columns);
    // The loop below indexes the expected cells by the actual count, so a mismatch has to stop the
    // test here.
    ASSERT_EQ(cells.size(), c.cells.size()) << c.count << " in " << c.columns;
    for (size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i].column, c.cells[i].first) << c.count << " in " << c.columns << ", item " << i;
      EXPECT_EQ(cells[i].row, c.cells[i].second) << c.count << " in " << c.columns << ", item " << i;
    }
  }
}

// Two domes of different size, one labelled and one not, show that print output, scaling and label
// are handled per dome.
TEST(PovScene, EachDomeIsItsMesh2WithItsPrintOutputAndItsLabel) {
  const CollectedMesh a = hosttest::Octahedron();
  CollectedMesh b = hosttest::Octahedron();
  // The stretch moves the centre and enlarges the radius, so b's scaled points differ from a's. A
  // scene that reused a's centre or radius for b would fail below.
  for (MeshPoint& p : b.points) p.x *= 3;
  PovSceneSettings settings;
  settings.fontPath = "C:\\Fonts\\my font.ttf";
  // A PovDome holds the address of its mesh, so a and b must outlive this list.
  const std::vector<PovDome> domes = {{&a, kPrint, "Octahedron \"A\""}, {&b, "// second dome\n", ""}};
  std::string text;
  const HostStatus status = PovSceneText(domes, settings, &text);
  ASSERT_TRUE(status.ok()) << status.message();

  // The directive starts right after the first newline, which makes it the second line of the
  // scene.
  EXPECT_EQ(text.find("#version 3.7;\n"), text.find('\n') + 1) << "the version comes first:\n" << text;
  for (const char* part : {"camera {", "light_source {", "#declare TavixFacets = texture {"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // Each mesh2 with the dome's own print output at its start, its points centred on the dome's
  // bounding box and in units of its radius: a's first point, (1.1, 0, 0), from the centre
  // (0.2, 0.28333.., 0.55), whose farthest corner is (-0.7, 0, 0) or (1.1, 0, 0).
  const auto firstPoint = [&](const std::string& start, double xyz[3]) {
    // The octahedron has 6 points. Searching for the print text and the vertex list as one string
    // proves that nothing stands between them.
    const size_t at = text.find(start + "  vertex_vectors {\n    6,\n    <");
    if (at == std::string::npos) return false;
    return std::sscanf(text.c_str() + text.find('<', at), "<%lf, %lf, %lf>", &xyz[0], &xyz[1], &xyz[2]) == 3;
  };
  // The y extent runs from -1/3 to 0.9, so its middle is 0.28333, and r is about 1.0921. The first
  // point is itself the farthest corner, so its scaled coordinates, about (0.824, -0.259, -0.504),
  // have length 1.
  const double cy = (0.9 - 1.0 / 3.0) / 2, r = std::sqrt(0.9 * 0.9 + cy * cy + 0.55 * 0.55);
  for (const char* start : {"mesh2 {\n// object TavixObj exported\n", "mesh2 {\n// second dome\n"}) {
    double xyz[3];
    ASSERT_TRUE(firstPoint(start, xyz)) << start << text;
    const bool second = std::string(start).find("second") != std::string::npos;
    // b is a stretched along x: its centre x is 3 * 0.2, its radius from (3.3, 0, 0).
    const double cx = second ? 0.6 : 0.2, far = second ? std::sqrt(2.7 * 2.7 + cy * cy + 0.55 * 0.55) : r;
    // For b this is 2.7 / 2.770, about 0.975. The tolerance of 1e-15 holds only if the scene
    // prints coordinates to nearly full double precision, so shortening the number format breaks
    // this check.
    EXPECT_NEAR(xyz[0], (second ? 3.3 - cx : 1.1 - cx) / far, 1e-15) << start;
    EXPECT_NEAR(xyz[1], -cy / far, 1e-15) << start;
    EXPECT_NEAR(xyz[2], -0.55 / far, 1e-15) << start;
  }
  const std::regex textured("texture \\{ TavixFacets \\}");
  // Both meshes refer to the one declared texture. The declaration itself has the words in another
  // order and is not counted.
  EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), textured), std::sregex_iterator()), 2);
  // One label, its text and the font path escaped for POV-Ray's strings.
  EXPECT_NE(text.find("ttf \"C:\\\\Fonts\\\\my font.ttf\" \"Octahedron \\\"A\\\"\""), std::string::npos) << text;
  // First and last match coincide, so the empty label of b adds no text object.
  EXPECT_EQ(text.find("text {"), text.rfind("text {"));
}

// Domes are counted from 1 in the messages and triangles from 0: the second dome is "dome 2", but
// triangles[1] is "triangle 1".
TEST(PovScene, ScenesThatCannotBeDrawnAreRefused) {
  const CollectedMesh good = hosttest::Octahedron();
  CollectedMesh empty = good;
  empty.points.clear();
  empty.triangles.clear();
  CollectedMesh broken = good;
  // The valid point indices are 0 to 5, so 9 lies past the end.
  broken.triangles[1].second = 9;
  PovSceneSettings noFont, tooWide, fine;
  // The height keeps its default of 480, which the expected message shows. That case has no label,
  // so the missing font plays no part in it.
  tooWide.width = 20000;
  fine.fontPath = "font.ttf";
  const struct {
    const char* why;
    std::vector<PovDome> domes;
    PovSceneSettings settings;
    const char* message;
  } cases[] = {
      {"no domes", {}, fine, "the scene has no domes"},
      {"no mesh", {{nullptr, kPrint, ""}}, fine, "dome 1 has no mesh"},
      {"an empty mesh", {{&good, kPrint, ""}, {&empty, kPrint, ""}}, fine, "dome 2 has no triangles"},
      {"a corner past the points", {{&broken, kPrint, ""}}, fine, "dome 1: triangle 1 names point 9"},
      {"a label without a font", {{&good, kPrint, "x"}}, noFont, "labels need a TrueType font"},
      {"too wide", {{&good, kPrint, ""}}, tooWide, "picture size 20000x480 is out of range"},
  };
  for (const auto& c : cases) {
    // A refusal must clear what the caller had in the output, so that old text can't be taken for
    // a scene.
    std::string text = "stale";
    const HostStatus status = PovSceneText(c.domes, c.settings, &text);
    ASSERT_FALSE(status.ok()) << c.why;
    // rfind with position 0 is a starts-with test, so a message may add detail after the expected
    // part.
    EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << c.why << ": " << status.message();
    EXPECT_TRUE(text.empty()) << c.why;
  }
}

TEST(PovScene, WithoutPovrayTheMessageSaysWhatToInstall) {
  hosttest::ScratchDir dir;
  const char* old = std::getenv("PATH");
  // The value is copied because changing the environment can invalidate the pointer getenv
  // returned.
  const std::string saved = old ? old : "";
#ifdef _WIN32
  _putenv_s("PATH", dir.File("").c_str());
#else
  setenv("PATH", dir.File("").c_str(), 1);
#endif
  // s.pov was never written, yet the message is about povray, so a missing program is reported
  // ahead of a missing scene.
  const HostStatus status = RenderPovScene(dir.File("s.pov"), dir.File("s.png"), 32, 32);
#ifdef _WIN32
  _putenv_s("PATH", saved.c_str());
#else
  setenv("PATH", saved.c_str(), 1);
#endif
  // The checks come after PATH is restored, because a failed ASSERT returns at once and would
  // leave later tests with the changed PATH.
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "cannot render '" + dir.File("s.png") +
                                  "': povray was not found on PATH (install the package povray)");
  EXPECT_TRUE(dir.Names().empty());
}

// Linux only: povray is a Linux program here, which a test running under wine cannot start.
#ifndef _WIN32
TEST(PovSceneWithPovray, RendersAPngOfTheRequestedSizeThatShowsTheDomes) {
  if (FindProgram("povray").empty()) GTEST_SKIP() << "povray is missing (install the package povray)";
  std::string output;
  // Importing zlib makes a python3 that lacks this module count as missing too.
  if (RunCommand({"/usr/bin/python3", "-c", "import zlib"}, &output) != 0)
    GTEST_SKIP() << "/usr/bin/python3 is missing: " << output;

  hosttest::ScratchDir dir;
  const CollectedMesh mesh = hosttest::Octahedron();
  PovSceneSettings settings;
  // Width and height differ so that swapping them would show in the picture.
  settings.width = 96;
  settings.height = 64;
  settings.fontPath = FindLabelFont();
  // A label without a font is refused, so with no font on the machine the domes go unlabelled.
  const std::string label = settings.fontPath.empty() ? "" : "Octahedron";
  const std::string scene = dir.File("domes.pov"), png = dir.File("domes.png");
  ASSERT_TRUE(WritePovScene(scene, {{&mesh, kPrint, label}, {&mesh, kPrint, label}}, settings).ok());
  const HostStatus rendered = RenderPovScene(scene, png, settings.width, settings.height);
  ASSERT_TRUE(rendered.ok()) << rendered.message();
  // This has to run before png.py is written into the same directory. It shows that rendering
  // leaves no working files behind.
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"domes.pov", "domes.png"}));

  const std::string script = dir.File("png.py");
  hosttest::WriteBytes(script, hosttest::kPngScript);
  ASSERT_EQ(RunCommand({"/usr/bin/python3", script, png}, &output), 0) << output;
  int width = 0, height = 0, colours = 0;
  char centre[16] = {}, corner[16] = {};
  // The limit of 15 characters leaves room for the terminating zero in the 16-byte buffers.
  ASSERT_EQ(std::sscanf(output.c_str(), "%d %d %d %15s %15s", &width, &height, &colours, centre, corner), 5) << output;
  EXPECT_EQ(width, 96);
  EXPECT_EQ(height, 64);
  EXPECT_GT(colours, 1) << "the picture is one flat colour";
  // Two domes side by side: the centre is background between them, and so is the corner.
  EXPECT_STREQ(centre, corner) << output;
  if (label.empty()) std::printf("note: no TrueType font found, the labels were left out\n");
}
#endif

#ifndef _WIN32
TEST(PovSceneWithPovray, AFailedRenderGivesPovraysErrorAndKeepsTheOldPicture) {
  if (FindProgram("povray").empty()) GTEST_SKIP() << "povray is missing (install the package povray)";
  hosttest::ScratchDir dir;
  const std::string scene = dir.File("bad.pov"), png = dir.File("bad.png");
  hosttest::WriteBytes(scene, "#version 3.7;\nsphere { <0, 0, 0> oops }\n");
  hosttest::WriteBytes(png, "old picture");
  const HostStatus rendered = RenderPovScene(scene, png, 16, 16);
  ASSERT_FALSE(rendered.ok());
  EXPECT_EQ(rendered.message().rfind("povray could not render '" + scene + "': ", 0), 0u) << rendered.message();
  EXPECT_NE(rendered.message().find("Parse Error"), std::string::npos) << rendered.message();
  EXPECT_NE(rendered.message().find("line 2"), std::string::npos) << rendered.message();
  // The old bytes must survive, so a failed render may not truncate or replace the target.
  EXPECT_EQ(hosttest::ReadBytes(png), "old picture");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"bad.pov", "bad.png"}));
}
#endif

}  // namespace

// Labels come out at least kMinLabelPixels high, or not at all: the text's size in the picture's
// pixels is its scale over the camera's height times the picture's height.
TEST(PovScene, LabelsAreDrawnOnlyWhereTheyAreReadable) {
  // Three domes with automatic columns lose their labels at 200x150 and keep them at 320x240. The
  // 35 domes in 5 columns make 7 rows, and halving 800x1330 to 400x665 drops the labels there.
  const CollectedMesh mesh = hosttest::Octahedron();
  const struct {
    int width, height, domes, columns;
    const char* label;
    bool labels;
  } cases[] = {// a scene's names, and the gallery's
               {64, 48, 3, 0, "Tavix001", false},          {200, 150, 3, 0, "Tavix001", false},
               {320, 240, 3, 0, "Tavix001", true},         {4096, 3072, 3, 0, "Tavix001", true},
               {800, 1330, 35, 5, "Octahexacube 4", true}, {400, 665, 35, 5, "Octahexacube 4", false}};
  for (const auto& c : cases) {
    PovSceneSettings settings;
    settings.width = c.width;
    settings.height = c.height;
    settings.columns = c.columns;
    settings.fontPath = "font.ttf";
    std::vector<PovDome> domes(size_t(c.domes), PovDome{&mesh, "", c.label});
    std::string text;
    PovSceneReport report;
    // Leaving labels out is not an error: the status stays ok and the report tells the caller.
    ASSERT_TRUE(PovSceneText(domes, settings, &text, &report).ok());
    EXPECT_EQ(report.labelsOmitted, !c.labels) << c.width << "x" << c.height;
    const size_t label = text.find("text {");
    ASSERT_EQ(label != std::string::npos, c.labels) << c.width << "x" << c.height;
    if (!c.labels) continue;
    double scale = 0, up = 0;
    // The search starts at the text object, so a scale belonging to something earlier in the scene
    // is not picked up.
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("  scale ", label), "  scale %lf", &scale), 1);
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("  up y * "), "  up y * %lf", &up), 1);
    // A scale of one twentieth of the camera height in a picture 240 pixels high gives 12 pixels.
    EXPECT_GE(scale / up * c.height, kMinLabelPixels) << c.width << "x" << c.height;
  }
}
