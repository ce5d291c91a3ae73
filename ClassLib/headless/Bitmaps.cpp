// GDI objects: bitmaps loaded from a module's resources, and the fonts that dialogs make. A bitmap
// keeps its pixels as user32 keeps a bitmap loaded for a true-colour screen: 32 bits per pixel,
// blue, green, red and an unused byte, rows from the top; GetBitmapBits gives those bytes.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "ClassLib/headless/HeadlessInternal.h"
#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

struct GdiObject {
  bool font = false;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

struct Objects {
  std::map<uintptr_t, GdiObject> all;
  uintptr_t next = 0x20010;
};

Objects& Gdi() {
  static Objects objects;
  return objects;
}

uint32_t U32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// A device-independent bitmap as stored in a resource: header, palette, pixels (uncompressed, 1, 4,
// 8, 24 or 32 bits per pixel). False when the bytes are not one.
bool DecodeDib(const uint8_t* data, std::size_t size, GdiObject* out) {
  if (size < 40) return false;
  const uint32_t headerSize = U32(data);
  const int32_t width = int32_t(U32(data + 4));
  const int32_t rawHeight = int32_t(U32(data + 8));
  const uint16_t bits = U16(data + 14);
  const uint32_t compression = U32(data + 16);
  uint32_t colours = U32(data + 32);
  if (headerSize < 40 || headerSize > size || compression != 0) return false;
  if (width <= 0 || width > 16384 || rawHeight == 0 || rawHeight < -16384 || rawHeight > 16384) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (bits > 8) colours = 0;
  if (colours > 256) return false;
  const std::size_t palette = headerSize;
  const std::size_t pixels = palette + std::size_t(colours) * 4;
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
  if (pixels > size || stride * std::size_t(height) > size - pixels) return false;

  out->width = width;
  out->height = height;
  out->pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
  for (int y = 0; y < height; ++y) {
    const int sourceRow = rawHeight > 0 ? height - 1 - y : y;  // positive heights are stored bottom-up
    const uint8_t* row = data + pixels + stride * std::size_t(sourceRow);
    uint8_t* target = &out->pixels[std::size_t(y) * std::size_t(width) * 4];
    for (int x = 0; x < width; ++x) {
      uint8_t b, g, r;
      if (bits <= 8) {
        const unsigned bit = unsigned(x) * bits;
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= colours) return false;
        const uint8_t* entry = data + palette + index * 4;
        b = entry[0], g = entry[1], r = entry[2];
      } else {
        const uint8_t* p = row + std::size_t(x) * (bits / 8);
        b = p[0], g = p[1], r = p[2];
      }
      target[x * 4] = b;
      target[x * 4 + 1] = g;
      target[x * 4 + 2] = r;
    }
  }
  return true;
}

GdiObject* Find(HGDIOBJ object) {
  auto it = Gdi().all.find(reinterpret_cast<uintptr_t>(object));
  return it == Gdi().all.end() ? nullptr : &it->second;
}

HGDIOBJ Add(GdiObject object) {
  Objects& g = Gdi();
  const uintptr_t handle = g.next;
  g.next += 4;
  g.all[handle] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(handle);
}

}  // namespace

HBITMAP LoadModuleBitmap(HINSTANCE module, uint16_t id) {
  const ResEntry* entry = FindModuleResource(module, 2, id);
  GdiObject bitmap;
  if (!entry || !DecodeDib(entry->data, entry->size, &bitmap)) return nullptr;
  return static_cast<HBITMAP>(Add(std::move(bitmap)));
}

bool IsBitmap(HGDIOBJ object) {
  const GdiObject* o = Find(object);
  return o && !o->font;
}

HFONT NewFontObject() {
  GdiObject font;
  font.font = true;
  return static_cast<HFONT>(Add(std::move(font)));
}

}  // namespace headless

extern "C" {

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  // Only numbered bitmaps of a module; the system's own bitmaps (no module) are not there.
  if (!instance || !name || !IS_INTRESOURCE(name)) return nullptr;
  return headless::LoadModuleBitmap(instance, uint16_t(ULONG_PTR(name)));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) { return headless::Gdi().all.erase(reinterpret_cast<uintptr_t>(object)) ? TRUE : FALSE; }

int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer) {
  const headless::GdiObject* o = headless::Find(object);
  if (!o || o->font) return 0;
  if (!buffer) return int(sizeof(BITMAP));
  if (size < int(sizeof(BITMAP))) return 0;
  BITMAP info = {0, o->width, o->height, o->width * 4, 1, 32, nullptr};
  std::memcpy(buffer, &info, sizeof info);
  return int(sizeof(BITMAP));
}

LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  const headless::GdiObject* o = headless::Find(bitmap);
  if (!o || o->font || size <= 0 || !bits) return 0;
  const std::size_t n = std::min<std::size_t>(std::size_t(size), o->pixels.size());
  std::memcpy(bits, o->pixels.data(), n);
  return LONG(n);
}

}  // extern "C"
