// The application object of a module: exactly one per module, a global named theApp, constructed
// with the module's static objects. The module entry (ModuleEntry.cpp) then runs InitInstance on
// load and ExitInstance on unload, before the static objects are destroyed.
#pragma once

#include "ClassLib/Object.h"
#include "ClassLib/Win32Api.h"

class CWinApp : public CObject {
 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();

  // Icon resource of this module; null when the module has none with that number.
  HICON LoadIcon(UINT id) const;

  const char* m_pszAppName;
  HINSTANCE m_hInstance = nullptr;
};

// The module's application object, or null before it is constructed.
CWinApp* AfxGetApp();
// The module whose resources the class library loads from.
HINSTANCE AfxGetResourceHandle();

// Defines the application object so that it is constructed before the module entry runs
// InitInstance. On Windows the C run-time constructs static objects before DllMain is called; on
// Linux the constructors of a shared object run in .init_array order, so the application object
// takes an early initialisation priority and the entry a later one.
#ifdef _WIN32
#define AFX_APPLICATION_OBJECT
#else
#define AFX_APPLICATION_OBJECT __attribute__((init_priority(1000)))
#endif
