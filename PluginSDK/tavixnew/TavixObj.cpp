#include "PluginSDK/tavixnew/TavixObj.h"

#include <cstddef>

#include "ClassLib/Trace.h"
#include "PluginSDK/tavixnew/geometry/DomeMesh.h"
#include "PluginSDK/tavixnew/geometry/DomeParameters.h"
#include "PluginSDK/tavixnew/geometry/MeshBuilder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CTavixObj, points) == 28, "points offset");
static_assert(offsetof(CTavixObj, division) == 36, "division offset");
static_assert(offsetof(CTavixObj, platonic) == 44, "platonic offset");
static_assert(offsetof(CTavixObj, scaleX) == 52, "scaleX offset");
static_assert(offsetof(CTavixObj, scaleY) == 60, "scaleY offset");
static_assert(offsetof(CTavixObj, scaleZ) == 68, "scaleZ offset");
static_assert(offsetof(CTavixObj, rand) == 76, "rand offset");
static_assert(sizeof(CTavixObj) == 84, "CTavixObj size");
static_assert(sizeof(DomeRecord) == 1 + 7 * sizeof(double), "the stored record: its marker byte and the seven parameters");
#pragma GCC diagnostic pop

namespace {
constexpr uint32_t kMasks = 0x8FFFFFFE;
constexpr uint8_t kRecordMarker = 1;

// Hands a built mesh to the host: BeginMesh with the point count four times (a non-zero answer ends
// the hand-off and is the result), AddPoint for every point scaled, AddTriangle for every triangle
// with one scratch integer for all, EndTriangles, and EndMesh, whose answer is the result. Every call
// gets the table's mesh handle first.
int32_t HandToHost(const DomeMesh& dome, const DomeParameters& parameters, HostMeshTable* table) {
  void* const mesh = table->mesh;
  const int32_t begin = table->beginMesh(mesh, dome.pointCount, dome.pointCount, dome.pointCount, dome.pointCount);
  if (begin != 0) return begin;
  for (int32_t i = 0; i < dome.pointCount; ++i) {
    const Vector3D& p = dome.points[std::size_t(i)];
    table->addPoint(mesh, p.x * parameters.scaleX, p.y * parameters.scaleY, p.z * parameters.scaleZ);
  }
  int32_t scratch = 0;  // the host may write here; the module never reads it
  for (int32_t i = 0; i < dome.triangleCount; ++i) {
    const IndexTriangle& t = dome.triangles[std::size_t(i)];
    table->addTriangle(mesh, t.first, t.second, t.third, &scratch);
  }
  table->endTriangles(mesh);
  return table->endMesh(mesh, 0, 0);
}
}  // namespace

CTavixObj::CTavixObj(ObjectServices* services) : CPluginObject(services) { TRACE_METHOD("CTavixObj::CTavixObj"); }

CTavixObj::~CTavixObj() { TRACE_METHOD("CTavixObj::~CTavixObj"); }

void CTavixObj::Init() {
  TRACE_METHOD("CTavixObj::Init");
  points = 15;
  platonic = 0;
  division = 2;
  scaleX = scaleY = scaleZ = 1;
  rand = 0;
}

void CTavixObj::CopyFrom(CTavixObj*) { TRACE_METHOD("CTavixObj::CopyFrom"); }

void CTavixObj::GetMasks(uint32_t* first, uint32_t* second) {
  TRACE_METHOD("CTavixObj::GetMasks");
  *first = kMasks;
  *second = kMasks;
}

void CTavixObj::BuildWireframe(int32_t, int32_t, int32_t) { TRACE_METHOD("CTavixObj::BuildWireframe"); }

void CTavixObj::BuildLazyWireframe(int32_t, int32_t) { TRACE_METHOD("CTavixObj::BuildLazyWireframe"); }

int32_t CTavixObj::BuildMesh(int32_t, HostMeshTable* table) {
  TRACE_METHOD("CTavixObj::BuildMesh");
  const DomeParameters parameters{points, division, platonic, scaleX, scaleY, scaleZ, rand};
  // One mesh for the module: a build writes it from its start, and the host has it before the next.
  DomeMesh& dome = ModuleDomeMesh();
  if (!BuildDome(parameters, dome)) return 0;  // refused: no host call at all
  return HandToHost(dome, parameters, table);
}

void CTavixObj::GetInside(int32_t, int32_t, int32_t, int32_t* inside, int32_t) {
  TRACE_METHOD("CTavixObj::GetInside");
  *inside = 0;
}

int32_t CTavixObj::OnValueChanged(int32_t, double) {
  TRACE_METHOD("CTavixObj::OnValueChanged");
  return 1;
}

bool CTavixObj::DescribeValue(int32_t, ValueInfo*) {
  TRACE_METHOD("CTavixObj::DescribeValue");
  return false;
}

// The record: the byte 1, then the parameters as their in-memory doubles, platonic before division.
void CTavixObj::Save() {
  TRACE_METHOD("CTavixObj::Save");
  WriteByte(&kRecordMarker);
  WriteDouble(&points);
  WriteDouble(&platonic);
  WriteDouble(&division);
  WriteDouble(&scaleX);
  WriteDouble(&scaleY);
  WriteDouble(&scaleZ);
  WriteDouble(&rand);
}

// The leading byte is read and not looked at; the host writes straight into the fields, so a short
// read leaves the rest of a field as it was.
void CTavixObj::Load() {
  TRACE_METHOD("CTavixObj::Load");
  uint8_t marker = 0;
  ReadByte(&marker);
  ReadDouble(&points);
  ReadDouble(&platonic);
  ReadDouble(&division);
  ReadDouble(&scaleX);
  ReadDouble(&scaleY);
  ReadDouble(&scaleZ);
  ReadDouble(&rand);
}

void CTavixObj::WriteString(const std::string& text) {
  TRACE_METHOD("CTavixObj::WriteString");
  const int32_t length = int32_t(text.size());
  WriteInt(&length);
  if (length > 0) WriteBytes(text.data(), length);
}

void CTavixObj::ReadString(std::string* text) {
  TRACE_METHOD("CTavixObj::ReadString");
  int32_t length = 0;
  ReadInt(&length);
  // Nothing more is read for an empty, negative or implausibly long length, and the string keeps
  // its value: a damaged length must not make the module allocate gigabytes for the host.
  if (length < 1 || length > kMaxStoredStringLength) return;
  std::string read(std::size_t(length), '\0');
  ReadBytes(&read[0], length);
  *text = std::move(read);
}

int32_t CTavixObj::PrintPOV(int32_t) {
  TRACE_METHOD("CTavixObj::PrintPOV");
  ExportRegion region;
  PrepareExportRecord(&region, true, false);
  CallHostExport(&region.header);
  PrintText("// object TavixObj exported\n");
  return 0;
}

void CTavixObj::PostPrintPOV() {
  TRACE_METHOD("CTavixObj::PostPrintPOV");
  flags |= kFlagPrinted;
}

int32_t CTavixObj::PrintPolyray(int32_t) {
  TRACE_METHOD("CTavixObj::PrintPolyray");
  return 0;
}

void CTavixObj::PostPrintPolyray() {
  TRACE_METHOD("CTavixObj::PostPrintPolyray");
  flags |= kFlagPrinted;
}
