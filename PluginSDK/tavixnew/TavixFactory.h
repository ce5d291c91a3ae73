// The dome module's object factory (interface 0): it describes the dome type to the host, creates,
// copies, resets and deletes domes, and makes the dome's parameter dialog.
#pragma once

#include "PluginSDK/MFCInterface.h"

class CTavixObjDialog;

class CTavixFactory : public CFactoryInterface {
 public:
  CTavixFactory();
  ~CTavixFactory() override;

  static const char* GetObjectName();
  static const char* GetObjectMask();
  static int32_t GetObjectAttributes();

  int32_t FillFunctionTable(FactoryTable* table) override;
  CPluginDialog* CreateObjectDialog(HWND parent) override;
  int32_t InitDialogFromObject(CPluginDialog* dialog, CPluginObject* object) override;
  int32_t DialogValueChanged(CPluginObject* object, int32_t control, double value) override;
  int32_t DialogValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) override;
  void OnCommand(uint32_t a, uint32_t b) override;
  CPluginObject* CreateObject(ObjectServices* services) override;
  void CopyObject(CPluginObject* target, CPluginObject* source) override;
  void InitObject(CPluginObject* object) override;
  int32_t GetBitmapID() override;
  virtual void Init();
};

// The module's one factory; set by its constructor, never cleared.
extern CTavixFactory* theFactory;
// The module's one dome dialog, made by the first dialog request; null before that and again after
// the host has destroyed it.
extern CPluginDialog* currentDialog;
