/*
 * Lays out a set of dome meshes as one POV-Ray scene and runs povray to turn such a scene file
 * into a PNG. The scene text is made in two passes: the first refuses unusable domes and finds the
 * largest radius, the second writes each mesh, unscaled, into its cell of a grid sized from that
 * radius. The text is complete in memory before the file writer sees it. Rendering reads the scene
 * from disk, so the scene must be written first, and the picture should have the width to height
 * ratio it was laid out for, or it comes out stretched.
 */
#include "Host/tavix-host/FileOps.h"
#include "Host/tavix-host/PovScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "Host/tavix-host/ExternalProgram.h"
#include "Host/tavix-host/MeshWriters.h"

namespace {

// Inclusive limit for either side. Layout and rendering both check it, because the render size is
// passed separately from the scene settings.
constexpr int kMaxPictureSide = 16384;

// 17 significant digits are enough to read the same double back, so no coordinate is rounded on
// its way into the scene.
std::string Number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

std::string Vector(double x, double y, double z) {
  return "<" + Number(x) + ", " + Number(y) + ", " + Number(z) + ">";
}

// A POV-Ray string literal: backslashes and quotes escaped, control characters dropped.
std::string PovString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    // The cast keeps UTF-8 bytes: where char is signed, bytes from 128 up are negative and would
    // be dropped as control characters.
    if (static_cast<unsigned char>(c) >= 32) out += c;
  }
  return out + "\"";
}

bool FileExists(const std::string& path) {
  struct stat info;
  // Only a regular file counts; a folder of that name answers false.
  return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFREG;
}

// povray's own report of a failure: its error lines with their continuations.
std::string PovrayErrorText(const std::string& output) {
  // Splits the output into lines first, dropping the \r of Windows line ends, because the fallback
  // below needs to count lines from the end.
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < output.size()) {
    size_t end = output.find('\n', from);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  std::string text;
  bool inError = false;
  for (const std::string& line : lines) {
    const bool continuation = !line.empty() && line[0] == ' ';
    // "rror" matches both "Error" and "error". A continuation starts with a space, so it is
    // appended without a separator, and the first line that is neither ends the error.
    if (line.find("rror") != std::string::npos || line.find("failed") != std::string::npos) {
      text += (text.empty() ? "" : " ") + line;
      inError = true;
    } else if (inError && continuation) {
      text += line;
    } else {
      inError = false;
    }
  }
  if (text.empty()) {
    // No error line was found: the last five lines stand in, without the empty ones. With 8 lines
    // the loop starts at index 3.
    for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
      if (!lines[i].empty()) text += (text.empty() ? "" : " ") + lines[i];
  }
  return text.empty() ? std::string("no output") : text;
}

struct Bounds {
  double cx, cy, cz, radius;
};

// The centre is the middle of the bounding box and the radius reaches the farthest point, not the
// box's corner. A dome turned about this centre therefore stays within the radius. Points (0,0,0)
// and (2,0,0) give centre (1,0,0) and radius 1.
Bounds MeshBounds(const CollectedMesh& mesh) {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const MeshPoint& p : mesh.points) {
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  }
  Bounds b{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2, 0};
  for (const MeshPoint& p : mesh.points)
    b.radius = std::max(b.radius, std::sqrt((p.x - b.cx) * (p.x - b.cx) + (p.y - b.cy) * (p.y - b.cy) +
                                            (p.z - b.cz) * (p.z - b.cz)));
  return b;
}

}  // namespace

std::vector<GridCell> GridLayout(size_t count, int columns) {
  if (columns <= 0) {
    // The smallest square that holds count: 7 domes give 3 columns, and index 4 lands in column 1,
    // row 1. Cells fill row by row.
    columns = 1;
    while (static_cast<size_t>(columns) * static_cast<size_t>(columns) < count) ++columns;
  }
  std::vector<GridCell> cells;
  for (size_t i = 0; i < count; ++i)
    cells.push_back({static_cast<int>(i % static_cast<size_t>(columns)), static_cast<int>(i / static_cast<size_t>(columns))});
  return cells;
}

// Candidates are in order of preference and the first existing file wins. An empty result means no
// font, which PovSceneText accepts only when no dome has a label.
std::string FindLabelFont() {
  std::vector<std::string> candidates;
#ifdef _WIN32
  if (const char* windir = std::getenv("WINDIR")) {
    for (const char* font : {"timrom.ttf", "times.ttf", "arial.ttf", "tahoma.ttf"})
      candidates.push_back(std::string(windir) + "\\Fonts\\" + font);
  }
#else
  candidates = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/povray/timrom.ttf",
                "/usr/share/povray-3.7/include/timrom.ttf", "/usr/share/fonts/truetype/povray/cyrvetic.ttf",
                "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
#endif
  for (const std::string& path : candidates) {
    if (FileExists(path)) return path;
  }
  return std::string();
}

