// The base of every object that a plug-in factory creates: what the framework needs to serve the
// host (its object-service table, the state of a load or save, the flag word), defaults for the
// optional operations, the stream helpers and the print requests.
//
// The host may read the fields by offset, so the layout is fixed: 4-byte packing, the table of
// virtual operations first, then the fields below (offsets asserted in MFCPluginObject.cpp).
#pragma once

#include <cstdint>

#include "PluginSDK/HostLayouts.h"

#pragma pack(push, 4)

class CPluginObject {
 public:
  explicit CPluginObject(ObjectServices* services);
  virtual ~CPluginObject();

  // The virtual operations, in the order of their slots.
  virtual void Init() = 0;
  virtual void GetMasks(uint32_t* first, uint32_t* second) = 0;
  virtual int32_t QueryA(int32_t a, int32_t b);
  virtual void BuildWireframe(int32_t a, int32_t b, int32_t c) = 0;
  virtual void BuildLazyWireframe(int32_t a, int32_t b) = 0;
  virtual int32_t BuildMesh(int32_t ignored, HostMeshTable* table) = 0;
  virtual void GetInside(int32_t a, int32_t b, int32_t c, int32_t* inside, int32_t e) = 0;
  virtual int32_t OnValueChanged(int32_t control, double value) = 0;
  virtual int32_t QueryC(int32_t value);
  virtual bool DescribeValue(int32_t control, ValueInfo* info) = 0;
  virtual int32_t GetSaveSize();
  virtual int32_t IsValid();
  virtual void Load() = 0;
  virtual void Save() = 0;
  virtual int32_t PrintPOV(int32_t value) = 0;
  virtual void PostPrintPOV() = 0;
  virtual int32_t PrintPolyray(int32_t value) = 0;
  virtual void PostPrintPolyray() = 0;
  // The host-service forwarders: the object's address, then the arguments, to the service's entry
  // in hostServices, and its answer back. The host may leave any entry empty (or give no table);
  // each answers kResultNoService for an empty one instead of calling address 0, the export and
  // pair services included.
  virtual int32_t CallHostExport(void* record);
  virtual int32_t CallHostPair(int32_t first, int32_t second);
  virtual int32_t CallHostOptionalA(int32_t value);
  virtual int32_t CallHostOptionalB(int32_t first, int32_t second);
  virtual int32_t CallHostOptionalC(int32_t value);

  // flags = (flags AND mask) OR bits.
  void ModifyFlags(uint32_t mask, uint32_t bits);

  // The host's load and save requests: they record the host's function and context, then run
  // Load or Save, whose every byte passes through one call of that function.
  void LoadWith(StreamFunction read, void* context, int32_t loadValue);
  void SaveWith(StreamFunction write, void* context);

  // Stream helpers. While counting (GetSaveSize) the writers only add to byteCount and answer it;
  // otherwise each helper is one call of streamFunction, whose answer it returns.
  int32_t WriteByte(const void* bytes);
  int32_t WriteInt(const void* bytes);
  int32_t WriteDouble(const void* bytes);
  int32_t WriteBytes(const void* bytes, int32_t count);
  int32_t ReadByte(void* bytes);
  int32_t ReadInt(void* bytes);
  int32_t ReadDouble(void* bytes);
  int32_t ReadBytes(void* bytes, int32_t count);

  // The host's print requests for the two renderers: they record the host's text output function
  // and context, then run the print operation.
  int32_t PrintPOVWith(TextOutputFunction output, void* context, int32_t value);
  void PostPrintPOVWith(TextOutputFunction output, void* context);
  int32_t PrintPolyrayWith(TextOutputFunction output, void* context, int32_t value);
  void PostPrintPolyrayWith(TextOutputFunction output, void* context);

  StreamFunction streamFunction;  // the host's function of the last load or save
  int32_t byteCount;              // bytes counted while `counting`
  bool counting;                  // set only while GetSaveSize runs Save
  int32_t loadParam;              // the host's value of the last load; 0 after a save
  uint32_t flags;                 // the host's flag word; post-prints set the bit of value 8
  ObjectServices* hostServices;   // the host's object-service table, alive as long as the object
};

#pragma pack(pop)

// Flag set by the post-print requests.
inline constexpr uint32_t kFlagPrinted = 8;

// The state of the host request under way, shared by all objects (one request at a time, on the
// host's thread): the context of the last load, save or print, and the text output function of the
// last print. Constructing an object clears hostContext.
extern void* hostContext;
extern TextOutputFunction outputFunction;

// Passes a zero-terminated text to the host's text output function of the current print request.
int32_t OutputText(const char* text);
// Formats into a 2048-byte buffer and passes it to OutputText. A longer text is cut to 2047
// characters; the buffer is never overrun.
void PrintText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prepares the export record in `region`: header and blocks cleared and stamped with their sizes and
// versions, the header linked to blocks A and B when `linkAB`, to block C when `linkC`.
void PrepareExportRecord(ExportRegion* region, bool linkAB, bool linkC);
