// A host table as a host makes one: `size` bytes of the host's own, every byte set to a fill value
// the host can recognise, stamped with the size and version before it is handed to the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the host writes into every byte of its tables that the module must leave alone (host
// tables, the mesh table's host ranges), so that a check can see the module did.
inline constexpr uint8_t kHostFill = 0xA5;

class HostTable {
 public:
  HostTable(uint32_t size, int32_t version);

  void* Data() { return m_bytes.data(); }
  const uint8_t* Bytes() const { return m_bytes.data(); }
  uint32_t Size() const { return uint32_t(m_bytes.size()); }
  // The table as its layout; the caller makes sure the table is large enough for T.
  template <typename T>
  T* As() {
    return reinterpret_cast<T*>(m_bytes.data());
  }
  // True when bytes [from, to) still hold the host's fill.
  bool Untouched(std::size_t from, std::size_t to) const;

 private:
  // At least the 8 bytes of the stamp, so that a table of any claimed size can be stamped.
  std::vector<uint8_t> m_bytes;
};
