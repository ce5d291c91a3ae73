// The dome module's application object.
#pragma once

#include "PluginSDK/MFCPluginApp.h"

// Supplies the dome module's own interfaces, texts and icon to the general plug-in application.
class CTavixApp : public CPluginApp {
 public:
  CTavixApp();
  ~CTavixApp() override;

  BOOL InitInstance() override;
  int32_t GetDLLInfo(DLLInfo* info) override;
};

extern CTavixApp theApp;
