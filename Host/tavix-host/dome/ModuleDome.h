#pragma once
// One dome object of the loaded module, held by its handle and reached only through the factory
// table's entry points, as a modelling program holds it. Deleted through the module when it goes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/HostKit/MeshCollector.h"
#include "Host/tavix-host/system/HostStatus.h"
#include "PluginSDK/HostLayouts.h"

// "icosahedron, division 2", "random dome" (whose division the module does not read), or
// "platonic 7, division 2" for a value that names no base solid.
std::string DescribeDome(const DomeRecord& record);
// The record's fields from the bytes a module saved or a scene file holds; fails with a line naming
// the size unless they are the 57 bytes of the module's record.
HostStatus DecodeStoredRecord(const std::vector<uint8_t>& bytes, DomeRecord* record);

class ModuleDome {
 public:
  // services must outlive the dome: the module keeps its address for the dome's whole life.
  static HostStatus Create(FactoryTable& factory, ObjectServices* services, std::unique_ptr<ModuleDome>* dome);
  ~ModuleDome();
  ModuleDome(const ModuleDome&) = delete;
  ModuleDome& operator=(const ModuleDome&) = delete;

  // The module's defaults.
  void Init();
  // The record the module stores for the dome; refused when it is not the size the module said.
  HostStatus Save(std::vector<uint8_t>* record);
  // Hands a stored record to the module's load request; refused unless the module read all of it.
  HostStatus Load(const std::vector<uint8_t>& record);
  HostStatus Load(const DomeRecord& record);
  // The module's mesh of the dome. A build that the module refuses (it hands over no mesh) or a
  // mesh handed over out of order is an error, never an empty mesh; a refusal names the module's
  // limit that the dome passes, where one does.
  HostStatus Build(CollectedMesh* mesh, double* milliseconds = nullptr);
  // What the module prints for the dome into a POV-Ray scene.
  std::string PrintPOV();
  // The module's handle, for the requests that name the dome (binding it to the dialog).
  ObjectHandle Handle() const { return m_handle; }

 private:
  ModuleDome(FactoryTable& factory, ObjectHandle handle) : m_factory(factory), m_handle(handle) {}
  FactoryTable& m_factory;
  ObjectHandle m_handle;
};
