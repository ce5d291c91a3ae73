#include "Host/HostKit/MeshCollector.h"

#include <cstring>

MeshCollector::MeshCollector() {
  std::memset(&table_, kHostFill, sizeof table_);
  table_.mesh = this;
  table_.beginMesh = &MeshCollector::BeginMesh;
  table_.addTriangle = &MeshCollector::AddTriangle;
  table_.addPoint = &MeshCollector::AddPoint;
  table_.endMesh = &MeshCollector::EndMesh;
  table_.endTriangles = &MeshCollector::EndTriangles;
  Reset();
}

HostMeshTable* MeshCollector::Table() { return &table_; }

const CollectedMesh& MeshCollector::Mesh() const { return mesh_; }

const std::vector<MeshCall>& MeshCollector::Calls() const { return calls_; }

void MeshCollector::Reset() {
  for (int32_t& count : mesh_.beginCounts) count = -1;
  mesh_.points.clear();
  mesh_.triangles.clear();
  mesh_.trianglesEnded = false;
  mesh_.ended = false;
  calls_.clear();
}

void MeshCollector::SetBeginAnswer(int32_t answer) { beginAnswer_ = answer; }

void MeshCollector::SetEndAnswer(int32_t answer) { endAnswer_ = answer; }

bool MeshCollector::WellFormed() const {
  std::size_t i = 0;
  const std::size_t n = calls_.size();
  for (const MeshCall& call : calls_) {
    if (call.mesh != this) return false;
  }
  if (i == n || calls_[i].kind != MeshCallKind::BeginMesh) return false;
  ++i;
  for (int32_t count : mesh_.beginCounts) {
    if (count != int32_t(mesh_.points.size())) return false;
  }
  while (i < n && calls_[i].kind == MeshCallKind::AddPoint) ++i;
  const int32_t* scratch = nullptr;
  while (i < n && calls_[i].kind == MeshCallKind::AddTriangle) {
    if (scratch == nullptr) scratch = calls_[i].scratch;
    if (calls_[i].scratch == nullptr || calls_[i].scratch != scratch) return false;
    ++i;
  }
  if (i == n || calls_[i].kind != MeshCallKind::EndTriangles) return false;
  ++i;
  if (i == n || calls_[i].kind != MeshCallKind::EndMesh || calls_[i].a != 0 || calls_[i].b != 0) return false;
  return i + 1 == n;
}

int32_t TAVIX_CALLBACK MeshCollector::BeginMesh(void* mesh, int32_t points, int32_t a, int32_t b, int32_t c) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->calls_.push_back(MeshCall{MeshCallKind::BeginMesh, mesh, nullptr, 0, 0});
  self->mesh_.beginCounts[0] = points;
  self->mesh_.beginCounts[1] = a;
  self->mesh_.beginCounts[2] = b;
  self->mesh_.beginCounts[3] = c;
  return self->beginAnswer_;
}

int32_t TAVIX_CALLBACK MeshCollector::AddTriangle(void* mesh, int32_t first, int32_t second, int32_t third,
                                                  int32_t* scratch) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->calls_.push_back(MeshCall{MeshCallKind::AddTriangle, mesh, scratch, 0, 0});
  self->mesh_.triangles.push_back(MeshTriangle{first, second, third});
  return 0;
}

int32_t TAVIX_CALLBACK MeshCollector::AddPoint(void* mesh, double x, double y, double z) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->calls_.push_back(MeshCall{MeshCallKind::AddPoint, mesh, nullptr, 0, 0});
  self->mesh_.points.push_back(MeshPoint{x, y, z});
  return int32_t(self->mesh_.points.size()) - 1;
}

int32_t TAVIX_CALLBACK MeshCollector::EndMesh(void* mesh, int32_t a, int32_t b) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->calls_.push_back(MeshCall{MeshCallKind::EndMesh, mesh, nullptr, a, b});
  self->mesh_.ended = true;
  return self->endAnswer_;
}

int32_t TAVIX_CALLBACK MeshCollector::EndTriangles(void* mesh) {
  MeshCollector* self = static_cast<MeshCollector*>(mesh);
  self->calls_.push_back(MeshCall{MeshCallKind::EndTriangles, mesh, nullptr, 0, 0});
  self->mesh_.trianglesEnded = true;
  return 0;
}
