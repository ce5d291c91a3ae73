// A dome record from a scene file is any 57 bytes: loaded into a dome, it must save back unchanged,
// count 57, and build a well-formed mesh or none, in bounded time, without undefined behaviour; built
// again, the same record hands over the same mesh, bit for bit. Each run first builds the new dome
// before it is reset, as a host may.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/tavixnew/TavixObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record(kDomeRecordSize, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());

  // Created as the factory creates it, and built before anything reset it: the all-zero dome, the
  // Tetrahedron at division 0 with every point at the origin.
  std::unique_ptr<CTavixObj> created(new CTavixObj(nullptr));
  CTavixObj& dome = *created;
  {
    ByteStream saved;
    dome.SaveWith(ByteStream::Write, &saved);
    std::vector<uint8_t> zeroRecord(kDomeRecordSize, 0);
    zeroRecord[0] = 1;
    if (saved.m_bytes != zeroRecord) std::abort();
    MeshCollector fresh;
    dome.BuildMesh(0, fresh.Table());
    if (!fresh.WellFormed() || fresh.Mesh().points.size() != 4) std::abort();
    for (const MeshPoint& p : fresh.Mesh().points) {
      if (p.x != 0 || p.y != 0 || p.z != 0) std::abort();
    }
  }

  dome.Init();
  ByteStream in(record);
  dome.LoadWith(ByteStream::Read, &in, 0);
  if (dome.GetSaveSize() != int32_t(kDomeRecordSize)) std::abort();
  ByteStream out;
  dome.SaveWith(ByteStream::Write, &out);
  // The marker byte is written as 1 whatever was read; every parameter comes back bit for bit.
  if (out.m_bytes.size() != kDomeRecordSize || std::memcmp(out.m_bytes.data() + 1, record.data() + 1, kDomeRecordSize - 1) != 0) std::abort();

  MeshCollector mesh, again;
  dome.BuildMesh(0, mesh.Table());
  if (!mesh.Calls().empty() && !mesh.WellFormed()) std::abort();
  dome.BuildMesh(0, again.Table());
  const CollectedMesh& a = mesh.Mesh();
  const CollectedMesh& b = again.Mesh();
  if (mesh.Calls().size() != again.Calls().size() || a.points.size() != b.points.size() ||
      a.triangles.size() != b.triangles.size())
    std::abort();
  if (!a.points.empty() && std::memcmp(a.points.data(), b.points.data(), a.points.size() * sizeof(MeshPoint)) != 0)
    std::abort();
  if (!a.triangles.empty() &&
      std::memcmp(a.triangles.data(), b.triangles.data(), a.triangles.size() * sizeof(MeshTriangle)) != 0)
    std::abort();
  return 0;
}
