/*
 * Answers the host's two exported calls by way of the module's application object. GetDLLInfo has
 * BuildDLLInfo allocate a record, write the common part and one entry per registered interface,
 * then let the virtual GetDLLInfo add the module's own part. GetInterfaceFunctions passes a table
 * to the interface at the given index. Both depend on AddInterface having run first: with nothing
 * registered, the record lists no interfaces and each index is refused.
 */
#include "PluginSDK/MFCPluginApp.h"

#include <cstdlib>
#include <cstring>
#include <new>

CPluginApp::CPluginApp() : CWinApp(nullptr) {}

CPluginApp::~CPluginApp() {
  // Records come from malloc, so they go back through free, not delete.
  for (DLLInfo* record : m_records) std::free(record);
  m_records.clear();
  m_pDLLInfo = nullptr;
  for (int i = 0; i < m_interfaces.GetSize(); ++i) delete m_interfaces.GetAt(i);
  m_interfaces.RemoveAll();
}

// BuildDLLInfo returns this answer to the host, so a module that overrides it must return 1 to
// report success.
int32_t CPluginApp::GetDLLInfo(DLLInfo*) { return 0; }

int32_t CPluginApp::GetInterfaceCount() { return m_interfaces.GetSize(); }

// With two interfaces registered, 0 and 1 pass, while -1 and 2 are refused.
bool CPluginApp::IsInterfaceIndex(int32_t index) { return index >= 0 && index < GetInterfaceCount(); }

int32_t CPluginApp::GetInterfaceFunctions(int32_t index, void* table) {
  if (!IsInterfaceIndex(index)) return kResultNoInterface;
  // The downcast holds as long as entries enter the array through AddInterface, which accepts only
  // CPluginInterface pointers.
  return static_cast<CPluginInterface*>(m_interfaces.GetAt(index))->GetFunctions(table);
}

int32_t CPluginApp::GetInterfaceKind(int32_t index) {
  if (!IsInterfaceIndex(index)) return kResultNoInterface;
  return static_cast<CPluginInterface*>(m_interfaces.GetAt(index))->GetKind();
}

int32_t CPluginApp::GetInterfaceVersion(int32_t index) {
  if (!IsInterfaceIndex(index)) return kResultNoInterface;
  return static_cast<CPluginInterface*>(m_interfaces.GetAt(index))->GetVersion();
}

void CPluginApp::AddInterface(CPluginInterface* pluginInterface) { m_interfaces.Add(pluginInterface); }

BOOL CPluginApp::InitInstance() { return CWinApp::InitInstance(); }

int32_t CPluginApp::BuildDLLInfo(DLLInfo** info) {
  const int32_t n = GetInterfaceCount();
  // Room in the list of handed-out records first, so that a record, once made, is never lost.
  try {
    m_records.reserve(m_records.size() + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The record ends in an array of n interface entries, so its size depends on the count.
  DLLInfo* record = static_cast<DLLInfo*>(std::malloc(DLLInfoSize(n)));
  if (!record) return 0;
  std::memset(record, 0, DLLInfoSize(n));
  m_records.push_back(record);
  m_pDLLInfo = record;
  record->recordTag = kDLLInfoTag;
  *info = record;
  // This must still equal n, since the loop below writes that many entries into room made for n.
  record->interfaceCount = GetInterfaceCount();
  for (int32_t i = 0; i < record->interfaceCount; ++i) {
    record->interfaces[i].kind = GetInterfaceKind(i);
    record->interfaces[i].version = GetInterfaceVersion(i);
  }
  return GetDLLInfo(record);
}

// ---------------------------------------------------------------------------------------------------
// The two exports. Nothing may throw across them: each is one catch boundary.

namespace {
// The cast requires the module's one application object to derive from CPluginApp.
CPluginApp* PluginApp() { return static_cast<CPluginApp*>(AfxGetApp()); }
}  // namespace

#ifdef _WIN32
#define TAVIX_EXPORTED
#else
#define TAVIX_EXPORTED __attribute__((visibility("default")))
#endif

extern "C" TAVIX_EXPORTED int32_t TAVIX_EXPORT_CALL GetDLLInfo(DLLInfo** info) {
  CPluginApp* app = PluginApp();
  if (!app) return 0;
  try {
    return app->BuildDLLInfo(info);
  } catch (...) {
    return 0;
  }
}

extern "C" TAVIX_EXPORTED int32_t TAVIX_EXPORT_CALL GetInterfaceFunctions(int32_t index, void* table) {
  // Tested before the application, so a null table gets this code even when there is no
  // application object.
  if (!table) return kResultMissingPointer;
  CPluginApp* app = PluginApp();
  if (!app) return kResultNoInterface;
  try {
    return app->GetInterfaceFunctions(index, table);
  } catch (...) {
    return kResultMissingPointer;
  }
}
