// Records exchanged with the host modeler, byte by byte.
//
// Everything here crosses the module boundary, so it is data: a struct per record, one comment per
// field on what the host does with it, and a static_assert on every offset and on the size. The host
// may be built by another compiler; nothing here may depend on our compiler's alignment rules, so the
// records are packed to 4 (mingw would otherwise align the doubles to 8).
//
// Plain C++ only: the module, the host and the geometry may all include this header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The convention of every entry point and every host function: arguments pushed from last to first,
// removed by the called function (Win32 stdcall).
#define TAVIX_CALLBACK __attribute__((stdcall))
// The convention of the two exports: the caller removes the arguments.
#define TAVIX_EXPORT_CALL __attribute__((cdecl))

#define TAVIX_FIELD(type, field, offset, width)                                   \
  static_assert(offsetof(type, field) == (offset), #type "." #field " offset"); \
  static_assert(sizeof(((type*)nullptr)->field) == (width), #type "." #field " width")

// The text fields of the records (names, masks, the plug-in's texts): zero-terminated within the
// field. The module writes a text cut to fit; a host reads at most the field's width.
template <std::size_t N>
void CopyFieldText(char (&field)[N], const char* text) {
  std::strncpy(field, text, N - 1);
  field[N - 1] = '\0';
}
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

#pragma pack(push, 4)

// ---------------------------------------------------------------------------------------------------
// Host functions handed to the module with its requests. Each is the host's; the module only calls it
// during the request that brought it and keeps no copy beyond the next request of the same kind.

// Read or write `count` bytes of the object's record in the host's scene file. `context` is the
// host's value of the request, handed back unchanged.
typedef int32_t(TAVIX_CALLBACK* StreamFunction)(void* context, void* bytes, int32_t count);
// Append a zero-terminated text to the scene description that the host is writing.
typedef int32_t(TAVIX_CALLBACK* TextOutputFunction)(void* context, const char* text);

// ---------------------------------------------------------------------------------------------------
// The plug-in information record that GetDLLInfo builds. Allocated by the module with
// DLLInfoSize(interfaceCount) bytes, owned by the module until it is unloaded; the host reads it and
// never frees it.

struct InterfaceEntry {
  int32_t kind;     // kFactoryKind or kSceneKind
  int32_t version;  // kFactoryVersion or kSceneVersion
};

// The interface kinds this module offers, and their versions. A host binds an entry of kind
// kFactoryKind to a FactoryTable and one of kind kSceneKind to a SceneTable, stamped with the version.
inline constexpr int32_t kFactoryKind = 1;
inline constexpr int32_t kFactoryVersion = 113;
inline constexpr int32_t kSceneKind = 2;
inline constexpr int32_t kSceneVersion = 210;

struct DLLInfo {
  int32_t recordTag;         // always 1104
  char pluginName[32];       // zero-terminated
  char notice[128];          // the maker's legal notice
  char contact[128];         // the maker's e-mail address
  char webAddress[128];      // the maker's web address
  char description[256];     // one sentence for the user
  void* icon;                // HICON of icon resource 131; owned by the module
  uint8_t reserved[220];     // zero
  int32_t interfaceCount;    // entries in use below
  InterfaceEntry interfaces[1];  // interfaceCount entries and one more, all zero
};

inline constexpr int32_t kDLLInfoTag = 1104;
inline constexpr std::size_t DLLInfoSize(int interfaceCount) { return 912 + 8 * std::size_t(interfaceCount); }

TAVIX_FIELD(DLLInfo, recordTag, 0, 4);
TAVIX_FIELD(DLLInfo, pluginName, 4, 32);
TAVIX_FIELD(DLLInfo, notice, 36, 128);
TAVIX_FIELD(DLLInfo, contact, 164, 128);
TAVIX_FIELD(DLLInfo, webAddress, 292, 128);
TAVIX_FIELD(DLLInfo, description, 420, 256);
TAVIX_FIELD(DLLInfo, icon, 676, 4);
TAVIX_FIELD(DLLInfo, reserved, 680, 220);
TAVIX_FIELD(DLLInfo, interfaceCount, 900, 4);
TAVIX_FIELD(DLLInfo, interfaces, 904, 8);
static_assert(sizeof(DLLInfo) == DLLInfoSize(0), "DLLInfo with its one spare entry");

// ---------------------------------------------------------------------------------------------------
// Host tables: allocated and stamped by the host (tableSize, tableVersion), handed to
// GetInterfaceFunctions, then filled by the bound interface. The host owns them; the interface keeps
// the address of the last table it was bound to. Ranges marked "host's" are never written.

struct TableHead {
  uint32_t tableSize;     // stamped by the host: bytes in the whole table
  int32_t tableVersion;   // stamped by the host
  uint8_t identifier[8];  // written by the plug-in: the interface's identifier
};
TAVIX_FIELD(TableHead, tableSize, 0, 4);
TAVIX_FIELD(TableHead, tableVersion, 4, 4);
TAVIX_FIELD(TableHead, identifier, 8, 8);
static_assert(sizeof(TableHead) == 16, "TableHead size");

struct HostMeshTable;
struct ValueInfo;

// Object handles are the addresses of plug-in objects; the host treats them as opaque.
typedef void* ObjectHandle;
typedef void* DialogHandle;
typedef void* WindowHandle;  // an HWND of the host

// Entry points of the factory table (kind 1), all callee-cleans.
typedef ObjectHandle(TAVIX_CALLBACK* CreateObjectEntry)(void* objectServices);
typedef void(TAVIX_CALLBACK* InitObjectEntry)(ObjectHandle object);
typedef void(TAVIX_CALLBACK* LoadObjectEntry)(ObjectHandle object, StreamFunction read, void* context,
                                              int32_t loadValue);
typedef void(TAVIX_CALLBACK* SaveObjectEntry)(ObjectHandle object, StreamFunction write, void* context);
typedef int32_t(TAVIX_CALLBACK* GetSaveSizeEntry)(ObjectHandle object);
typedef void(TAVIX_CALLBACK* CopyObjectEntry)(ObjectHandle target, ObjectHandle source);
typedef void(TAVIX_CALLBACK* DeleteObjectEntry)(ObjectHandle object);
typedef void(TAVIX_CALLBACK* GetInsideEntry)(ObjectHandle object, int32_t a, int32_t b, int32_t c,
                                             int32_t* inside, int32_t e);
typedef void(TAVIX_CALLBACK* GetMasksEntry)(ObjectHandle object, uint32_t* first, uint32_t* second);
typedef void(TAVIX_CALLBACK* BuildWireframeEntry)(ObjectHandle object, int32_t a, int32_t b, int32_t c);
typedef int32_t(TAVIX_CALLBACK* PrintEntry)(ObjectHandle object, void* context, int32_t value,
                                            TextOutputFunction output);
typedef void(TAVIX_CALLBACK* PostPrintEntry)(ObjectHandle object, void* context, TextOutputFunction output);
typedef void(TAVIX_CALLBACK* ModifyFlagsEntry)(ObjectHandle object, uint32_t mask, uint32_t bits);
typedef void(TAVIX_CALLBACK* BuildLazyWireframeEntry)(ObjectHandle object, int32_t a, int32_t b);
typedef int32_t(TAVIX_CALLBACK* QueryAEntry)(ObjectHandle object, int32_t a, int32_t b);
typedef int32_t(TAVIX_CALLBACK* BuildMeshEntry)(ObjectHandle object, int32_t ignored, HostMeshTable* mesh);
typedef int32_t(TAVIX_CALLBACK* DialogValueInfoEntry)(ObjectHandle object, int32_t control, ValueInfo* info);
typedef int32_t(TAVIX_CALLBACK* DialogValueChangedEntry)(ObjectHandle object, int32_t control, double value);
typedef DialogHandle(TAVIX_CALLBACK* CreateDialogEntry)(WindowHandle parent);
typedef int32_t(TAVIX_CALLBACK* DestroyDialogEntry)(DialogHandle dialog);
typedef int32_t(TAVIX_CALLBACK* InitDialogEntry)(ObjectHandle object);
typedef int32_t(TAVIX_CALLBACK* QueryCEntry)(ObjectHandle object, int32_t value);

inline constexpr uint32_t kFactoryTableMinSize = 300;
inline constexpr int32_t kFactoryTableMajor = 1;  // versions 100 to 199

struct FactoryTable {
  TableHead head;
  char objectName[32];       // object type name, zero-terminated
  char objectMask[32];       // printf pattern for the names of new objects
  int32_t objectAttributes;  // attribute bits, interpreted by the host
  CreateObjectEntry createObject;
  InitObjectEntry initObject;
  LoadObjectEntry loadObject;
  SaveObjectEntry saveObject;
  GetSaveSizeEntry getSaveSize;
  CopyObjectEntry copyObject;
  DeleteObjectEntry deleteObject;
  GetInsideEntry getInside;
  GetMasksEntry getMasks;
  BuildWireframeEntry buildWireframe;
  PrintEntry printPOV;
  PostPrintEntry postPrintPOV;
  PrintEntry printPolyray;
  PostPrintEntry postPrintPolyray;
  ModifyFlagsEntry modifyFlags;
  BuildLazyWireframeEntry buildLazyWireframe;
  uint8_t host148[8];        // host's
  QueryAEntry queryA;
  BuildMeshEntry buildMesh;
  uint8_t host164[48];       // host's
  int32_t zero212;           // written 0
  int32_t zero216;           // written 0
  DialogValueInfoEntry dialogValueInfo;
  DialogValueChangedEntry dialogValueChanged;
  int32_t bitmapID;          // bitmap resource of the object type
  int32_t zero232;           // written 0
  CreateDialogEntry createDialog;
  DestroyDialogEntry destroyDialog;
  InitDialogEntry initDialog;
  QueryCEntry queryC;
  uint8_t host252[48];       // host's, up to the table's end
};

TAVIX_FIELD(FactoryTable, head, 0, 16);
TAVIX_FIELD(FactoryTable, objectName, 16, 32);
TAVIX_FIELD(FactoryTable, objectMask, 48, 32);
TAVIX_FIELD(FactoryTable, objectAttributes, 80, 4);
TAVIX_FIELD(FactoryTable, createObject, 84, 4);
TAVIX_FIELD(FactoryTable, initObject, 88, 4);
TAVIX_FIELD(FactoryTable, loadObject, 92, 4);
TAVIX_FIELD(FactoryTable, saveObject, 96, 4);
TAVIX_FIELD(FactoryTable, getSaveSize, 100, 4);
TAVIX_FIELD(FactoryTable, copyObject, 104, 4);
TAVIX_FIELD(FactoryTable, deleteObject, 108, 4);
TAVIX_FIELD(FactoryTable, getInside, 112, 4);
TAVIX_FIELD(FactoryTable, getMasks, 116, 4);
TAVIX_FIELD(FactoryTable, buildWireframe, 120, 4);
TAVIX_FIELD(FactoryTable, printPOV, 124, 4);
TAVIX_FIELD(FactoryTable, postPrintPOV, 128, 4);
TAVIX_FIELD(FactoryTable, printPolyray, 132, 4);
TAVIX_FIELD(FactoryTable, postPrintPolyray, 136, 4);
TAVIX_FIELD(FactoryTable, modifyFlags, 140, 4);
TAVIX_FIELD(FactoryTable, buildLazyWireframe, 144, 4);
TAVIX_FIELD(FactoryTable, host148, 148, 8);
TAVIX_FIELD(FactoryTable, queryA, 156, 4);
TAVIX_FIELD(FactoryTable, buildMesh, 160, 4);
TAVIX_FIELD(FactoryTable, host164, 164, 48);
TAVIX_FIELD(FactoryTable, zero212, 212, 4);
TAVIX_FIELD(FactoryTable, zero216, 216, 4);
TAVIX_FIELD(FactoryTable, dialogValueInfo, 220, 4);
TAVIX_FIELD(FactoryTable, dialogValueChanged, 224, 4);
TAVIX_FIELD(FactoryTable, bitmapID, 228, 4);
TAVIX_FIELD(FactoryTable, zero232, 232, 4);
TAVIX_FIELD(FactoryTable, createDialog, 236, 4);
TAVIX_FIELD(FactoryTable, destroyDialog, 240, 4);
TAVIX_FIELD(FactoryTable, initDialog, 244, 4);
TAVIX_FIELD(FactoryTable, queryC, 248, 4);
TAVIX_FIELD(FactoryTable, host252, 252, 48);
static_assert(sizeof(FactoryTable) == kFactoryTableMinSize, "FactoryTable size");

// Entry points of the scene table (kind 2). Every argument is an opaque 32-bit value of the host's.
typedef int32_t(TAVIX_CALLBACK* SceneEntry1)(uint32_t);
typedef int32_t(TAVIX_CALLBACK* SceneEntry2)(uint32_t, uint32_t);
typedef int32_t(TAVIX_CALLBACK* SceneEntry3)(uint32_t, uint32_t, uint32_t);
typedef int32_t(TAVIX_CALLBACK* SceneEntry4)(uint32_t, uint32_t, uint32_t, uint32_t);
typedef void(TAVIX_CALLBACK* SceneVoidEntry1)(uint32_t);
typedef void(TAVIX_CALLBACK* SceneVoidEntry2)(uint32_t, uint32_t);

inline constexpr uint32_t kSceneTableMinSize = 916;
inline constexpr int32_t kSceneTableMajor = 2;  // versions 200 to 299

struct SceneTable {
  TableHead head;
  uint8_t host16[628];       // host's
  SceneEntry2 onEvent;
  SceneEntry3 sceneOpB;
  uint8_t host652[4];        // host's
  SceneEntry1 sceneOpC;
  SceneEntry3 sceneOpD;
  SceneEntry3 sceneOpE;
  SceneEntry2 sceneOpF;
  SceneEntry3 sceneOpG;
  SceneVoidEntry2 sceneOpH;
  SceneVoidEntry1 sceneOpI;
  SceneEntry2 sceneOpJ;
  SceneEntry2 sceneOpKL;     // (selector, value)
  SceneEntry4 sceneOpA;
  SceneEntry1 sceneOpM;
  uint8_t host700[216];      // host's, up to the table's end
};

TAVIX_FIELD(SceneTable, head, 0, 16);
TAVIX_FIELD(SceneTable, host16, 16, 628);
TAVIX_FIELD(SceneTable, onEvent, 644, 4);
TAVIX_FIELD(SceneTable, sceneOpB, 648, 4);
TAVIX_FIELD(SceneTable, host652, 652, 4);
TAVIX_FIELD(SceneTable, sceneOpC, 656, 4);
TAVIX_FIELD(SceneTable, sceneOpD, 660, 4);
TAVIX_FIELD(SceneTable, sceneOpE, 664, 4);
TAVIX_FIELD(SceneTable, sceneOpF, 668, 4);
TAVIX_FIELD(SceneTable, sceneOpG, 672, 4);
TAVIX_FIELD(SceneTable, sceneOpH, 676, 4);
TAVIX_FIELD(SceneTable, sceneOpI, 680, 4);
TAVIX_FIELD(SceneTable, sceneOpJ, 684, 4);
TAVIX_FIELD(SceneTable, sceneOpKL, 688, 4);
TAVIX_FIELD(SceneTable, sceneOpA, 692, 4);
TAVIX_FIELD(SceneTable, sceneOpM, 696, 4);
TAVIX_FIELD(SceneTable, host700, 700, 216);
static_assert(sizeof(SceneTable) == kSceneTableMinSize, "SceneTable size");

// ---------------------------------------------------------------------------------------------------
// Result codes of exports, bindings, entry points and operations.
enum TavixResult : int32_t {
  kResultOk = 0,
  kResultMissingPointer = -1,   // null host table, or an interface without identifier
  kResultWrongVersion = -2,     // table version of another major version
  kResultTableTooSmall = -3,    // table smaller than the interface needs
  kResultNoInterface = -4,      // no interface with that number
  kResultNoService = -6,        // the host left an object-service entry empty
  kResultNotProvided = -30,     // object operation that the plug-in does not implement
};

// ---------------------------------------------------------------------------------------------------
// The host's object-service table, given with each create request and kept by the object for its
// whole life. The host owns it and keeps it alive while the object lives. Only the entries the module
// calls are named; each is called with the object's address first.

typedef int32_t(TAVIX_CALLBACK* ServicePair)(void* object, int32_t first, int32_t second);
typedef int32_t(TAVIX_CALLBACK* ServiceExport)(void* object, void* exportRecord);
typedef int32_t(TAVIX_CALLBACK* ServiceValue)(void* object, int32_t value);

inline constexpr std::size_t kObjectServicesMinSize = 280;

struct ObjectServices {
  uint8_t host0[148];        // host's
  ServicePair pair;          // called unguarded by the host's design; the module guards it
  ServiceExport exportRecord;  // called once per POV-Ray print with the export record
  uint8_t host156[8];        // host's
  ServiceValue optionalA;    // may be null
  ServicePair optionalB;     // may be null
  uint8_t host172[104];      // host's
  ServiceValue optionalC;    // may be null
};
TAVIX_FIELD(ObjectServices, pair, 148, 4);
TAVIX_FIELD(ObjectServices, exportRecord, 152, 4);
TAVIX_FIELD(ObjectServices, optionalA, 164, 4);
TAVIX_FIELD(ObjectServices, optionalB, 168, 4);
TAVIX_FIELD(ObjectServices, optionalC, 276, 4);
static_assert(sizeof(ObjectServices) == kObjectServicesMinSize, "ObjectServices size");

// A plug-in object, at the address that is its handle, publishes these fields (CPluginObject, which
// asserts them): a host may read them there.
inline constexpr std::size_t kObjectFlagsOffset = 20;         // uint32_t, the flag word
inline constexpr std::size_t kObjectHostServicesOffset = 24;  // ObjectServices*, as the host gave it

// A dome's record in the host's scene file: what the module's save request writes and its load
// request reads, 57 bytes (DomeRecord below, with its codec).
inline constexpr std::size_t kDomeRecordSize = 57;

// ---------------------------------------------------------------------------------------------------
// The host's mesh table, the second argument of a build request. The host owns it; the module uses it
// only during that request. Points are numbered by the host from 0 in AddPoint order.

typedef int32_t(TAVIX_CALLBACK* BeginMeshFunction)(void* mesh, int32_t points, int32_t a, int32_t b, int32_t c);
typedef int32_t(TAVIX_CALLBACK* AddTriangleFunction)(void* mesh, int32_t first, int32_t second, int32_t third,
                                                     int32_t* scratch);
typedef int32_t(TAVIX_CALLBACK* AddPointFunction)(void* mesh, double x, double y, double z);
typedef int32_t(TAVIX_CALLBACK* EndMeshFunction)(void* mesh, int32_t a, int32_t b);
typedef int32_t(TAVIX_CALLBACK* EndTrianglesFunction)(void* mesh);

inline constexpr std::size_t kHostMeshTableMinSize = 160;

struct HostMeshTable {
  uint8_t host0[4];                 // host's
  void* mesh;                       // host handle, first argument of every function below
  BeginMeshFunction beginMesh;      // 0 lets the build go on
  uint8_t host12[20];               // host's
  AddTriangleFunction addTriangle;  // corner numbers in the order AddPoint numbered them
  uint8_t host36[32];               // host's
  AddPointFunction addPoint;
  uint8_t host72[80];               // host's
  EndMeshFunction endMesh;          // its answer is the build's result
  EndTrianglesFunction endTriangles;
};
TAVIX_FIELD(HostMeshTable, mesh, 4, 4);
TAVIX_FIELD(HostMeshTable, beginMesh, 8, 4);
TAVIX_FIELD(HostMeshTable, addTriangle, 32, 4);
TAVIX_FIELD(HostMeshTable, addPoint, 68, 4);
TAVIX_FIELD(HostMeshTable, endMesh, 152, 4);
TAVIX_FIELD(HostMeshTable, endTriangles, 156, 4);
static_assert(sizeof(HostMeshTable) == kHostMeshTableMinSize, "HostMeshTable size");

// ---------------------------------------------------------------------------------------------------
// The value description the host asks the dialog for, control by control. The host allocates at
// least 48 bytes; the dialog writes these 48 and nothing beyond them.

struct ValueInfo {
  int32_t tag;       // always 100
  int32_t version;   // always 1
  double value;      // current value of the parameter behind the control
  double minimum;
  double maximum;
  int32_t decimals;  // decimals to show
  double step;       // always 1.0; not 8-aligned
  int32_t reserved;  // always 0
};
TAVIX_FIELD(ValueInfo, tag, 0, 4);
TAVIX_FIELD(ValueInfo, version, 4, 4);
TAVIX_FIELD(ValueInfo, value, 8, 8);
TAVIX_FIELD(ValueInfo, minimum, 16, 8);
TAVIX_FIELD(ValueInfo, maximum, 24, 8);
TAVIX_FIELD(ValueInfo, decimals, 32, 4);
TAVIX_FIELD(ValueInfo, step, 36, 8);
TAVIX_FIELD(ValueInfo, reserved, 44, 4);
static_assert(sizeof(ValueInfo) == 48, "ValueInfo size");

// ---------------------------------------------------------------------------------------------------
// The export record of a POV-Ray print: a header and three blocks, kept together in one region that
// lives only during the print request. The host reaches the blocks through the header's addresses and
// keeps no address into the region.

struct ExportHeader {
  int32_t size;        // 260
  int32_t version;     // 104
  uint8_t zero8[156];
  void* blockA;        // ExportBlockA or null
  void* blockB;        // ExportBlockB or null
  uint8_t zero172[72];
  void* blockC;        // ExportBlockC or null
  uint8_t zero248[12];
};
TAVIX_FIELD(ExportHeader, size, 0, 4);
TAVIX_FIELD(ExportHeader, version, 4, 4);
TAVIX_FIELD(ExportHeader, blockA, 164, 4);
TAVIX_FIELD(ExportHeader, blockB, 168, 4);
TAVIX_FIELD(ExportHeader, blockC, 244, 4);
static_assert(sizeof(ExportHeader) == 260, "ExportHeader size");

template <int32_t Size, int32_t Version>
struct ExportBlock {
  static constexpr int32_t kSize = Size;
  static constexpr int32_t kVersion = Version;
  int32_t size;
  int32_t version;
  uint8_t zero[Size - 8];
};
typedef ExportBlock<800, 107> ExportBlockA;
typedef ExportBlock<6168, 105> ExportBlockB;
typedef ExportBlock<512, 100> ExportBlockC;
static_assert(sizeof(ExportBlockA) == 800 && sizeof(ExportBlockB) == 6168 && sizeof(ExportBlockC) == 512,
              "export block sizes");

struct ExportRegion {
  ExportHeader header;
  ExportBlockA a;
  ExportBlockB b;
  ExportBlockC c;
};
TAVIX_FIELD(ExportRegion, header, 0, 260);
TAVIX_FIELD(ExportRegion, a, 260, 800);
TAVIX_FIELD(ExportRegion, b, 1060, 6168);
TAVIX_FIELD(ExportRegion, c, 7228, 512);
static_assert(sizeof(ExportRegion) == 7740, "ExportRegion size");

#pragma pack(pop)

// ---------------------------------------------------------------------------------------------------
// A dome's record in the host's scene file, as the module's save request writes it and its load
// request reads it: a marker byte, then the seven parameters as IEEE doubles, little-endian, points
// first and platonic before division. The doubles start at byte 1, so the struct is packed to 1;
// hosts read and write the bytes through the codec below, never by copying the struct.

#pragma pack(push, 1)
struct DomeRecord {
  uint8_t marker;   // 1 when the module writes it; its load request reads it and does not look at it
  double points;    // a random dome's points
  double platonic;  // the base solid, 0 to 5 (truncated); 99 a random dome; any other the octahedron
  double division;  // subdivision levels of a geodesic dome (a random dome does not read it)
  double scaleX;    // the mesh's scale along x, y and z, applied by the module as it hands it over
  double scaleY;
  double scaleZ;
  double rand;      // shortens a random dome's relaxation
};
#pragma pack(pop)

TAVIX_FIELD(DomeRecord, marker, 0, 1);
TAVIX_FIELD(DomeRecord, points, 1, 8);
TAVIX_FIELD(DomeRecord, platonic, 9, 8);
TAVIX_FIELD(DomeRecord, division, 17, 8);
TAVIX_FIELD(DomeRecord, scaleX, 25, 8);
TAVIX_FIELD(DomeRecord, scaleY, 33, 8);
TAVIX_FIELD(DomeRecord, scaleZ, 41, 8);
TAVIX_FIELD(DomeRecord, rand, 49, 8);
static_assert(sizeof(DomeRecord) == kDomeRecordSize, "DomeRecord size");

// The record's bytes, each field at its offset above.
using DomeRecordBytes = std::array<uint8_t, kDomeRecordSize>;

// The offsets of the seven doubles, in stored order.
inline constexpr std::size_t kDomeRecordDoubleOffsets[] = {
    offsetof(DomeRecord, points), offsetof(DomeRecord, platonic), offsetof(DomeRecord, division),
    offsetof(DomeRecord, scaleX), offsetof(DomeRecord, scaleY),   offsetof(DomeRecord, scaleZ),
    offsetof(DomeRecord, rand)};

// Bits are copied as they are, through integers: a double never passes through a register that
// could quiet a signalling NaN, so any record, however odd its values, comes back to the byte.
inline DomeRecordBytes EncodeDomeRecord(const DomeRecord& record) {
  DomeRecordBytes bytes{};
  const uint8_t* from = reinterpret_cast<const uint8_t*>(&record);
  bytes[offsetof(DomeRecord, marker)] = record.marker;
  for (const std::size_t at : kDomeRecordDoubleOffsets) {
    uint64_t bits;
    std::memcpy(&bits, from + at, sizeof bits);
    for (std::size_t i = 0; i < 8; ++i) bytes[at + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
  }
  return bytes;
}

// False, with *record untouched, unless size is kDomeRecordSize.
inline bool DecodeDomeRecord(const uint8_t* bytes, std::size_t size, DomeRecord* record) {
  if (size != kDomeRecordSize) return false;
  DomeRecord decoded;
  uint8_t* to = reinterpret_cast<uint8_t*>(&decoded);
  decoded.marker = bytes[offsetof(DomeRecord, marker)];
  for (const std::size_t at : kDomeRecordDoubleOffsets) {
    uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) bits |= uint64_t(bytes[at + i]) << (8 * i);
    std::memcpy(to + at, &bits, sizeof bits);
  }
  std::memcpy(static_cast<void*>(record), &decoded, sizeof decoded);
  return true;
}

// The two exports, as the host finds them by name.
typedef int32_t(TAVIX_EXPORT_CALL* GetDLLInfoExport)(DLLInfo** info);
typedef int32_t(TAVIX_EXPORT_CALL* GetInterfaceFunctionsExport)(int32_t index, void* table);
