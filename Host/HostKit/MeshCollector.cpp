/*
 * Plays the host's end of a mesh build: the table's functions get the collector back through the
 * mesh handle, log the call and store its data. The functions accept calls in whatever order they
 * come and judge nothing. WellFormed checks the sequence afterwards from the log, so one collector
 * needs a Reset between builds if each is to be checked alone.
 */
#include "Host/HostKit/MeshCollector.h"

#include <cstring>

MeshCollector::MeshCollector() {
  // The fill must come first: the assignments below then overwrite just the handle and the five
  // functions, and the rest of the table keeps the fill.
  std::memset(&m_table, kHostFill, sizeof m_table);
  m_table.mesh = this;
  m_table.beginMesh = &MeshCollector::BeginMesh;
  m_table.addTriangle = &MeshCollector::AddTriangle;
  m_table.addPoint = &MeshCollector::AddPoint;
  m_table.endMesh = &MeshCollector::EndMesh;
  m_table.endTriangles = &MeshCollector::EndTriangles;
  Reset();
}

HostMeshTable* MeshCollector::Table() { return &m_table; }

const CollectedMesh& MeshCollector::Mesh() const { return m_mesh; }

const std::vector<MeshCall>& MeshCollector::Calls() const { return m_calls; }

void MeshCollector::Reset() {
  // -1 can't equal a number of points, so counts that BeginMesh never set don't pass for those of
  // an empty mesh.
  for (int32_t& count : m_mesh.beginCounts) count = -1;
  m_mesh.points.clear();
  m_mesh.triangles.clear();
  m_mesh.trianglesEnded = false;
  m_mesh.ended = false;
  m_calls.clear();
}

void MeshCollector::SetBeginAnswer(int32_t answer) { m_beginAnswer = answer; }

void MeshCollector::SetEndAnswer(int32_t answer) { m_endAnswer = answer; }

// Walks the log once with i, each stage taking up where the one before stopped. A call out of
// place stops its stage early and fails the next test.
bool MeshCollector::WellFormed() const {
  std::size_t i = 0;
  const std::size_t n = m_calls.size();
  for (const MeshCall& call : m_calls) {
    if (call.mesh != this) return false;
  }
  if (i == n || m_calls[i].kind != MeshCallKind::BeginMesh) return false;
  ++i;
  for (int32_t count : m_mesh.beginCounts) {
    if (count != int32_t(m_mesh.points.size())) return false;
  }
  while (i < n && m_calls[i].kind == MeshCallKind::AddPoint) ++i;
  // The first triangle sets the scratch address that the others must repeat; a null one fails even
  // if all agree.
  const int32_t* scratch = nullptr;
  while (i < n && m_calls[i].kind == MeshCallKind::AddTriangle) {
    if (scratch == nullptr) scratch = m_calls[i].scratch;
    if (m_calls[i].scratch == nullptr || m_calls[i].scratch != scratch) return false;
    ++i;
  }
  if (i == n || m_calls[i].kind != MeshCallKind::EndTriangles) return false;
  ++i;
  if (i == n || m_calls[i].kind != MeshCallKind::EndMesh || m_calls[i].a != 0 || m_calls[i].b != 0) return false;
  // Calls after EndMesh, such as a second build without a Reset, make this false.
  return i + 1 == n;
}

int32_t TAVIX_CALLBACK MeshCollector::BeginMesh(void* mesh, int32_t points, int32_t a, int32_t b, int32_t c) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->m_calls.push_back(MeshCall{MeshCallKind::BeginMesh, mesh, nullptr, 0, 0});
  self->m_mesh.beginCounts[0] = points;
  self->m_mesh.beginCounts[1] = a;
  self->m_mesh.beginCounts[2] = b;
  self->m_mesh.beginCounts[3] = c;
  return self->m_beginAnswer;
}

int32_t TAVIX_CALLBACK MeshCollector::AddTriangle(void* mesh, int32_t first, int32_t second, int32_t third,
                                                  int32_t* scratch) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->m_calls.push_back(MeshCall{MeshCallKind::AddTriangle, mesh, scratch, 0, 0});
  self->m_mesh.triangles.push_back(MeshTriangle{first, second, third});
  return 0;
}

int32_t TAVIX_CALLBACK MeshCollector::AddPoint(void* mesh, double x, double y, double z) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->m_calls.push_back(MeshCall{MeshCallKind::AddPoint, mesh, nullptr, 0, 0});
  self->m_mesh.points.push_back(MeshPoint{x, y, z});
  // Answers the new point's index, so the first point gets 0 and the third gets 2.
  return int32_t(self->m_mesh.points.size()) - 1;
}

int32_t TAVIX_CALLBACK MeshCollector::EndMesh(void* mesh, int32_t a, int32_t b) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->m_calls.push_back(MeshCall{MeshCallKind::EndMesh, mesh, nullptr, a, b});
  self->m_mesh.ended = true;
  return self->m_endAnswer;
}

int32_t TAVIX_CALLBACK MeshCollector::EndTriangles(void* mesh) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->m_calls.push_back(MeshCall{MeshCallKind::EndTriangles, mesh, nullptr, 0, 0});
  self->m_mesh.trianglesEnded = true;
  return 0;
}
