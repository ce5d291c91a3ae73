// The keyboard focus: one window of the process at a time. Moving it tells the window that loses it
// (WM_KILLFOCUS, naming the new one) and then the window that gains it (WM_SETFOCUS, naming the old
// one); the focus is already moved while the first of the two runs, as in user32.
#include "ClassLib/headless/WindowTable.h"

namespace {
HWND g_focus = nullptr;
}

extern "C" {

HWND WINAPI SetFocus(HWND window) {
  if (window && !IsWindow(window)) return nullptr;
  HWND previous = IsWindow(g_focus) ? g_focus : nullptr;
  if (window == previous) return previous;
  g_focus = window;
  if (previous) {
    SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The window that lost the focus may have moved it elsewhere already.
    if (g_focus != window) return previous;
  }
  if (window && IsWindow(window)) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND WINAPI GetFocus() { return IsWindow(g_focus) ? g_focus : nullptr; }

}  // extern "C"
