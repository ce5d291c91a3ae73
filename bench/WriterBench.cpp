// Median time to write one large mesh (Icosahedron, division 7) in each format: the host's
// streaming writers against the plain writer they replaced (every number through snprintf's %.17g
// into one string), kept here as the reference. Binary formats must match the reference byte for
// byte; text formats must give back every coordinate to the bit when read by strtod.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "Host/tavix-host/writers/MeshWriters.h"
#include "bench/BuiltMesh.h"

namespace {

// The plain writer: snprintf per line, appended to one string.
void Format(std::string* out, const char* format, double a, double b, double c) {
  // snprintf returns the length the whole line needs, even when it had to cut it, and append
  // trusts that count, so every line must fit the buffer. A double through %.17g takes at most 24
  // characters, as in -2.2250738585072014e-308, so three take 72 and leave room for the text
  // around them.
  char buffer[128];
  out->append(buffer, size_t(std::snprintf(buffer, sizeof buffer, format, a, b, c)));
}
// Arguments must already be long long: three plain ints would convert equally well to this
// overload and to the double one, and the call would be ambiguous. Hence the casts and the 1LL in
// the callers.
void Format(std::string* out, const char* format, long long a, long long b, long long c) {
  char buffer[128];
  out->append(buffer, size_t(std::snprintf(buffer, sizeof buffer, format, a, b, c)));
}
// Shifting puts the lowest byte first whatever the machine's own byte order: 300 in 4 bytes
// becomes 2C 01 00 00.
void Little(std::string* out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}
void RawD(std::string* out, double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  Little(out, b, 8);
}
void RawF(std::string* out, float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  Little(out, b, 4);
}

std::string PlainObj(const CollectedMesh& m) {
  std::string out = "# Tavix dome: " + std::to_string(m.points.size()) + " points, " + std::to_string(m.triangles.size()) + " triangles\n";
  for (const MeshPoint& p : m.points) Format(&out, "v %.17g %.17g %.17g\n", p.x, p.y, p.z);
  // OBJ counts vertices from 1, so the triangle 0, 1, 2 is written as "f 1 2 3".
  for (const MeshTriangle& t : m.triangles) Format(&out, "f %lld %lld %lld\n", t.first + 1LL, t.second + 1LL, t.third + 1LL);
  return out;
}
std::string PlainOff(const CollectedMesh& m) {
  std::string out = "OFF\n";
  // The third number of an OFF header is the edge count, written as 0 here.
  Format(&out, "%lld %lld %lld\n", (long long)m.points.size(), (long long)m.triangles.size(), 0LL);
  for (const MeshPoint& p : m.points) Format(&out, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
  for (const MeshTriangle& t : m.triangles) Format(&out, "3 %lld %lld %lld\n", (long long)t.first, (long long)t.second, (long long)t.third);
  return out;
}
std::string PlainPly(const CollectedMesh& m) {
  std::string out = "ply\nformat binary_little_endian 1.0\ncomment Tavix dome\n";
  out += "element vertex " + std::to_string(m.points.size()) + "\n";
  out += "property double x\nproperty double y\nproperty double z\n";
  out += "element face " + std::to_string(m.triangles.size()) + "\n";
  out += "property list uchar int vertex_indices\nend_header\n";
  for (const MeshPoint& p : m.points) {
    RawD(&out, p.x);
    RawD(&out, p.y);
    RawD(&out, p.z);
  }
  for (const MeshTriangle& t : m.triangles) {
    // The one-byte list length comes before the three 4-byte corners, as the header declares, so a
    // face takes 13 bytes and a vertex 24.
    out.push_back(3);
    for (const int32_t c : {t.first, t.second, t.third}) Little(&out, uint32_t(c), 4);
  }
  return out;
}
std::string PlainStl(const CollectedMesh& m) {
  std::string out = "Tavix dome, binary STL";
  // A binary STL header is exactly 80 bytes. The text has 22 characters, so 58 spaces follow and
  // the triangle count starts at offset 80.
  out.resize(80, ' ');
  Little(&out, uint32_t(m.triangles.size()), 4);
  for (const MeshTriangle& t : m.triangles) {
    // Corners index the points without a check, so each must be at least 0 and below the point
    // count.
    const MeshPoint &a = m.points[size_t(t.first)], &b = m.points[size_t(t.second)], &c = m.points[size_t(t.third)];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    // The cross product of the edges from a to b and from a to c: corners (0,0,0), (1,0,0),
    // (0,1,0) give the normal (0,0,1).
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle without area has length 0, and an overflow or a NaN fails one of the two tests.
    // Such a triangle gets a zero normal instead of a division that yields NaN.
    if (l > 0 && std::isfinite(l)) {
      nx /= l;
      ny /= l;
      nz /= l;
    } else {
      nx = ny = nz = 0;
    }
    // The normal stays in double until here. Rounding to float any earlier could change its last
    // bits, and the formats are compared byte for byte.
    RawF(&out, float(nx));
    RawF(&out, float(ny));
    RawF(&out, float(nz));
    for (const MeshPoint* p : {&a, &b, &c}) {
      RawF(&out, float(p->x));
      RawF(&out, float(p->y));
      RawF(&out, float(p->z));
    }
    // The two-byte attribute field ends the record: 12 floats and these 2 bytes make 50 bytes a
    // triangle.
    Little(&out, 0, 2);
  }
  return out;
}
std::string PlainPov(const CollectedMesh& m) {
  std::string out = "mesh2 {\n  vertex_vectors {\n    " + std::to_string(m.points.size());
  // Each item brings its own leading comma, after the count or the item before it, so none is left
  // trailing at the end.
  for (const MeshPoint& p : m.points) Format(&out, ",\n    <%.17g, %.17g, %.17g>", p.x, p.y, p.z);
  out += "\n  }\n  face_indices {\n    " + std::to_string(m.triangles.size());
  for (const MeshTriangle& t : m.triangles) Format(&out, ",\n    <%lld, %lld, %lld>", (long long)t.first, (long long)t.second, (long long)t.third);
  return out + "\n  }\n}\n";
}

// Every number of a text file, in order, as strtod reads it.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  const char* p = text.c_str();
  while (*p) {
    // A sign or a point counts only with a digit right after it, so a lone hyphen or full stop in
    // the text is skipped. Looking at p[1] stays inside the string because *p is not its
    // terminator.
    if ((*p >= '0' && *p <= '9') || ((*p == '-' || *p == '.') && p[1] >= '0' && p[1] <= '9')) {
      char* end = nullptr;
      numbers.push_back(std::strtod(p, &end));
      // The test above guarantees that strtod consumes at least one character, so the loop always
      // advances.
      p = end;
    } else {
      ++p;
    }
  }
  return numbers;
}

// Comparing bytes tells -0.0 from 0.0, which == would call equal.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return false;
  }
  return true;
}

