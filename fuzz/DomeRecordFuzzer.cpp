// A dome record from a scene file is any 57 bytes: loaded into a dome, it must save back unchanged,
// count 57, and build a well-formed mesh or none, in bounded time, without undefined behaviour; built
// again, the same record hands over the same mesh, bit for bit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/MeshCollector.h"
#include "PluginSDK/tavixnew/TavixObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> record(kDomeRecordSize, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());

  CTavixObj dome(nullptr);
  dome.Init();
  ByteStream in(record);
  dome.LoadWith(ByteStream::Read, &in, 0);
  if (dome.GetSaveSize() != 57) std::abort();
  ByteStream out;
  dome.SaveWith(ByteStream::Write, &out);
  // The marker byte is written as 1 whatever was read; every parameter comes back bit for bit.
  if (out.bytes.size() != 57 || std::memcmp(out.bytes.data() + 1, record.data() + 1, 56) != 0) std::abort();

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
