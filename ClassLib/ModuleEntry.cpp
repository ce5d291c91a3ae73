// The module entry: after the module's static objects are constructed it runs the application's
// InitInstance; at unload it runs ExitInstance before the static objects are destroyed.
//
// This file is an object library of its own: its object is linked into each module itself, never
// taken from an archive, so that exactly one entry exists per module and the linker cannot leave it
// out.
#include "ClassLib/ModuleState.h"
#include "ClassLib/WinApp.h"

#ifdef _WIN32

// The C run-time's DLL start-up constructs the static objects before it calls DllMain with
// DLL_PROCESS_ATTACH, and destroys them after DllMain has returned from DLL_PROCESS_DETACH.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  CWinApp* app = AfxGetApp();
  if (reason == DLL_PROCESS_ATTACH) {
    AfxSetModuleInstance(instance);
    if (!app) return FALSE;
    app->m_hInstance = instance;
    if (!app->InitInstance()) {
      app->ExitInstance();
      return FALSE;
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    if (app) app->ExitInstance();
  }
  return TRUE;
}

#else

#include <cstdio>

#include "ClassLib/headless/Headless.h"

// The module's compiled resources, embedded by the resource build step.
extern "C" const unsigned char AfxModuleResources[];
extern "C" const unsigned char AfxModuleResourcesEnd[];

extern "C" void* __dso_handle;
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso);

namespace {

bool g_attached = false;

void ModuleDetach(void*) {
  if (CWinApp* app = AfxGetApp(); app && g_attached) app->ExitInstance();
  HeadlessUnregisterModule(AfxModuleInstance());
  AfxSetModuleInstance(nullptr);
}

// Runs after the application object (priority 1000, AFX_APPLICATION_OBJECT). The detach function is
// registered with this module's exit list only now, after the application object registered its
// destructor there; the list runs last-in first-out at unload, so ExitInstance comes first.
__attribute__((constructor(1001))) void ModuleAttach() {
  HINSTANCE instance =
      HeadlessRegisterModule(AfxModuleResources, std::size_t(AfxModuleResourcesEnd - AfxModuleResources));
  AfxSetModuleInstance(instance);
  __cxa_atexit(ModuleDetach, nullptr, &__dso_handle);
  CWinApp* app = AfxGetApp();
  if (!app) return;
  app->m_hInstance = instance;
  g_attached = true;
  // A shared object cannot refuse to load; a module whose InitInstance fails stays loaded without
  // its interfaces, as ExitInstance leaves it.
  if (!app->InitInstance()) {
    std::fputs("module initialisation failed\n", stderr);
    app->ExitInstance();
    g_attached = false;
  }
}

}  // namespace

#endif
