#include "tests/dialog/TestBackend.h"

#include <vector>

#include "ClassLib/ModuleState.h"

#ifdef _WIN32

namespace {

std::vector<std::string> g_texts;
HHOOK g_hook = nullptr;

BOOL CALLBACK CollectText(HWND child, LPARAM found) {
  char className[16] = {}, text[512] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0) {
    *reinterpret_cast<std::string*>(found) = text;
  }
  return TRUE;
}

// A message box becomes active before it waits for the user: its text is read and it is answered
// with OK through its own message loop.
LRESULT CALLBACK WatchMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char className[16] = {};
    GetClassNameA(box, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0) {
      std::string text;
      EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&text));
      g_texts.push_back(text);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

HINSTANCE UseModuleResources() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  AfxSetModuleInstance(instance);
  if (!g_hook) g_hook = SetWindowsHookExA(WH_CBT, WatchMessageBoxes, nullptr, GetCurrentThreadId());
  return instance;
}

HINSTANCE ModuleWithoutDialog() { return GetModuleHandleA("ntdll.dll"); }

int MessageBoxCount() { return int(g_texts.size()); }
std::string LastMessageBoxText() { return g_texts.empty() ? std::string() : g_texts.back(); }
void ClearMessageBoxes() { g_texts.clear(); }

#else

#include "ClassLib/headless/Headless.h"

// The compiled resources, embedded by the resource build step (as in the module).
extern "C" const unsigned char AfxModuleResources[];
extern "C" const unsigned char AfxModuleResourcesEnd[];

HINSTANCE UseModuleResources() {
  static HINSTANCE instance =
      HeadlessRegisterModule(AfxModuleResources, std::size_t(AfxModuleResourcesEnd - AfxModuleResources));
  AfxSetModuleInstance(instance);
  return instance;
}

HINSTANCE ModuleWithoutDialog() {
  // A resource file with only its empty leading entry.
  static const uint32_t empty[8] = {0, 32, 0xFFFF, 0xFFFF, 0, 0, 0, 0};
  static HINSTANCE instance = HeadlessRegisterModule(empty, sizeof empty);
  return instance;
}

int MessageBoxCount() { return HeadlessMessageBoxCount(); }
std::string LastMessageBoxText() { return HeadlessLastMessageBoxText(); }
void ClearMessageBoxes() { HeadlessClearMessageBoxes(); }

#endif
