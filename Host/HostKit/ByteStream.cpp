#include "Host/HostKit/ByteStream.h"

#include <algorithm>
#include <cstring>

int32_t ByteStream::Write(void* context, void* data, int32_t count) {
  ByteStream* self = static_cast<ByteStream*>(context);
  self->callSizes.push_back(count);
  if (count <= 0) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  self->bytes.insert(self->bytes.end(), p, p + count);
  return count;
}

int32_t ByteStream::Read(void* context, void* data, int32_t count) {
  ByteStream* self = static_cast<ByteStream*>(context);
  self->callSizes.push_back(count);
  if (count <= 0) return 0;
  std::size_t n = std::min<std::size_t>(std::size_t(count), self->bytes.size() - self->readPosition);
  if (self->readLimit >= 0) n = std::min<std::size_t>(n, std::size_t(self->readLimit));
  if (n > 0) std::memcpy(data, self->bytes.data() + self->readPosition, n);
  self->readPosition += n;
  return int32_t(n);
}
