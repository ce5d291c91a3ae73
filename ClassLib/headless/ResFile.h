// Reader of compiled resource files (.res): a sequence of entries, each a header naming the type and
// the name (a number or a UTF-16 string) followed by the data, every part aligned to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ResEntry {
  // A numbered type or name has its number here and an empty string; a named one has number 0.
  uint16_t typeId = 0;
  std::u16string typeName;
  uint16_t nameId = 0;
  std::u16string nameString;
  uint16_t language = 0;
  const uint8_t* data = nullptr;  // points into the bytes given to ReadResFile
  uint32_t size = 0;
};

// Splits a .res file into its entries (the empty leading entry is dropped). False when the bytes are
// not a well-formed resource file; then `entries` holds what was read before the fault.
bool ReadResFile(const uint8_t* bytes, std::size_t size, std::vector<ResEntry>* entries);

// The entry with a numbered type and a numbered name, or null.
const ResEntry* FindResEntry(const std::vector<ResEntry>& entries, uint16_t typeId, uint16_t nameId);
