/*
 * Turns a collected mesh into the bytes of one of five file formats and saves them. MeshFormats is
 * the table that ties an extension to a format and its writer. WriteMeshFile looks up the path's
 * extension there, runs CheckMeshWritable, calls the writer and passes the finished bytes to
 * WriteFileAtomically. The writers do not check the mesh themselves, so code that calls one
 * directly must run CheckMeshWritable first; MeshToStl, for one, uses the corner numbers as
 * indexes.
 */
#include "Host/tavix-host/MeshWriters.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The format must hold exactly three floating-point conversions. A double in %.17g takes at most
// 24 characters, as in -1.7976931348623157e+308, so three of them with their separators fit in the
// 128 bytes.
void AppendFormat(std::string* out, const char* format, double a, double b, double c) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c);
  out->append(buffer, static_cast<size_t>(n));
}

// The same for three %lld, at most 20 characters each. Callers widen their int32_t values to long
// long first, since a plain int would fit this overload and the double one equally well and not
// compile.
void AppendFormat(std::string* out, const char* format, long long a, long long b, long long c) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c);
  out->append(buffer, static_cast<size_t>(n));
}

// Writes the lowest bytes of value, least significant first, whatever the host's byte order: 3 in
// four bytes becomes 03 00 00 00.
void AppendLittleEndian(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendDouble(std::string* out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  AppendLittleEndian(out, bits, 8);
}

void AppendFloat(std::string* out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  AppendLittleEndian(out, bits, 4);
}

// A dot before the last slash belongs to a directory name: "v1.2/dome" gives "", while
// "out/Dome.OBJ" gives ".obj".
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// A new format needs only a row here to be found by extension and listed in the error message, in
// table order. The print output is handed to each writer, but only the POV-Ray one uses it.
const std::vector<MeshFormatInfo>& MeshFormats() {
  static const std::vector<MeshFormatInfo> formats = {
      {MeshFormat::Obj, ".obj", "Wavefront OBJ text, every coordinate exact",
       [](const CollectedMesh& mesh, const std::string&) { return MeshToObj(mesh); }},
      {MeshFormat::Ply, ".ply", "binary PLY with double coordinates",
       [](const CollectedMesh& mesh, const std::string&) { return MeshToPly(mesh); }},
      {MeshFormat::Off, ".off", "OFF text, every coordinate exact",
       [](const CollectedMesh& mesh, const std::string&) { return MeshToOff(mesh); }},
      {MeshFormat::Stl, ".stl", "binary STL (coordinates become floats)",
       [](const CollectedMesh& mesh, const std::string&) { return MeshToStl(mesh); }},
      {MeshFormat::Pov, ".pov", "a POV-Ray mesh2 holding the module's own print output, every coordinate exact",
       [](const CollectedMesh& mesh, const std::string& printOutput) { return MeshToPovMesh2(mesh, printOutput); }},
  };
  return formats;
}

std::vector<std::string> MeshExtensions() {
  std::vector<std::string> extensions;
  for (const MeshFormatInfo& info : MeshFormats()) extensions.push_back(info.extension);
  return extensions;
}

namespace {

// The pointer leads into the static table, so it stays valid for the rest of the run; null means
// no row has this extension.
const MeshFormatInfo* FormatInfoOfPath(const std::string& path) {
  const std::string ext = LowerExtension(path);
  for (const MeshFormatInfo& info : MeshFormats())
    if (ext == info.extension) return &info;
  return nullptr;
}

// ".obj, .ply, .off, .stl or .pov"
std::string ExtensionList() {
  const std::vector<std::string> extensions = MeshExtensions();
  std::string list;
  // The first item is tested before the last, so a list of one gets no separator.
  for (size_t i = 0; i < extensions.size(); ++i)
    list += (i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ") + extensions[i];
  return list;
}

}  // namespace

std::optional<MeshFormat> MeshFormatFromPath(const std::string& path) {
  const MeshFormatInfo* info = FormatInfoOfPath(path);
  if (!info) return std::nullopt;
  return info->format;
}

// The corner numbers are checked for all formats, the float range only for STL. A mesh that was
// ended but holds no points and no triangles passes.
HostStatus CheckMeshWritable(const CollectedMesh& mesh, MeshFormat format) {
  if (!mesh.ended) return HostStatus::Fail("the mesh is incomplete: the module did not end it");
  // Signed and 64 bits wide, so that a negative corner compares as negative and is caught instead
  // of turning into a huge unsigned number.
  const int64_t count = static_cast<int64_t>(mesh.points.size());
  for (size_t t = 0; t < mesh.triangles.size(); ++t) {
    const MeshTriangle& tri = mesh.triangles[t];
    for (const int32_t corner : {tri.first, tri.second, tri.third}) {
      if (corner < 0 || corner >= count)
        return HostStatus::Fail("triangle " + std::to_string(t) + " names point " +
                                std::to_string(corner) + ", but the mesh has " +
                                std::to_string(count) + " points");
    }
  }
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    const MeshPoint& p = mesh.points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return HostStatus::Fail("point " + std::to_string(i) + " has a coordinate that is not a finite number");
    // A finite double can still be too large for a float: 1e39 passes the test above but exceeds
    // FLT_MAX, about 3.4e38.
    if (format == MeshFormat::Stl &&
        (std::fabs(p.x) > FLT_MAX || std::fabs(p.y) > FLT_MAX || std::fabs(p.z) > FLT_MAX))
      return HostStatus::Fail("point " + std::to_string(i) + " has a coordinate too large for STL's floats");
  }
  return HostStatus::Ok();
}

// Adding 1LL widens each corner to 64 bits before the sum, so even the largest int32_t does not
// overflow. Corners 0, 1, 2 are written as "f 1 2 3".
std::string MeshToObj(const CollectedMesh& mesh) {
  std::string out = "# Tavix dome: " + std::to_string(mesh.points.size()) + " points, " +
                    std::to_string(mesh.triangles.size()) + " triangles\n";
  // Seventeen significant digits are enough to read back the very same double; 0.1 is written as
  // 0.10000000000000001.
  for (const MeshPoint& p : mesh.points) AppendFormat(&out, "v %.17g %.17g %.17g\n", p.x, p.y, p.z);
  // OBJ numbers points from 1.
  for (const MeshTriangle& t : mesh.triangles)
    AppendFormat(&out, "f %lld %lld %lld\n", t.first + 1LL, t.second + 1LL, t.third + 1LL);
  return out;
}

std::string MeshToOff(const CollectedMesh& mesh) {
  std::string out = "OFF\n";
  // The counts are points, faces and edges. The edges are not counted and 0 is written in their
  // place. Unlike OBJ, OFF numbers points from 0, so the corners below go out unchanged.
  AppendFormat(&out, "%lld %lld %lld\n", static_cast<long long>(mesh.points.size()),
               static_cast<long long>(mesh.triangles.size()), 0LL);
  for (const MeshPoint& p : mesh.points) AppendFormat(&out, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
  for (const MeshTriangle& t : mesh.triangles)
    AppendFormat(&out, "3 %lld %lld %lld\n", static_cast<long long>(t.first),
                 static_cast<long long>(t.second), static_cast<long long>(t.third));
  return out;
}

// The text header declares the exact layout of the bytes after it, so the two must change
// together: 24 bytes for a point (three doubles) and 13 for a triangle (a count byte and three
// 4-byte integers).
std::string MeshToPly(const CollectedMesh& mesh) {
  std::string out = "ply\nformat binary_little_endian 1.0\ncomment Tavix dome\n";
  out += "element vertex " + std::to_string(mesh.points.size()) + "\n";
  out += "property double x\nproperty double y\nproperty double z\n";
  out += "element face " + std::to_string(mesh.triangles.size()) + "\n";
  out += "property list uchar int vertex_indices\nend_header\n";
  for (const MeshPoint& p : mesh.points) {
    AppendDouble(&out, p.x);
    AppendDouble(&out, p.y);
    AppendDouble(&out, p.z);
  }
  for (const MeshTriangle& t : mesh.triangles) {
    // The list's length, which the header declares as a uchar before the indices.
    out.push_back(3);
    for (const int32_t corner : {t.first, t.second, t.third})
      AppendLittleEndian(&out, static_cast<uint32_t>(corner), 4);
  }
  return out;
}

std::string MeshToStl(const CollectedMesh& mesh) {
  // The header must not begin with "solid", or readers take the file for the text variant.
  std::string out = "Tavix dome, binary STL";
  // The header has a fixed length of 80 bytes, and readers look for the triangle count right
  // behind it.
  out.resize(80, ' ');
  AppendLittleEndian(&out, static_cast<uint32_t>(mesh.triangles.size()), 4);
  // Each triangle takes 50 bytes: a normal and three corners as 12 floats, then two more bytes.
  // Two triangles make a file of 84 + 100 = 184 bytes. Corners are repeated in full because STL
  // has no shared points.
  for (const MeshTriangle& t : mesh.triangles) {
    const MeshPoint& a = mesh.points[static_cast<size_t>(t.first)];
    const MeshPoint& b = mesh.points[static_cast<size_t>(t.second)];
    const MeshPoint& c = mesh.points[static_cast<size_t>(t.third)];
    // The normal is the cross product of the two edges from a, so it follows the corner order by
    // the right-hand rule: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). It is worked out in doubles,
    // before rounding to floats can distort a small triangle.
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The length is 0 when corners coincide or lie on one line, and dividing by it would put NaN
    // into the file.
    if (length > 0 && std::isfinite(length)) {
      nx /= length;
      ny /= length;
      nz /= length;
    } else {
      nx = ny = nz = 0;  // a degenerate triangle has no direction
    }
    AppendFloat(&out, static_cast<float>(nx));
    AppendFloat(&out, static_cast<float>(ny));
    AppendFloat(&out, static_cast<float>(nz));
    for (const MeshPoint* p : {&a, &b, &c}) {
      AppendFloat(&out, static_cast<float>(p->x));
      AppendFloat(&out, static_cast<float>(p->y));
      AppendFloat(&out, static_cast<float>(p->z));
    }
    // The attribute byte count that closes each triangle, 0 for no extra data.
    AppendLittleEndian(&out, 0, 2);
  }
  return out;
}

// Builds one mesh2 block with printOutput first, then the points, the triangles and last the
// modifiers. Both texts go in as they are, so they must be valid POV-Ray code for those places.
std::string MeshToPovMesh2(const CollectedMesh& mesh, const std::string& printOutput,
                           const std::string& modifiers) {
  std::string out = "mesh2 {\n";
  if (!printOutput.empty()) {
    out += printOutput;
    // Keeps the next keyword off the text's last line, where a closing // comment would swallow
    // it.
    if (printOutput.back() != '\n') out += '\n';
  }
  out += "  vertex_vectors {\n    " + std::to_string(mesh.points.size());
  // Each entry brings the comma before it, the first one following the count, so the list never
  // ends in a comma.
  for (const MeshPoint& p : mesh.points) AppendFormat(&out, ",\n    <%.17g, %.17g, %.17g>", p.x, p.y, p.z);
  out += "\n  }\n  face_indices {\n    " + std::to_string(mesh.triangles.size());
  for (const MeshTriangle& t : mesh.triangles)
    AppendFormat(&out, ",\n    <%lld, %lld, %lld>", static_cast<long long>(t.first),
                 static_cast<long long>(t.second), static_cast<long long>(t.third));
  out += "\n  }\n";
  out += modifiers;
  if (!modifiers.empty() && modifiers.back() != '\n') out += '\n';
  out += "}\n";
  return out;
}

// Nothing on disk changes when the extension is unknown or the mesh fails its check, since both
// are settled before the bytes are built. The whole file is then held in memory before it is
// written.
HostStatus WriteMeshFile(const std::string& path, const CollectedMesh& mesh,
                         const std::string& printOutput, FileOps& ops) {
  const MeshFormatInfo* info = FormatInfoOfPath(path);
  if (!info) {
    const std::string ext = LowerExtension(path);
    return HostStatus::Fail("cannot write '" + path + "': " +
                            (ext.empty() ? std::string("the file name has no extension")
                                         : "unknown mesh format '" + ext + "'") +
                            " (use " + ExtensionList() + ")");
  }
  const HostStatus writable = CheckMeshWritable(mesh, info->format);
  if (!writable.ok()) return HostStatus::Fail("cannot write '" + path + "': " + writable.message());
  return WriteFileAtomically(path, info->write(mesh, printOutput), ops);
}
