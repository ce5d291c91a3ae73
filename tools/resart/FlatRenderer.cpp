/*
 * Draws triangles in parallel projection with a depth buffer, on a grid finer than the picture,
 * then averages blocks of samples into pixels. A first pass over the faces finds the projected
 * outline, which fixes the scale and centre that the second pass needs to place corners. The
 * second pass drops faces turned away, shades the rest once per face, and lets the nearest face
 * win at each sample. Corners go through Camera::Spin before they are measured against the
 * camera's axes, and the light is expressed in that same spun frame. With no faces the result is
 * plain ground with zero coverage.
 */
#include "tools/resart/FlatRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct V3 {
  double x, y, z;
};

V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector comes back unchanged instead of dividing by zero, so a triangle without area gets
// a zero normal and is later dropped as not facing the viewer.
V3 Unit(const V3& v) {
  const double l = std::sqrt(Dot(v, v));
  return l > 0 ? V3{v.x / l, v.y / l, v.z / l} : v;
}

// The viewer's frame in model coordinates, after the spin: right, up and towards the viewer.
struct Camera {
  double spinCos, spinSin;
  V3 right, up, toViewer;

  V3 Spin(const Vector3D& p) const { return {p.x * spinCos - p.y * spinSin, p.x * spinSin + p.y * spinCos, p.z}; }
};

// The three axes are perpendicular unit vectors. At tilt 0 the viewer looks along +y with z up; at
// 90 degrees the view is straight down, with +y up on the picture.
Camera MakeCamera(const RenderSettings& s) {
  const double pi = 3.14159265358979323846;
  const double spin = s.spinDegrees * pi / 180, tilt = s.tiltDegrees * pi / 180;
  Camera c;
  c.spinCos = std::cos(spin);
  c.spinSin = std::sin(spin);
  c.right = {1, 0, 0};
  c.up = {0, std::sin(tilt), std::cos(tilt)};
  c.toViewer = {0, -std::cos(tilt), std::sin(tilt)};
  return c;
}

// Larger depth means nearer to the viewer, so minus infinity lets the first face to reach a sample
// win.
struct Sample {
  double depth = -std::numeric_limits<double>::infinity();
  Rgb colour{};
  bool covered = false;
};

