// A string record in a scene file can claim any length; reading must never take more than the
// stream or the bound, and must leave the string alone when it reads nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Host/HostKit/ByteStream.h"
#include "PluginSDK/tavixnew/TavixObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTavixObj dome(nullptr);
  ByteStream in(std::vector<uint8_t>(data, data + size));
  // The first byte, when there is one, limits every read, as a host delivering short reads would.
  if (size > 0) in.m_readLimit = data[0] % 9 == 8 ? -1 : int32_t(data[0] % 9);
  dome.streamFunction = ByteStream::Read;
  hostContext = &in;
  for (int i = 0; i < 8 && in.m_readPosition < in.m_bytes.size(); ++i) {
    std::string text = "kept";
    dome.ReadString(&text);
    if (text.size() > std::size_t(kMaxStoredStringLength)) std::abort();
  }
  return 0;
}
