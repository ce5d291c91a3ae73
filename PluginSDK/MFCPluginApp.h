// The application object of a plug-in module: the registry of its interface objects and the
// plug-in information record that the GetDLLInfo export hands to the host.
#pragma once

#include <cstdint>
#include <vector>

#include "ClassLib/ObArray.h"
#include "ClassLib/WinApp.h"
#include "PluginSDK/HostLayouts.h"
#include "PluginSDK/MFCInterface.h"

class CPluginApp : public CWinApp {
 public:
  CPluginApp();
  ~CPluginApp() override;

  // Fills the plug-in's own texts and icon into a record whose common part is written already.
  virtual int32_t GetDLLInfo(DLLInfo* info);
  virtual int32_t GetInterfaceCount();
  virtual int32_t GetInterfaceFunctions(int32_t index, void* table);

  // The body of the GetDLLInfo export: 1 with a new record stored in *info, 0 when none could be
  // allocated (then *info is left alone).
  int32_t BuildDLLInfo(DLLInfo** info);
  int32_t GetInterfaceKind(int32_t index);
  int32_t GetInterfaceVersion(int32_t index);
  // The application owns the interface from now on; its index is its interface number.
  void AddInterface(CPluginInterface* pluginInterface);

  BOOL InitInstance() override;

  DLLInfo* m_pDLLInfo = nullptr;  // the last record built
  CObArray m_interfaces;

 private:
  bool IsInterfaceIndex(int32_t index);

  // Every record handed out, the last one included. The host may still read an older record after
  // asking again, so none is freed before the module unloads, and all are freed then.
  std::vector<DLLInfo*> m_records;
};