HostStatus PovSceneText(const std::vector<PovDome>& domes, const PovSceneSettings& settings, std::string* text) {
  // Cleared first and filled only at the end, so a failure leaves the caller an empty text rather
  // than half a scene.
  text->clear();
  if (domes.empty()) return HostStatus::Fail("the scene has no domes");
  if (settings.width < 1 || settings.height < 1 || settings.width > kMaxPictureSide ||
      settings.height > kMaxPictureSide)
    return HostStatus::Fail("picture size " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                            " is out of range (1 to " + std::to_string(kMaxPictureSide) + " each)");
  bool labels = false;
  size_t longestLabel = 0;
  double radius = 0;
  std::vector<Bounds> bounds;
  // Every dome is checked and measured before anything is laid out, because cell size and label
  // size depend on the largest radius and the longest label of the whole set.
  for (size_t i = 0; i < domes.size(); ++i) {
    const std::string which = "dome " + std::to_string(i + 1);
    if (!domes[i].mesh) return HostStatus::Fail(which + " has no mesh");
    const HostStatus writable = CheckMeshWritable(*domes[i].mesh, MeshFormat::Pov);
    if (!writable.ok()) return HostStatus::Fail(which + ": " + writable.message());
    // POV-Ray refuses a mesh2 without faces.
    if (domes[i].mesh->triangles.empty()) return HostStatus::Fail(which + " has no triangles");
    bounds.push_back(MeshBounds(*domes[i].mesh));
    radius = std::max(radius, bounds.back().radius);
    labels = labels || !domes[i].label.empty();
    longestLabel = std::max(longestLabel, domes[i].label.size());
  }
  if (labels && settings.fontPath.empty())
    return HostStatus::Fail(std::string("labels need a TrueType font, and none was found (install the package ") +
                            kLabelFontPackage + ")");
  // The negated test also catches NaN. A radius of 0 would make the frame 0 by 0 and the ratio
  // below undefined.
  if (!(radius > 0) || !std::isfinite(radius)) radius = 1;

  const std::vector<GridCell> cells = GridLayout(domes.size(), settings.columns);
  int columns = 0, rows = 0;
  for (const GridCell& c : cells) {
    columns = std::max(columns, c.column + 1);
    rows = std::max(rows, c.row + 1);
  }
  // Every dome gets a square cell of 2.3 of the largest radius, and a strip below it for its label.
  const double cell = 2.3 * radius;
  // For radius 1 a cell is 2.3 wide and a row 2.8 high with labels. The strip is added to all rows
  // as soon as one dome has a label.
  const double pitch = cell + (labels ? 0.5 * radius : 0);
  // A glyph is about 0.65 of the text's size wide, a little less in most fonts: the longest label
  // fits its cell.
  constexpr double kGlyphWidth = 0.65;
  // For radius 1 the size stays 0.28 up to 10 characters. With 13 it drops to about 0.231, which
  // makes the label 1.955 wide, 0.85 of the cell.
  const double labelSize =
      std::min(0.28 * radius, 0.85 * cell / (kGlyphWidth * static_cast<double>(std::max<size_t>(longestLabel, 1))));
  double frameWidth = columns * cell, frameHeight = rows * pitch;
  // Column centres start at x = 0 and rows run down from y = 0. centreY must be taken here, before
  // frameHeight is enlarged, or the camera would look below the grid's middle.
  const double centreX = (columns - 1) * cell / 2, centreY = -frameHeight / 2;
  const double aspect = static_cast<double>(settings.width) / settings.height;
  // Only one side grows, so nothing is cut off or distorted. One labelled dome of radius 1 needs
  // 2.3 by 2.8; at 640x480 the width becomes 2.8 * 4/3, about 3.73.
  if (frameWidth / frameHeight > aspect) frameHeight = frameWidth / aspect;
  else frameWidth = frameHeight * aspect;
  frameWidth *= 1.04;
  frameHeight *= 1.04;
  const double span = std::max(frameWidth, frameHeight);

  std::string out = "// Tavix domes: " + std::to_string(domes.size()) + "\n#version 3.7;\n";
  out += "global_settings { assumed_gamma 1.0 }\n";
  out += "background { color rgb <0.75, 0.75, 0.75> }\n";
  out += "camera {\n  orthographic\n  location " + Vector(centreX, centreY, -4 * span) + "\n  look_at " +
         Vector(centreX, centreY, 0) + "\n  right x * " + Number(frameWidth) + "\n  up y * " +
         Number(frameHeight) + "\n}\n";
  // The main light stands at the upper left in front of the domes. The weaker one at the right
  // brightens the shaded side and casts no second shadow.
  out += "light_source { " + Vector(centreX - span, centreY + span, -2 * span) + " color rgb 1 }\n";
  out += "light_source { " + Vector(centreX + span, centreY + 0.5 * span, -span) +
         " color rgb 0.3 shadowless }\n";
  // Flat triangles with a sharp highlight: every facet turns its own shade.
  out += "#declare TavixFacets = texture {\n  pigment { color rgb <0.85, 0.62, 0.3> }\n"
         "  finish { ambient 0.12 diffuse 0.8 specular 0.35 roughness 0.01 }\n}\n";

  for (size_t i = 0; i < domes.size(); ++i) {
    const PovDome& dome = domes[i];
    const Bounds& b = bounds[i];
    // x is the centre of the cell, top its upper edge. In row 1 with a pitch of 2.8 and a cell of
    // 2.3, top is -2.8 and y is -3.95.
    const double x = cells[i].column * cell, top = -cells[i].row * pitch;
    const double y = top - cell / 2;
    out += "\n// dome " + std::to_string(i + 1) + (dome.label.empty() ? "" : ": " + dome.label) + "\n";
    // The dome's z axis is its up; turned towards the viewer so that its top shows too.
    const std::string modifiers = "  texture { TavixFacets }\n  translate " + Vector(-b.cx, -b.cy, -b.cz) +
                                  "\n  rotate <-60, 0, 0>\n  rotate <0, 0, -20>\n  translate " +
                                  Vector(x, y, 0) + "\n";
    // POV-Ray applies the modifiers in order: the centre moves to the origin first, so the
    // rotations turn the dome in place, and the move into its cell comes last.
    out += MeshToPovMesh2(*dome.mesh, dome.printOutput, modifiers);
    if (!dome.label.empty()) {
      // Text starts at its left end, so half the estimated width is taken off to centre it. The
      // depth of -1.5 radius puts it nearer to the camera than the dome, which reaches at most
      // -radius.
      const double width = kGlyphWidth * labelSize * static_cast<double>(dome.label.size());
      out += "text {\n  ttf " + PovString(settings.fontPath) + " " + PovString(dome.label) +
             " 0.01, 0\n  pigment { color rgb 0.05 }\n  finish { ambient 1 diffuse 0 }\n  no_shadow\n  scale " +
             Number(labelSize) + "\n  translate " +
             Vector(x - width / 2, top - cell - 0.35 * radius, -1.5 * radius) + "\n}\n";
    }
  }
  *text = std::move(out);
  return HostStatus::Ok();
}

