/*
 * Both functions note the asked count before testing it, so refused calls appear in m_callSizes
 * too, and reads start where the last one stopped, independent of appends.
 */
#include "Host/HostKit/ByteStream.h"

#include <algorithm>
#include <cstring>

int32_t ByteStream::Write(void* context, void* data, int32_t count) {
  ByteStream* self = static_cast<ByteStream*>(context);
  self->m_callSizes.push_back(count);
  if (count <= 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  self->m_bytes.insert(self->m_bytes.end(), p, p + count);
  return count;
}

int32_t ByteStream::Read(void* context, void* data, int32_t count) {
  ByteStream* self = static_cast<ByteStream*>(context);
  self->m_callSizes.push_back(count);
  if (count <= 0) return 0;
  std::size_t n = std::min<std::size_t>(std::size_t(count), self->m_bytes.size() - self->m_readPosition);
  // With 10 bytes left, a count of 8 and a limit of 3, n becomes 3.
  if (self->m_readLimit >= 0) n = std::min<std::size_t>(n, std::size_t(self->m_readLimit));
  if (n > 0) std::memcpy(data, self->m_bytes.data() + self->m_readPosition, n);
  self->m_readPosition += n;
  return int32_t(n);
}
