/*
 * Copies a window's client pixels through GDI into a memory bitmap, then repacks them as tightly
 * packed RGB bytes. The outputs are written only after a successful copy, so on failure the
 * caller's size and buffer stay as they were.
 */
#include "Host/tavix-host/writers/WindowCapture.h"

#ifdef _WIN32

#include <string>

HostStatus CaptureClientArea(HWND window, int* width, int* height, std::vector<uint8_t>* rgb) {
  RECT r;
  if (!GetClientRect(window, &r)) return HostStatus::Fail("the window to capture is gone");
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return HostStatus::Fail("the window to capture has no area");

  // A top-down 32-bit DIB section: its bits are blue, green, red, unused, row after row.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HostStatus status = HostStatus::Ok();
  if (!screen || !memory || !dib || !bits) {
    status = HostStatus::Fail("no device context or bitmap for the picture (Windows error " +
                              std::to_string(GetLastError()) + ")");
  } else {
    HGDIOBJ old = SelectObject(memory, dib);
    // The window's device context shows its children too, as they are on the screen.
    if (!BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY))
      status = HostStatus::Fail("the window's pixels could not be copied (Windows error " +
                                std::to_string(GetLastError()) + ")");
    // GDI may batch its drawing calls; the flush completes the copy before the bitmap's memory is
    // read directly.
    GdiFlush();
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // first.
    SelectObject(memory, old);
    if (status.ok()) {
      const uint8_t* p = static_cast<const uint8_t*>(bits);
      rgb->resize(size_t(w) * size_t(h) * 3);
      // Four bytes a pixel leave no padding between rows, so one index covers the whole picture:
      // pixel 5 is read from byte 20 on and written from byte 15 on.
      for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        (*rgb)[i * 3] = p[i * 4 + 2];
        (*rgb)[i * 3 + 1] = p[i * 4 + 1];
        (*rgb)[i * 3 + 2] = p[i * 4];
      }
      *width = w;
      *height = h;
    }
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
  if (screen) ReleaseDC(window, screen);
  return status;
}

#endif
