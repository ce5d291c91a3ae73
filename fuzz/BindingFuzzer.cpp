// Binding with whatever table size, version and interface number a host may hand over: the answer
// is one of the result codes, a refused table is left exactly as it was, an accepted one carries the
// identifier and the entry points.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PluginSDK/HostLayouts.h"
#include "PluginSDK/tavixnew/TavixApp.h"

extern "C" int32_t GetInterfaceFunctions(int32_t index, void* table);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No loader here: start the application object as the module entry would.
  theApp.InitInstance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  int32_t index;
  uint32_t claimedSize;
  int32_t version;
  std::memcpy(&index, data, 4);
  std::memcpy(&claimedSize, data + 4, 4);
  std::memcpy(&version, data + 8, 4);
  // A host's table really is as large as it says; keep the allocation reasonable.
  claimedSize %= 4096;
  std::vector<uint8_t> table(claimedSize < 8 ? 8 : claimedSize, 0xA5);
  std::memcpy(&table[0], &claimedSize, 4);
  std::memcpy(&table[4], &version, 4);
  const std::vector<uint8_t> before = table;

  const int32_t result = GetInterfaceFunctions(index, table.data());
  switch (result) {
    case 0:
      if (index != 0 && index != 1) std::abort();
      if (claimedSize < (index == 0 ? kFactoryTableMinSize : kSceneTableMinSize)) std::abort();
      if (version / 100 != (index == 0 ? 1 : 2)) std::abort();
      break;
    case -2:
    case -3:
    case -4:
      if (table != before) std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
