// The window table that the windowing parts of the headless layer share; not for its users.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClassLib/headless/Win32Types.h"
#include "ClassLib/headless/Win32Windows.h"

namespace headless {

// What a control class keeps beside the common window fields.
struct ControlState {
  virtual ~ControlState() = default;
};

struct Window {
  HWND handle = nullptr;
  std::string className;  // as the class was registered
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows only; top-level windows have none
  int id = 0;
  HINSTANCE instance = nullptr;
  std::string text;
  LONG userData = 0;
  LONG dialogValues[3] = {};  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER of a dialog window
  RECT rect = {};             // in the parent's client coordinates
  std::vector<HWND> children;  // in creation order, which for a dialog is also the tab order
  std::unique_ptr<ControlState> state;
  bool destroying = false;
};

// A live window, or null for a handle that is not (or no longer) a window.
Window* FindWindowEntry(HWND window);

// Sends WM_COMMAND with the control's number and `code` to the control's parent, as controls do.
void NotifyParent(HWND control, UINT code);

// Window procedures of the built-in classes.
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Bitmaps that a control loads for itself (a picture named in a dialog template).
HBITMAP LoadModuleBitmap(HINSTANCE module, uint16_t id);
bool IsBitmap(HGDIOBJ object);
// The font of a dialog whose template names one; freed with DeleteObject.
HFONT NewFontObject();

template <typename T>
T* StateOf(HWND window) {
  Window* w = FindWindowEntry(window);
  return w ? dynamic_cast<T*>(w->state.get()) : nullptr;
}

}  // namespace headless
