/*
 * Carries out the host's load, save, print and size requests on a plug-in object. Each request
 * wrapper records the host's function and context, then calls the matching virtual operation,
 * whose helpers send bytes or text back through what was recorded. The context and the text
 * function are globals shared by all objects, so requests must not overlap. GetSaveSize reuses
 * Save as a dry run, which keeps the size in step with the data written.
 */
#include "PluginSDK/MFCPluginObject.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

void* hostContext = nullptr;
TextOutputFunction outputFunction = nullptr;

// The host may read these fields by offset. offsetof is the only way to pin them at compile time;
// the class is not standard-layout because of its virtual operations.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CPluginObject, streamFunction) == 4, "streamFunction offset");
static_assert(offsetof(CPluginObject, byteCount) == 8, "byteCount offset");
// The bool takes one byte at 12 and three bytes of padding follow, which puts loadParam at 16.
static_assert(offsetof(CPluginObject, counting) == 12, "counting offset");
static_assert(offsetof(CPluginObject, loadParam) == 16, "loadParam offset");
static_assert(offsetof(CPluginObject, flags) == kObjectFlagsOffset, "flags offset");
static_assert(offsetof(CPluginObject, hostServices) == kObjectHostServicesOffset, "hostServices offset");
// The total is seven 4-byte slots, the first being the pointer to the virtual table, so it holds
// only where pointers take 4 bytes.
static_assert(sizeof(CPluginObject) == 28, "CPluginObject size");
#pragma GCC diagnostic pop

CPluginObject::CPluginObject(ObjectServices* services)
    : streamFunction(nullptr), byteCount(0), counting(false), loadParam(0), flags(0), hostServices(services) {
  hostContext = nullptr;
}

CPluginObject::~CPluginObject() = default;

int32_t CPluginObject::QueryA(int32_t, int32_t) { return kResultNotProvided; }

int32_t CPluginObject::QueryC(int32_t) { return 0; }

int32_t CPluginObject::IsValid() { return 1; }

// Runs Save with the writers switched to counting, so no host function is called by them. A Save
// that writes one int and one double gives 4 + 8 = 12. Save must write through the helpers, or its
// bytes are missed.
int32_t CPluginObject::GetSaveSize() {
  counting = true;
  // Cleared on each call, otherwise a second request would add to the first total.
  byteCount = 0;
  Save();
  counting = false;
  return byteCount;
}

int32_t CPluginObject::CallHostExport(void* record) {
  // The table is tested before its entry, since the host may supply no table at all; the
  // forwarders below follow the same order.
  if (!hostServices || !hostServices->exportRecord) return kResultNoService;
  return hostServices->exportRecord(this, record);
}

int32_t CPluginObject::CallHostPair(int32_t first, int32_t second) {
  if (!hostServices || !hostServices->pair) return kResultNoService;
  return hostServices->pair(this, first, second);
}

int32_t CPluginObject::CallHostOptionalA(int32_t value) {
  if (!hostServices || !hostServices->optionalA) return kResultNoService;
  return hostServices->optionalA(this, value);
}

int32_t CPluginObject::CallHostOptionalB(int32_t first, int32_t second) {
  if (!hostServices || !hostServices->optionalB) return kResultNoService;
  return hostServices->optionalB(this, first, second);
}

int32_t CPluginObject::CallHostOptionalC(int32_t value) {
  if (!hostServices || !hostServices->optionalC) return kResultNoService;
  return hostServices->optionalC(this, value);
}

// Bits outside the mask are dropped before the new ones are set: flags 6 with mask 2 and bits 8
// gives (6 AND 2) OR 8 = 10.
void CPluginObject::ModifyFlags(uint32_t mask, uint32_t bits) { flags = (flags & mask) | bits; }

void CPluginObject::LoadWith(StreamFunction read, void* context, int32_t loadValue) {
  // Function and context must both be in place before Load runs, because ReadBytes uses them
  // without further checks.
  streamFunction = read;
  hostContext = context;
  loadParam = loadValue;
  Load();
}

void CPluginObject::SaveWith(StreamFunction write, void* context) {
  streamFunction = write;
  hostContext = context;
  // Save thus never sees the value left by an earlier load.
  loadParam = 0;
  Save();
}

int32_t CPluginObject::WriteBytes(const void* bytes, int32_t count) {
  if (counting) {
    byteCount += count;
    // This is the running total, not the size of this write: an int followed by a double answers
    // 4, then 12.
    return byteCount;
  }
  // One function type serves both reading and writing and takes a non-const buffer, hence the
  // cast.
  return streamFunction(hostContext, const_cast<void*>(bytes), count);
}

// Only a pointer is passed, so the caller's variable must hold at least the fixed number of bytes,
// which go out in memory order.
int32_t CPluginObject::WriteByte(const void* bytes) { return WriteBytes(bytes, 1); }
int32_t CPluginObject::WriteInt(const void* bytes) { return WriteBytes(bytes, 4); }
int32_t CPluginObject::WriteDouble(const void* bytes) { return WriteBytes(bytes, 8); }

// Reading never counts: GetSaveSize runs only Save.
int32_t CPluginObject::ReadBytes(void* bytes, int32_t count) { return streamFunction(hostContext, bytes, count); }

int32_t CPluginObject::ReadByte(void* bytes) { return ReadBytes(bytes, 1); }
int32_t CPluginObject::ReadInt(void* bytes) { return ReadBytes(bytes, 4); }
int32_t CPluginObject::ReadDouble(void* bytes) { return ReadBytes(bytes, 8); }

int32_t CPluginObject::PrintPOVWith(TextOutputFunction output, void* context, int32_t value) {
  outputFunction = output;
  hostContext = context;
  return PrintPOV(value);
}

void CPluginObject::PostPrintPOVWith(TextOutputFunction output, void* context) {
  outputFunction = output;
  hostContext = context;
  PostPrintPOV();
}

int32_t CPluginObject::PrintPolyrayWith(TextOutputFunction output, void* context, int32_t value) {
  outputFunction = output;
  hostContext = context;
  return PrintPolyray(value);
}

void CPluginObject::PostPrintPolyrayWith(TextOutputFunction output, void* context) {
  outputFunction = output;
  hostContext = context;
  PostPrintPolyray();
}

// Valid only after one of the print wrappers has recorded an output function.
int32_t OutputText(const char* text) { return outputFunction(hostContext, text); }

void PrintText(const char* format, ...) {
  char buffer[2048];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf cuts what does not fit and always terminates.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // The host's answer is dropped here; a caller that needs it must use OutputText directly.
  OutputText(buffer);
}

namespace {
template <typename Block>
void ClearBlock(Block* block) {
  // Clearing comes first, as it would otherwise wipe the size and version stamps.
  std::memset(block, 0, sizeof *block);
  block->size = Block::kSize;
  block->version = Block::kVersion;
}
}  // namespace

void PrepareExportRecord(ExportRegion* region, bool linkAB, bool linkC) {
  std::memset(&region->header, 0, sizeof region->header);
  region->header.size = int32_t(sizeof region->header);
  region->header.version = 104;
  ClearBlock(&region->a);
  ClearBlock(&region->b);
  ClearBlock(&region->c);
  // The links point into the region itself, so the region must stay in place while the header is
  // used. Blocks left unlinked are still cleared and stamped.
  region->header.blockA = linkAB ? &region->a : nullptr;
  region->header.blockB = linkAB ? &region->b : nullptr;
  region->header.blockC = linkC ? &region->c : nullptr;
}
