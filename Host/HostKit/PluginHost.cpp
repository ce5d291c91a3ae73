/*
 * Turns a module path into a usable host in a fixed order: load, read the information record, bind
 * a table to each interface the host knows. A failure at any step returns null, and the half-built
 * host unloads the module as it goes.
 */
#include "Host/HostKit/PluginHost.h"

namespace {
// More interfaces than any module would offer means the record is not what it claims to be.
constexpr int32_t kMaxInterfaces = 64;
}  // namespace

std::unique_ptr<PluginHost> PluginHost::Open(const std::string& modulePath, std::string* error) {
  std::unique_ptr<PluginHost> host(new PluginHost);
  host->m_module = ModuleLoader::Load(modulePath, error);
  if (!host->m_module) return nullptr;

  DLLInfo* info = nullptr;
  if (host->m_module->m_getDLLInfo(&info) != 1 || !info) {
    *error = modulePath + ": the module gave no information record";
    return nullptr;
  }
  // The tag and count are checked before the loop, which trusts interfaceCount as its bound.
  if (info->recordTag != kDLLInfoTag || info->interfaceCount < 0 || info->interfaceCount > kMaxInterfaces) {
    *error = modulePath + ": the module's information record is not one this host understands";
    return nullptr;
  }
  host->m_info = info;

  for (int32_t i = 0; i < info->interfaceCount; ++i) {
    const InterfaceEntry& entry = info->interfaces[i];
    void* table = nullptr;
    // The first interface of each kind gets the table; further ones of that kind, and unknown
    // kinds, are skipped.
    if (entry.kind == kFactoryKind && host->m_factoryIndex < 0) {
      table = host->m_factory.Data();
      host->m_factoryIndex = i;
    } else if (entry.kind == kSceneKind && host->m_sceneIndex < 0) {
      table = host->m_scene.Data();
      host->m_sceneIndex = i;
    } else {
      continue;
    }
    // The module is asked by position in its record, not by kind.
    const int32_t result = host->m_module->m_getInterfaceFunctions(i, table);
    if (result != 0) {
      *error = modulePath + ": interface " + std::to_string(i) + " (kind " + std::to_string(entry.kind) +
               ") refused this host's table, result " + std::to_string(result);
      return nullptr;
    }
  }
  // A scene interface is optional: without one, m_sceneIndex stays -1.
  if (host->m_factoryIndex < 0) {
    *error = modulePath + ": the module offers no object factory";
    return nullptr;
  }
  return host;
}
