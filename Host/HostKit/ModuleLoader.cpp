/*
 * Opens a module by path, looks up its two exports and keeps it loaded for as long as the
 * ModuleLoader lives. Three small helpers hide the platform's loader, so Load and the destructor
 * read the same on Windows and elsewhere. The export pointers lead into the module and must not be
 * called once the loader is destroyed.
 */
#include "Host/HostKit/ModuleLoader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#endif

namespace {

void* OpenLibrary(const std::string& path, std::string* error) {
#ifdef _WIN32
  // Report a missing file as such rather than letting the system show an error box.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The name is UTF-8, as every name in the host is.
  std::wstring wide(path.size() + 1, L'\0');
  // The -1 converts the ending zero as well, which is why the buffer has one unit more than the
  // path has bytes. UTF-16 never needs more units than UTF-8 needs bytes, so it fits.
  wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], int(wide.size()))));
  HMODULE module = LoadLibraryW(wide.c_str());
  SetErrorMode(oldMode);
  if (!module) {
    const DWORD code = GetLastError();
    // The system's own sentence for the code, its "%1" placeholder named, its line end dropped.
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                   sizeof text, nullptr);
    // When the system has no text, n is 0 and the message carries the number alone.
    std::string reason(text, n);
    const std::size_t insert = reason.find("%1");
    if (insert != std::string::npos) reason.replace(insert, 2, "the file");
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.' || reason.back() == ' '))
      reason.pop_back();
    *error = "cannot load " + path + " (Windows error " + std::to_string(code) + (reason.empty() ? "" : ": " + reason) + ")";
  }
  return reinterpret_cast<void*>(module);
#else
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at a later
  // call into the module.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) *error = std::string("cannot load ") + path + ": " + dlerror();
  return module;
#endif
}

void* FindExport(void* module, const char* name) {
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
#else
  return dlsym(module, name);
#endif
}

void CloseLibrary(void* module) {
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(module));
#else
  dlclose(module);
#endif
}

}  // namespace

std::unique_ptr<ModuleLoader> ModuleLoader::Load(const std::string& path, std::string* error) {
  void* handle = OpenLibrary(path, error);
  if (!handle) return nullptr;
  // The loader takes the handle before the exports are checked, so the early return below unloads
  // a library that is not a plug-in.
  std::unique_ptr<ModuleLoader> loader(new ModuleLoader);
  loader->m_handle = handle;
  loader->m_getDLLInfo = reinterpret_cast<GetDLLInfoExport>(FindExport(handle, "GetDLLInfo"));
  loader->m_getInterfaceFunctions =
      reinterpret_cast<GetInterfaceFunctionsExport>(FindExport(handle, "GetInterfaceFunctions"));
  if (!loader->m_getDLLInfo || !loader->m_getInterfaceFunctions) {
    *error = path + " is not a plug-in module: it does not export GetDLLInfo and GetInterfaceFunctions";
    return nullptr;
  }
  return loader;
}

ModuleLoader::~ModuleLoader() {
  if (m_handle) CloseLibrary(m_handle);
}

std::string ExecutableFolder() {
#ifdef _WIN32
  wchar_t wide[MAX_PATH];
  const DWORD w = GetModuleFileNameW(nullptr, wide, MAX_PATH);
  // One UTF-16 unit becomes at most three UTF-8 bytes; the resize below trims the rest.
  std::string p(size_t(w) * 3, '\0');
  p.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, wide, int(w), &p[0], int(p.size()), nullptr, nullptr)));
  const auto slash = p.find_last_of("\\/");
#else
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // readlink writes no ending zero, so the length must come from n; a failure gives an empty path.
  std::string p(path, n > 0 ? std::size_t(n) : 0);
  const auto slash = p.find_last_of('/');
#endif
  // The separator stays, so "/opt/app/host" gives "/opt/app/" and a file name can be appended
  // directly.
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string DefaultModulePath() {
#ifdef _WIN32
  return ExecutableFolder() + "Tavix.dll";
#else
  return ExecutableFolder() + "Tavix.so";
#endif
}