// Clamps before narrowing to a byte, so a bright value cannot wrap round. A channel of 200 at
// intensity 0.38 becomes 76.
Rgb Shade(Rgb c, double intensity) {
  auto channel = [intensity](uint8_t v) {
    return uint8_t(std::lround(std::clamp(v * intensity, 0.0, 255.0)));
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

}  // namespace

RgbPicture RenderFlat(const std::vector<ShadedFace>& faces, const RenderSettings& settings) {
  const Camera cam = MakeCamera(settings);
  const int n = settings.size * settings.supersample;
  const double ss = settings.supersample;

  // Fit the outline of the whole mesh, hidden parts included, into the picture.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (const ShadedFace& f : faces) {
    for (const Vector3D* p : {&f.triangle.first, &f.triangle.second, &f.triangle.third}) {
      const V3 q = cam.Spin(*p);
      minX = std::min(minX, Dot(q, cam.right));
      maxX = std::max(maxX, Dot(q, cam.right));
      minY = std::min(minY, Dot(q, cam.up));
      maxY = std::max(maxY, Dot(q, cam.up));
    }
  }
  const double room = settings.size - 2 * settings.margin;
  // Samples per model unit. The larger extent decides, so proportions are kept: size 32, margin
  // 1.5 and 8 samples per pixel leave 29 pixels, or 232 samples, for it.
  const double scale = room * ss / std::max(maxX - minX, maxY - minY);
  const double centreX = (minX + maxX) / 2, centreY = (minY + maxY) / 2;

  // Light from the upper left, somewhat in front: right, up and towards-viewer parts.
  const double lr = -0.45, lu = 0.6, lv = 0.65;
  // Built from the camera's axes, so the light stays fixed to the viewer whatever the spin or
  // tilt.
  const V3 lightModel = Unit(V3{cam.right.x * lr + cam.up.x * lu + cam.toViewer.x * lv,
                                cam.right.y * lr + cam.up.y * lu + cam.toViewer.y * lv,
                                cam.right.z * lr + cam.up.z * lu + cam.toViewer.z * lv});

  std::vector<Sample> samples(std::size_t(n) * n);
  for (const ShadedFace& f : faces) {
    const V3 a = cam.Spin(f.triangle.first), b = cam.Spin(f.triangle.second), c = cam.Spin(f.triangle.third);
    const V3 normal = Unit(Cross(Sub(b, a), Sub(c, a)));
    // Relies on counter-clockwise corners; a face seen edge-on is dropped too.
    if (Dot(normal, cam.toViewer) <= 0) continue;
    // A face turned from the light keeps 0.38 of its colour, and one facing it squarely reaches 1.
    const double intensity = 0.38 + 0.62 * std::max(0.0, Dot(normal, lightModel));
    const Rgb faceColour = Shade(f.colour, intensity);

    const V3 corners[3] = {a, b, c};
    double sx[3], sy[3], depth[3];
    for (int i = 0; i < 3; ++i) {
      sx[i] = n / 2.0 + (Dot(corners[i], cam.right) - centreX) * scale;
      // Subtracted because rows count downwards while the up axis points upwards.
      sy[i] = n / 2.0 - (Dot(corners[i], cam.up) - centreY) * scale;
      depth[i] = Dot(corners[i], cam.toViewer);
    }
    // Twice the signed area. The flip of y makes it negative for front faces, but the weights
    // below are divided by it, so they are still positive inside.
    const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (area == 0) continue;
    // Length of the edge opposite each corner, to turn barycentric weights into distances.
    double edgeLength[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      edgeLength[i] = std::hypot(sx[k] - sx[j], sy[k] - sy[j]);
    }
    // The bounding box is clamped to the grid, which keeps the sample index in range.
    const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(n - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min(n - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    // Half the edge width, in samples: 0.75 pixels at 8 samples give 3. Each face draws its own
    // side of an edge, so two visible neighbours together show the full width.
    const double halfEdge = settings.edgeWidth * ss / 2;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        double w[3];
        for (int i = 0; i < 3; ++i) {
          const int j = (i + 1) % 3, k = (i + 2) % 3;
          w[i] = ((sx[j] - px) * (sy[k] - py) - (sx[k] - px) * (sy[j] - py)) / area;
        }
        // Zero counts as inside, so a sample exactly on a shared edge is not lost between two
        // faces.
        if (w[0] < 0 || w[1] < 0 || w[2] < 0) continue;
        const double d = w[0] * depth[0] + w[1] * depth[1] + w[2] * depth[2];
        Sample& s = samples[std::size_t(y) * n + x];
        // At equal depth the face drawn earlier stays.
        if (d <= s.depth) continue;
        s.depth = d;
        s.covered = true;
        s.colour = faceColour;
        if (settings.drawEdges) {
          for (int i = 0; i < 3; ++i) {
            // The weight times twice the area is edge length times distance, so this compares the
            // distance to the edge. With weight 0.1, doubled area 200 and length 10 the distance
            // is 2 samples, inside a half width of 3.
            if (w[i] * std::fabs(area) / edgeLength[i] < halfEdge) s.colour = settings.edgeColour;
          }
        }
      }
    }
  }

  RgbPicture picture;
  picture.size = settings.size;
  picture.pixels.resize(std::size_t(settings.size) * settings.size);
  picture.coverage.resize(picture.pixels.size());
  const int per = settings.supersample;
  for (int y = 0; y < settings.size; ++y) {
    for (int x = 0; x < settings.size; ++x) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int j = 0; j < per; ++j) {
        for (int i = 0; i < per; ++i) {
          const Sample& s = samples[std::size_t(y * per + j) * n + (x * per + i)];
          // Uncovered samples blend in the ground colour, while coverage records the mesh's share
          // separately: 16 of 64 samples give 0.25.
          const Rgb c = s.covered ? s.colour : settings.ground;
          covered += s.covered;
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      const double count = per * per;
      const std::size_t at = std::size_t(y) * settings.size + x;
      picture.pixels[at] = {uint8_t(std::lround(r / count)), uint8_t(std::lround(g / count)),
                            uint8_t(std::lround(b / count))};
      picture.coverage[at] = covered / count;
    }
  }
  return picture;
}
