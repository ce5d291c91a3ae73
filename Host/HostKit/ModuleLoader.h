// Loading a plug-in module the way a host does: by path, with the platform's loader (LoadLibraryA on
// Windows, dlopen on Linux), finding its two exports by name. Everything else the host learns goes
// through those exports and the tables they fill.
#pragma once

#include <memory>
#include <string>

#include "PluginSDK/HostLayouts.h"

class ModuleLoader {
 public:
  // Null with a one-line reason in *error when the file cannot be loaded or is not a plug-in module.
  static std::unique_ptr<ModuleLoader> Load(const std::string& path, std::string* error);
  ~ModuleLoader();  // unloads the module

  GetDLLInfoExport m_getDLLInfo = nullptr;
  GetInterfaceFunctionsExport m_getInterfaceFunctions = nullptr;

 private:
  ModuleLoader() = default;
  void* m_handle = nullptr;
};

// The module file that sits beside the running executable: Tavix.dll or Tavix.so.
std::string DefaultModulePath();
// The folder of the running executable, with a trailing separator.
std::string ExecutableFolder();
