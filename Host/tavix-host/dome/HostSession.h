#pragma once
// tavix-host's hold on the loaded module: the module with its bound tables, and the object-service
// table every dome is created with. Makes domes the one way a host can set all their parameters
// without the dialog: defaults (or a stored record), saved through the module, the given fields
// replaced in the record, the record loaded back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/HostKit/ObjectServicesRecorder.h"
#include "Host/HostKit/PluginHost.h"
#include "Host/tavix-host/options/DomeOptions.h"
#include "Host/tavix-host/system/HostStatus.h"
#include "Host/tavix-host/dome/ModuleDome.h"
#include "Host/tavix-host/dome/SceneFile.h"

class HostSession {
 public:
  // Loads the module at modulePath, or the one beside tavix-host when none is given.
  static HostStatus Open(const std::optional<std::string>& modulePath, std::unique_ptr<HostSession>* session);

  PluginHost& Host() { return *m_host; }
  const std::string& ModulePath() const { return m_path; }

  // The object type's name and the name of its number-th object (from 1), from the name mask.
  std::string TypeName();
  std::string ObjectName(int number);

  // A dome from the module's defaults, or from options.recordFile, with the fields of options set, in
  // one pass: the starting record read (or saved once from the defaults), changed, loaded once.
  // *record is the record the dome now holds.
  HostStatus MakeDome(const DomeOptions& options, std::unique_ptr<ModuleDome>* dome, DomeRecord* record);
  // Every dome of a scene is of this module's type and has a record of the module's size; checked
  // for all of them before any is created.
  HostStatus CheckScene(const std::vector<SceneDome>& domes, const std::string& fileName);
  // A dome from a stored record, as a host reads one from its scene file.
  HostStatus DomeFromRecord(const std::vector<uint8_t>& record, std::unique_ptr<ModuleDome>* dome);

 private:
  HostSession() = default;
  // Declared first, destroyed last: the module keeps the service table's address for every dome.
  ObjectServicesRecorder m_services;
  std::unique_ptr<PluginHost> m_host;
  std::string m_path;
};