HostStatus WritePovScene(const std::string& path, const std::vector<PovDome>& domes,
                         const PovSceneSettings& settings, FileOps& ops) {
  std::string text;
  // Making the text first means that a refused scene never gets as far as the file.
  const HostStatus made = PovSceneText(domes, settings, &text);
  if (!made.ok()) return HostStatus::Fail("cannot write '" + path + "': " + made.message());
  return WriteFileAtomically(path, text, ops);
}

HostStatus RenderPovScene(const std::string& scenePath, const std::string& pngPath, int width, int height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    return HostStatus::Fail("picture size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is out of range (1 to " + std::to_string(kMaxPictureSide) + " each)");
  if (FindProgram("povray").empty())
    return HostStatus::Fail("cannot render '" + pngPath +
                            "': povray was not found on PATH (install the package povray)");
  // With the process id this gives each render its own name, such as out.png.tmp-1234-0.png. The
  // name extends pngPath, so the file lies in the same folder and can replace the picture
  // directly.
  static unsigned counter = 0;
  const std::string temp = pngPath + ".tmp-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++) + ".png";
  std::string output;
  // povray writes to temp, so an existing picture stays as it is during the run. -D turns the
  // preview off, +FN selects PNG, and -GS and -GR silence statistics and render messages, leaving
  // less for PovrayErrorText to sift.
  const int status = RunCommand({"povray", "+I" + scenePath, "+O" + temp, "+W" + std::to_string(width),
                                 "+H" + std::to_string(height), "-D", "+FN", "+A0.3", "-V", "-GS", "-GR"},
                                &output);
  // Exit status 0 is not enough: without a picture file the run counts as failed too.
  if (status != 0 || !FileExists(temp)) {
    (void)FileOps::System().Remove(temp);
    if (status == -1) return HostStatus::Fail("cannot render '" + pngPath + "': povray could not be started");
    return HostStatus::Fail("povray could not render '" + scenePath + "': " + PovrayErrorText(output));
  }
  const HostStatus moved = FileOps::System().Replace(temp, pngPath);
  if (!moved.ok()) {
    (void)FileOps::System().Remove(temp);
    return HostStatus::Fail("cannot write '" + pngPath + "': " + moved.message());
  }
  return HostStatus::Ok();
}

std::vector<GalleryEntry> GalleryEntries() {
  // The order matters, since the index into this array is stored in the entry as its solid.
  static const char* const kSolids[] = {"Tetrahedron", "Octahedron", "Icosahedron",
                                        "Dodecahedron", "Cube", "Octahexacube"};
  std::vector<GalleryEntry> entries;
  for (int solid = 0; solid < 6; ++solid) {
    // Five divisions for each of six solids: entry 5 * solid + division, so "Cube 2" is entry 22.
    // The five "Ran Dome" entries follow from index 30.
    for (int division = 0; division <= 4; ++division)
      entries.push_back({std::string(kSolids[solid]) + " " + std::to_string(division), double(solid),
                         double(division), 15});
  }
  for (const int points : {8, 15, 30, 60, 99})
    entries.push_back({"Ran Dome " + std::to_string(points), 99, 2, double(points)});
  return entries;
}
