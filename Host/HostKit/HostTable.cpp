/*
 * Stamps size and version over the first 8 fill bytes; the stamp keeps the claimed size even where
 * the buffer is larger.
 */
#include "Host/HostKit/HostTable.h"

#include <algorithm>
#include <cstring>

HostTable::HostTable(uint32_t size, int32_t version) : m_bytes(std::max<uint32_t>(size, 8), kHostFill) {
  std::memcpy(&m_bytes[0], &size, 4);
  std::memcpy(&m_bytes[4], &version, 4);
}

bool HostTable::Untouched(std::size_t from, std::size_t to) const {
  for (std::size_t i = from; i < to && i < m_bytes.size(); ++i) {
    if (m_bytes[i] != kHostFill) return false;
  }
  return true;
}
