/*
 * Sets up the dome module: InitInstance registers its two interfaces, and GetDLLInfo later
 * completes the record that CPluginApp::BuildDLLInfo has begun. The interfaces must be registered
 * before the host asks for that record, because their count fixes its size.
 */
#include "PluginSDK/tavixnew/TavixApp.h"

#include <cstring>

#include "ClassLib/Trace.h"
#include "PluginSDK/tavixnew/TavixFactory.h"
#include "PluginSDK/tavixnew/TavixScene.h"
#include "PluginSDK/tavixnew/res/resource.h"

// Being global, it is constructed when the module loads, before InitInstance runs.
AFX_APPLICATION_OBJECT CTavixApp theApp;

CTavixApp::CTavixApp() { TRACE_METHOD("CTavixApp::CTavixApp"); }

CTavixApp::~CTavixApp() { TRACE_METHOD("CTavixApp::~CTavixApp"); }

// The factory first, then the scene interface: they are interfaces 0 and 1.
BOOL CTavixApp::InitInstance() {
  TRACE_METHOD("CTavixApp::InitInstance");
  AddInterface(new CTavixFactory);
  AddInterface(new CTavixScene);
  return CPluginApp::InitInstance();
}

int32_t CTavixApp::GetDLLInfo(DLLInfo* info) {
  TRACE_METHOD("CTavixApp::GetDLLInfo");
  CopyFieldText(info->pluginName, "Tavix");
  CopyFieldText(info->notice, "Copyright (C) 2026 the Tavix developers. Free to use and share.");
  CopyFieldText(info->contact, "tavix@example.org");
  CopyFieldText(info->webAddress, "https://tavix.example.org/");
  CopyFieldText(info->description, "Makes a variety of domes, including dodeca and ran-dome.");
  info->icon = LoadIcon(IDI_TAVIX);
  // BuildDLLInfo passes this 1 on as the export's success answer.
  return 1;
}
