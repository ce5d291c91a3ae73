// The static control: a label, or a picture (SS_BITMAP) that shows a bitmap handle. A picture named
// by a resource number in its dialog template loads that bitmap from the dialog's module itself.
#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

struct StaticState : ControlState {
  HBITMAP image = nullptr;
  HBITMAP loaded = nullptr;  // the template's bitmap, which this control loaded and frees
};

}  // namespace

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  auto* s = StateOf<StaticState>(window);
  switch (message) {
    case WM_NCCREATE: {
      auto state = std::make_unique<StaticState>();
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A resource number as the name: 0xFF, then the number's low and high bytes.
      if ((w->style & SS_TYPEMASK) == SS_BITMAP && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) &&
          uint8_t(cs->lpszName[0]) == 0xFF) {
        const auto* name = reinterpret_cast<const uint8_t*>(cs->lpszName);
        const uint16_t id = uint16_t(name[1] | (name[2] << 8));
        state->image = state->loaded = LoadModuleBitmap(cs->hInstance, id);
      }
      w->state = std::move(state);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case STM_SETIMAGE: {
      if (!s || wParam != IMAGE_BITMAP) return 0;
      HBITMAP old = s->image;
      s->image = reinterpret_cast<HBITMAP>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      return s && wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->image) : 0;
    case WM_NCDESTROY:
      if (s && s->loaded && IsBitmap(s->loaded)) DeleteObject(s->loaded);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace headless
