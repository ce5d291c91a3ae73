// Modules and their resources. On Windows the loader maps a module's resource section and the
// resource functions walk it; here a module hands its compiled .res bytes over at start-up and the
// same functions look them up.
#include <memory>
#include <vector>

#include "ClassLib/headless/Headless.h"
#include "ClassLib/headless/HeadlessInternal.h"
#include "ClassLib/headless/ResFile.h"

namespace {

struct LoadedIcon {
  uint16_t groupId;       // the RT_GROUP_ICON number it was loaded by
  const ResEntry* image;  // the RT_ICON entry: a DIB with its AND mask
  int width, height, bitCount;
};

struct Module {
  std::vector<ResEntry> entries;
  std::vector<std::unique_ptr<LoadedIcon>> icons;
};

std::vector<std::unique_ptr<Module>>& Modules() {
  static std::vector<std::unique_ptr<Module>> modules;
  return modules;
}

Module* FindModule(HINSTANCE handle) {
  for (auto& m : Modules()) {
    if (reinterpret_cast<HINSTANCE>(m.get()) == handle) return m.get();
  }
  return nullptr;
}

uint16_t ResourceNumber(LPCSTR p) { return IS_INTRESOURCE(p) ? uint16_t(ULONG_PTR(p)) : 0; }

}  // namespace

namespace headless {

const ResEntry* FindModuleResource(HINSTANCE module, uint16_t type, uint16_t name) {
  Module* m = FindModule(module);
  return m ? FindResEntry(m->entries, type, name) : nullptr;
}

}  // namespace headless

extern "C" {

HINSTANCE HeadlessRegisterModule(const void* resBytes, std::size_t size) {
  auto m = std::make_unique<Module>();
  if (!ReadResFile(static_cast<const uint8_t*>(resBytes), size, &m->entries)) return nullptr;
  Modules().push_back(std::move(m));
  return reinterpret_cast<HINSTANCE>(Modules().back().get());
}

void HeadlessUnregisterModule(HINSTANCE module) {
  auto& all = Modules();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (reinterpret_cast<HINSTANCE>(it->get()) == module) {
      all.erase(it);
      return;
    }
  }
}

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  // Only numbered types and names: the module's resources are all numbered.
  const uint16_t t = ResourceNumber(type), n = ResourceNumber(name);
  if (t == 0 || n == 0) return nullptr;
  return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(headless::FindModuleResource(module, t, n)));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  return const_cast<uint8_t*>(reinterpret_cast<const ResEntry*>(resource)->data);
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
  return resource ? reinterpret_cast<const ResEntry*>(resource)->size : 0;
}

BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param) {
  Module* m = FindModule(module);
  const uint16_t t = ResourceNumber(type);
  if (!m || t == 0 || !callback) return FALSE;
  bool found = false;
  for (const ResEntry& e : m->entries) {
    if (e.typeId != t || e.nameId == 0) continue;
    found = true;
    if (!callback(module, type, MAKEINTRESOURCEA(e.nameId), param)) break;
  }
  return found ? TRUE : FALSE;
}

HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name) {
  Module* m = FindModule(module);
  const uint16_t n = ResourceNumber(name);
  if (!m || n == 0) return nullptr;
  // Like user32, loading the same icon again gives the same shared handle.
  for (auto& icon : m->icons) {
    if (icon->groupId == n) return reinterpret_cast<HICON>(icon.get());
  }
  // A group icon: a 6-byte header (reserved, type 1, count) and 14-byte entries naming RT_ICON images.
  const ResEntry* group = FindResEntry(m->entries, 14, n);
  if (!group || group->size < 6 + 14) return nullptr;
  const uint8_t* g = group->data;
  if (g[2] != 1 || g[3] != 0 || (g[4] | (g[5] << 8)) == 0) return nullptr;
  const uint8_t* e = g + 6;
  const uint16_t imageId = uint16_t(e[12] | (e[13] << 8));
  const ResEntry* image = FindResEntry(m->entries, 3, imageId);
  if (!image) return nullptr;
  auto icon = std::make_unique<LoadedIcon>();
  icon->groupId = n;
  icon->image = image;
  icon->width = e[0] ? e[0] : 256;
  icon->height = e[1] ? e[1] : 256;
  icon->bitCount = e[6] | (e[7] << 8);
  m->icons.push_back(std::move(icon));
  return reinterpret_cast<HICON>(m->icons.back().get());
}

}  // extern "C"
