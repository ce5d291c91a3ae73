// Draws the module's bitmaps and its icon from the module's own geometry and writes them into the
// resource folder given on the command line. Run through the `resource_art` target when a picture is
// to change; the files it writes are committed, so an ordinary build never runs it.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PluginSDK/tavixnew/geometry/BaseSolids.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/RandomDome.h"
#include "PluginSDK/tavixnew/geometry/Subdivision.h"
#include "tools/resart/DibFiles.h"
#include "tools/resart/FlatRenderer.h"
#include "tools/resart/Palette.h"

namespace {

constexpr Rgb kGround{224, 223, 227};
constexpr Rgb kRed{222, 34, 30};
constexpr Rgb kYellow{246, 216, 24};
constexpr Rgb kBlue{40, 78, 222};
constexpr Rgb kGreen{34, 168, 56};
constexpr Rgb kPurple{142, 52, 182};
constexpr Rgb kOrange{246, 128, 20};
constexpr Rgb kStrut{255, 236, 40};

// Face number (in subdivision order) to colour; the number lets a picture mark chosen triangles.
using FaceColour = std::function<Rgb(std::size_t)>;

// The solid with `levels` subdivision levels, keeping the triangles that `keep` accepts.
bool SolidFaces(int32_t solid, int32_t levels, const FaceColour& colour, std::vector<ShadedFace>* faces,
                const std::function<bool(const Triangle3D&)>& keep = nullptr) {
  const BaseSolid base = SelectBaseSolid(solid);
  const TriangleList* list = SubdivideSolid(base.list, levels, base.projectCorners);
  if (list == nullptr) return false;
  for (int32_t i = 0; i < list->count; ++i) {
    const Triangle3D& t = list->triangles[i];
    if (!keep || keep(t)) faces->push_back({t, colour(std::size_t(i))});
  }
  if (list != base.list) ReleaseWorkingList(list);
  return true;
}

// A dome proper: the upper half of the sphere, cut along the Octahedron's equator so the rim is even.
bool UpperHalf(const Triangle3D& t) { return t.first.z >= 0 && t.second.z >= 0 && t.third.z >= 0; }

// The sketch of a random dome: few points, briefly relaxed, so the polyhedron stays irregular.
bool RandomDomeFaces(Rgb colour, std::vector<ShadedFace>* faces) {
  static DomeMesh mesh;
  if (!BuildRandomDome(9, 12, 5, mesh)) return false;
  for (int32_t i = 0; i < mesh.triangleCount; ++i) {
    const IndexTriangle& t = mesh.triangles[std::size_t(i)];
    faces->push_back({{mesh.points[std::size_t(t.first)], mesh.points[std::size_t(t.second)],
                       mesh.points[std::size_t(t.third)]},
                      colour});
  }
  return true;
}

bool WriteBitmap(const std::string& dir, const char* name, const std::vector<ShadedFace>& faces,
                 const RenderSettings& settings, int paletteSize) {
  const RgbPicture picture = RenderFlat(faces, settings);
  const IndexedPicture indexed = ReduceToPalette(picture.pixels, settings.ground, paletteSize);
  const std::string path = dir + "/" + name;
  if (!WriteBmp8(path, picture.size, indexed.palette, indexed.indices)) return false;
  std::printf("wrote %s\n", path.c_str());
  return true;
}

// The sixteen colours of the standard 4-bit palette, in their usual order.
const std::vector<Rgb> kSixteen = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

bool WriteDomeIcon(const std::string& dir) {
  // Yellow dome; the middle triangle of every last split is red.
  std::vector<ShadedFace> faces;
  const FaceColour colour = [](std::size_t i) { return i % 4 == 2 ? Rgb{255, 0, 0} : Rgb{255, 255, 0}; };
  if (!SolidFaces(kOctahedron, 2, colour, &faces, UpperHalf)) return false;
  RenderSettings settings;
  settings.margin = 0.5;
  settings.ground = {0, 0, 0};
  const RgbPicture picture = RenderFlat(faces, settings);
  std::vector<bool> transparent(picture.pixels.size());
  std::vector<Rgb> pixels = picture.pixels;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    transparent[i] = picture.coverage[i] < 0.5;
    // Edge pixels are blended with black; undo that so they take the face's own colour.
    if (!transparent[i]) {
      const double k = 1 / picture.coverage[i];
      auto up = [k](uint8_t v) { return uint8_t(std::min(255.0, v * k + 0.5)); };
      pixels[i] = {up(pixels[i].r), up(pixels[i].g), up(pixels[i].b)};
    }
  }
  std::vector<uint8_t> indices = MapToPalette(pixels, kSixteen);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (transparent[i]) indices[i] = 0;
  }
  const std::string path = dir + "/Tavix.ico";
  if (!WriteIcon4(path, picture.size, kSixteen, indices, transparent)) return false;
  std::printf("wrote %s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RESOURCE-FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const auto plain = [](Rgb c) { return FaceColour([c](std::size_t) { return c; }); };

  struct Solid {
    const char* file;
    int32_t index;
    Rgb colour;
    double spin;  // turned so that a lit face shows
  };
  const Solid solids[] = {
      {"Tetrahedron.bmp", kTetrahedron, kRed, 80},   {"Octahedron.bmp", kOctahedron, kYellow, 25},
      {"Icosahedron.bmp", kIcosahedron, kBlue, 25},  {"Dodecahedron.bmp", kDodecahedron, kGreen, 25},
      {"Cube.bmp", kCube, kPurple, 25},              {"Octahexacube.bmp", kOctahexacube, kOrange, 25},
  };
  bool ok = true;
  for (const Solid& s : solids) {
    std::vector<ShadedFace> faces;
    RenderSettings settings;
    settings.spinDegrees = s.spin;
    ok = ok && SolidFaces(s.index, 0, plain(s.colour), &faces) && WriteBitmap(dir, s.file, faces, settings, 256);
  }

  RenderSettings struts;
  struts.drawEdges = true;
  struts.edgeColour = kStrut;
  struts.edgeWidth = 0.6;
  {
    std::vector<ShadedFace> faces;
    ok = ok && SolidFaces(kOctahedron, 1, plain(kOrange), &faces, UpperHalf) &&
         WriteBitmap(dir, "Dome.bmp", faces, struts, 21);
  }
  {
    std::vector<ShadedFace> faces;
    ok = ok && RandomDomeFaces(kOrange, &faces) && WriteBitmap(dir, "RanDome.bmp", faces, struts, 256);
  }
  ok = ok && WriteDomeIcon(dir);
  if (!ok) std::fprintf(stderr, "%s: a picture could not be made or written\n", argv[0]);
  return ok ? 0 : 1;
}
