// Buttons: the group box, which only frames its neighbours, and the push and check buttons, which
// tell their parent of a click (BN_CLICKED).
#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

struct ButtonState : ControlState {
  WPARAM check = 0;
};

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  auto* s = StateOf<ButtonState>(window);
  const bool groupBox = (w->style & BS_TYPEMASK) == BS_GROUPBOX;
  switch (message) {
    case WM_NCCREATE:
      w->state = std::make_unique<ButtonState>();
      return DefWindowProcA(window, message, wParam, lParam);
    case BM_GETCHECK:
      return s ? LRESULT(s->check) : 0;
    case BM_SETCHECK:
      if (s && !groupBox) s->check = wParam;
      return 0;
    case BM_CLICK:
      if (!groupBox) NotifyParent(window, BN_CLICKED);
      return 0;
    case WM_GETDLGCODE:
      return groupBox ? DLGC_STATIC : DLGC_BUTTON;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace headless
