// The host's side of a load or save: stream functions over a byte buffer. Write appends; read
// delivers the next bytes. The context handed to the module is the ByteStream itself.
#pragma once

#include <cstdint>
#include <vector>

#include "PluginSDK/HostLayouts.h"

class ByteStream {
 public:
  ByteStream() = default;
  explicit ByteStream(std::vector<uint8_t> content) : m_bytes(std::move(content)) {}

  static int32_t TAVIX_CALLBACK Write(void* context, void* data, int32_t count);
  // Delivers min(count, what is left, m_readLimit) bytes; answers the number delivered.
  static int32_t TAVIX_CALLBACK Read(void* context, void* data, int32_t count);

  std::vector<uint8_t> m_bytes;
  std::size_t m_readPosition = 0;
  // Bytes that one read call delivers at most; negative for no limit. 0 simulates a source that
  // delivers nothing.
  int32_t m_readLimit = -1;
  std::vector<int32_t> m_callSizes;  // the count of every call, in order
};
