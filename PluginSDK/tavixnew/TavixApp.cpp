#include "PluginSDK/tavixnew/TavixApp.h"

#include <cstring>

#include "ClassLib/Trace.h"
#include "PluginSDK/tavixnew/TavixFactory.h"
#include "PluginSDK/tavixnew/TavixScene.h"
#include "PluginSDK/tavixnew/res/resource.h"

AFX_APPLICATION_OBJECT CTavixApp theApp;

namespace {

void CopyText(char* field, std::size_t width, const char* text) {
  std::strncpy(field, text, width - 1);
  field[width - 1] = '\0';
}

}  // namespace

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
  CopyText(info->pluginName, sizeof info->pluginName, "Tavix");
  CopyText(info->notice, sizeof info->notice, "Copyright (C) 2026 the Tavix developers. Free to use and share.");
  CopyText(info->contact, sizeof info->contact, "tavix@example.org");
  CopyText(info->webAddress, sizeof info->webAddress, "https://tavix.example.org/");
  CopyText(info->description, sizeof info->description, "Makes a variety of domes, including dodeca and ran-dome.");
  info->icon = LoadIcon(IDI_TAVIX);
  return 1;
}
