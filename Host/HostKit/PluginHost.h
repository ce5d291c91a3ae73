// A host's view of one loaded plug-in module: its information record and its interfaces bound to
// host tables of their kinds, looked up by kind in the record as a real host does.
#pragma once

#include <memory>
#include <string>

#include "Host/HostKit/HostTable.h"
#include "Host/HostKit/ModuleLoader.h"

class PluginHost {
 public:
  // The sizes and versions this host stamps on its tables; larger than the module needs, as a
  // host's own tables are.
  static constexpr uint32_t kFactoryTableSize = 512;
  static constexpr uint32_t kSceneTableSize = 1024;

  // Loads the module, reads its record and binds its factory and scene interfaces. Null with a
  // one-line reason when any of that fails.
  static std::unique_ptr<PluginHost> Open(const std::string& modulePath, std::string* error);

  ModuleLoader& Module() { return *m_module; }
  const DLLInfo& Info() const { return *m_info; }
  FactoryTable& Factory() { return *m_factory.As<FactoryTable>(); }
  int32_t FactoryIndex() const { return m_factoryIndex; }
  int32_t SceneIndex() const { return m_sceneIndex; }

 private:
  PluginHost() = default;

  std::unique_ptr<ModuleLoader> m_module;
  DLLInfo* m_info = nullptr;  // the module's, valid while it is loaded
  HostTable m_factory{kFactoryTableSize, kFactoryVersion};
  HostTable m_scene{kSceneTableSize, kSceneVersion};
  int32_t m_factoryIndex = -1;
  int32_t m_sceneIndex = -1;
};
