// The edit control: one line of text with a selection. It tells its parent of every change of the
// text (EN_UPDATE, then EN_CHANGE), whether typed or set, and of gaining and losing the focus. The
// edit inside a combo box keeps quiet when its text is set: the combo box sets it.
#include <algorithm>

#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

struct EditState : ControlState {
  std::size_t selStart = 0, selEnd = 0;
  bool inCombo = false;
};

void Changed(HWND window) {
  NotifyParent(window, EN_UPDATE);
  NotifyParent(window, EN_CHANGE);
}

// Replaces the selection with `text`; the caret goes after it. False when nothing changed.
bool ReplaceSelection(HWND window, const std::string& text) {
  Window* w = FindWindowEntry(window);
  auto* s = StateOf<EditState>(window);
  if (!w || !s) return false;
  const std::size_t start = std::min(s->selStart, w->text.size());
  const std::size_t end = std::min(std::max(s->selEnd, start), w->text.size());
  if (start == end && text.empty()) return false;
  w->text.replace(start, end - start, text);
  s->selStart = s->selEnd = start + text.size();
  return true;
}

void SetSelection(HWND window, int start, int end) {
  Window* w = FindWindowEntry(window);
  auto* s = StateOf<EditState>(window);
  if (!w || !s) return;
  const std::size_t length = w->text.size();
  if (start < 0) {
    s->selStart = s->selEnd = std::min(s->selEnd, length);
    return;
  }
  std::size_t a = std::size_t(start), b = end < 0 ? length : std::size_t(end);
  a = std::min(a, length);
  b = std::min(b, length);
  s->selStart = std::min(a, b);
  s->selEnd = std::max(a, b);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto state = std::make_unique<EditState>();
      if (Window* parent = FindWindowEntry(w->parent)) state->inCombo = parent->proc == ComboBoxProc;
      w->state = std::move(state);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_SETTEXT: {
      DefWindowProcA(window, message, wParam, lParam);
      if (auto* s = StateOf<EditState>(window)) {
        s->selStart = s->selEnd = 0;
        if (!s->inCombo && !(w->style & ES_MULTILINE)) Changed(window);
      }
      return TRUE;
    }
    case WM_CHAR: {
      auto* s = StateOf<EditState>(window);
      if (!s || (w->style & ES_READONLY)) return 0;
      const char c = char(wParam & 0xFF);
      bool changed = false;
      if (c == '\b') {
        if (s->selStart == s->selEnd && s->selStart > 0) --s->selStart;
        changed = ReplaceSelection(window, std::string());
      } else if (uint8_t(c) >= 0x20) {
        changed = ReplaceSelection(window, std::string(1, c));
      }
      if (changed) Changed(window);
      return 0;
    }
    case WM_KEYDOWN: {
      // Up and down in the edit of a combo box move the combo box's selection.
      auto* s = StateOf<EditState>(window);
      if (s && s->inCombo && (wParam == VK_UP || wParam == VK_DOWN)) {
        return SendMessageA(w->parent, message, wParam, lParam);
      }
      return 0;
    }
    case EM_SETSEL:
      SetSelection(window, int(wParam), int(lParam));
      return 0;
    case EM_GETSEL: {
      auto* s = StateOf<EditState>(window);
      if (!s) return 0;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = DWORD(s->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = DWORD(s->selEnd);
      return MAKELONG(s->selStart, s->selEnd);
    }
    case EM_REPLACESEL: {
      const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (ReplaceSelection(window, text)) Changed(window);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace headless
