/*
 * Turns the flat bytes of a compiled resource file into ResEntry records and finds them again by
 * number. ReadResFile walks the entries in one pass, testing each size against the bytes left
 * before it follows it, and FindResEntry scans the resulting vector. The records point into the
 * caller's bytes, so that buffer must outlive them.
 */
#include "ClassLib/headless/ResFile.h"

#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

uint16_t ReadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// A type or name field: 0xFFFF and a number, or a zero-terminated UTF-16 string. Advances `pos`.
bool ReadNameOrId(const uint8_t* p, std::size_t end, std::size_t* pos, uint16_t* id, std::u16string* name) {
  if (*pos + 2 > end) return false;
  if (ReadU16(p + *pos) == 0xFFFF) {
    if (*pos + 4 > end) return false;
    *id = ReadU16(p + *pos + 2);
    *pos += 4;
    return true;
  }
  *id = 0;
  for (;;) {
    if (*pos + 2 > end) return false;
    const uint16_t c = ReadU16(p + *pos);
    *pos += 2;
    if (c == 0) return true;
    name->push_back(char16_t(c));
  }
}

}  // namespace

bool ReadResFile(const uint8_t* bytes, std::size_t size, std::vector<ResEntry>* entries) {
  std::size_t pos = 0;
  while (pos < size) {
    if (size - pos < 8) return false;
    const uint32_t dataSize = ReadU32(bytes + pos);
    const uint32_t headerSize = ReadU32(bytes + pos + 4);
    // Each test subtracts only what an earlier one proved to fit, so the unsigned sums can't wrap.
    if (headerSize < 32 || headerSize > size - pos || dataSize > size - pos - headerSize) return false;
    const std::size_t headerEnd = pos + headerSize;
    std::size_t field = pos + 8;
    ResEntry entry;
    if (!ReadNameOrId(bytes, headerEnd, &field, &entry.typeId, &entry.typeName)) return false;
    if (!ReadNameOrId(bytes, headerEnd, &field, &entry.nameId, &entry.nameString)) return false;
    // The fixed fields start on a 4-byte boundary: a name ending at offset 38 moves `field` to 40.
    field = (field + 3) & ~std::size_t(3);
    // DataVersion (4), MemoryFlags (2), LanguageId (2), Version (4), Characteristics (4).
    if (field + 16 > headerEnd) return false;
    entry.language = ReadU16(bytes + field + 6);
    entry.data = bytes + headerEnd;
    entry.size = dataSize;
    const bool leadingEmpty = dataSize == 0 && entry.typeId == 0 && entry.typeName.empty();
    if (!leadingEmpty) entries->push_back(entry);
    // The last entry may lack its padding; `pos` then passes `size` and the loop ends.
    pos = (headerEnd + dataSize + 3) & ~std::size_t(3);
  }
  return true;
}

const ResEntry* FindResEntry(const std::vector<ResEntry>& entries, uint16_t typeId, uint16_t nameId) {
  for (const ResEntry& e : entries) {
    if (e.typeId == typeId && e.typeName.empty() && e.nameId == nameId && e.nameString.empty()) return &e;
  }
  return nullptr;
}