// The vector must not be empty. It is taken by value, so the sort leaves the caller's order alone.
// An even count gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, and the max turns that into one run, so Median has at
  // least one time to work on.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  CollectedMesh mesh;
  if (!BuildCollectedMesh(DomeParameters{15, 7, 2, 1, 1, 1, 0}, &mesh)) {
    std::printf("the build failed\n");
    return 1;
  }
  std::printf("Icosahedron, division 7: %zu points, %zu triangles; medians of %d runs\n", mesh.points.size(),
              mesh.triangles.size(), runs);
  const std::string file = (std::filesystem::temp_directory_path() / "tavix-writer-bench").string();
  const struct {
    const char* ext;
    MeshFormat format;
    std::function<std::string(const CollectedMesh&)> plain;
    // Chooses the check: true compares the numbers read back, so their spelling may differ; false
    // demands equal bytes.
    bool text;
  } cases[] = {{".obj", MeshFormat::Obj, PlainObj, true},
               {".off", MeshFormat::Off, PlainOff, true},
               {".ply", MeshFormat::Ply, PlainPly, false},
               {".stl", MeshFormat::Stl, PlainStl, false},
               {".pov", MeshFormat::Pov, PlainPov, true}};
  int status = 0;
  std::printf("%-5s %12s %12s %8s %14s %12s %12s  %s\n", "", "plain ms", "stream ms", "ratio", "stream+file ms", "plain MB",
              "stream MB", "check");
  for (const auto& c : cases) {
    std::vector<double> plainTimes, streamTimes, fileTimes;
    std::string plain, streamed;
    for (int run = 0; run < runs; ++run) {
      auto start = std::chrono::steady_clock::now();
      plain = c.plain(mesh);
      plainTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      start = std::chrono::steady_clock::now();
      StringSink sink;
      WriteMesh(mesh, c.format, "", sink);
      streamed = std::move(sink.Text());
      streamTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      start = std::chrono::steady_clock::now();
      // This formats the mesh again and writes the file, so its time covers both steps. The status
      // is looked at only after the clock has been read.
      const HostStatus written = WriteMeshFile(file + c.ext, mesh, "");
      fileTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!written.ok()) {
        std::printf("%s\n", written.message().c_str());
        status = 1;
      }
    }
    std::filesystem::remove(file + c.ext);
    // Compares the output of the last run only.
    const bool same = c.text ? SameBits(Numbers(plain), Numbers(streamed)) : plain == streamed;
    if (!same) status = 1;
    // The ratio is plain over stream, so above 1 the streaming writer is faster: 30 ms against 10
    // ms prints 3.00.
    std::printf("%-5s %12.1f %12.1f %8.2f %14.1f %12.2f %12.2f  %s\n", c.ext, Median(plainTimes), Median(streamTimes),
                Median(plainTimes) / Median(streamTimes), Median(fileTimes), plain.size() / 1e6, streamed.size() / 1e6,
                same ? (c.text ? "every number the same bits" : "the same bytes") : "DIFFERENT");
  }
  // A failed write or a mismatch in one format sets this to 1, yet the remaining formats are still
  // measured.
  return status;
}
