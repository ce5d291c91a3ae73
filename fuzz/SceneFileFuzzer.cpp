// The host's scene file over arbitrary bytes: refused with a message, or accepted and then encoded
// back to exactly the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Host/tavix-host/dome/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<SceneDome> domes;
  const HostStatus status = DecodeScene(bytes, "fuzz.tavixscene", &domes);
  if (!status.ok()) {
    if (status.message().empty() || !domes.empty()) std::abort();
    return 0;
  }
  std::string again;
  if (!EncodeScene(domes, &again).ok() || again != bytes) std::abort();
  return 0;
}
