// Interface objects: what the module offers the host, one object per interface number. Each binds
// itself to a host table of its kind: it checks the table's size and version, writes its identifier
// and entry points into it and keeps its address.
#pragma once

#include <cstdint>

#include "ClassLib/Object.h"
#include "ClassLib/Win32Api.h"
#include "PluginSDK/HostLayouts.h"

class CPluginDialog;
class CPluginObject;

class CPluginInterface : public CObject {
 public:
  // `identifier` is an 8-byte constant of the module, or null for an interface that cannot bind.
  CPluginInterface(int32_t kind, int32_t version, const uint8_t* identifier);

  virtual int32_t GetFunctions(void* table) = 0;
  virtual void* GetHostTable() = 0;

  int32_t GetKind() const { return m_nKind; }
  int32_t GetVersion() const { return m_nVersion; }

  int32_t m_nKind;
  int32_t m_nVersion;
  const uint8_t* m_pIdentifier;

 protected:
  // The checks every binding makes, in order: table present, identifier present, size at least
  // `minSize`, version of major number `major`. On success the identifier is copied to offset 8;
  // on failure neither the table nor the interface changes.
  int32_t BindHead(void* table, uint32_t minSize, int32_t major) const;
};

class CFactoryInterface : public CPluginInterface {
 public:
  explicit CFactoryInterface(const uint8_t* identifier);

  int32_t GetFunctions(void* table) override;
  void* GetHostTable() override { return m_pHostTable; }

  virtual int32_t FillFunctionTable(FactoryTable* table) = 0;
  virtual CPluginDialog* CreateObjectDialog(HWND parent) = 0;
  virtual int32_t InitDialogFromObject(CPluginDialog* dialog, CPluginObject* object) = 0;
  virtual int32_t DialogValueChanged(CPluginObject* object, int32_t control, double value) = 0;
  virtual int32_t DialogValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) = 0;
  virtual void OnCommand(uint32_t, uint32_t) {}
  // `services` is the host's object-service table for the new object; the object keeps it.
  virtual CPluginObject* CreateObject(ObjectServices* services) = 0;
  virtual void CopyObject(CPluginObject* target, CPluginObject* source) = 0;
  virtual void InitObject(CPluginObject* object) = 0;
  virtual int32_t GetBitmapID() = 0;

  FactoryTable* m_pHostTable = nullptr;  // the last table bound, owned by the host
};

class CSceneInterface : public CPluginInterface {
 public:
  explicit CSceneInterface(const uint8_t* identifier);

  void* GetHostTable() override { return m_pHostTable; }

  // The scene operations; their arguments are the host's opaque values. Defaults answer as a
  // scene interface that only listens.
  virtual void Init() {}
  virtual int32_t OnEvent(uint32_t, uint32_t) { return 0; }
  virtual int32_t SceneOpA(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
  virtual int32_t SceneOpB(uint32_t, uint32_t, uint32_t) { return 0; }
  virtual int32_t SceneOpC(uint32_t) { return 0; }
  virtual int32_t SceneOpD(uint32_t, uint32_t, uint32_t) { return 0; }
  virtual int32_t SceneOpE(uint32_t, uint32_t, uint32_t) { return 0; }
  virtual int32_t SceneOpF(uint32_t, uint32_t) { return 0; }
  virtual int32_t SceneOpG(uint32_t, uint32_t, uint32_t) { return 0; }
  virtual void SceneOpH(uint32_t, uint32_t) {}
  virtual void SceneOpI(uint32_t) {}
  virtual int32_t SceneOpJ(uint32_t, uint32_t) { return 1; }
  virtual int32_t SceneOpK(uint32_t) { return 0; }
  virtual void SceneOpL(uint32_t) {}
  virtual int32_t SceneOpM(uint32_t) { return 0; }

  SceneTable* m_pHostTable = nullptr;  // the last table bound, owned by the host
};
