// The combo box: a list of texts with one selected, shown in an edit of its own (control 1001) for
// the editable kinds. The focus given to the combo box goes on to that edit; the combo box tells its
// parent when the focus enters it (CBN_SETFOCUS) and when it leaves it (CBN_SELENDCANCEL, then
// CBN_KILLFOCUS). Up and down choose the neighbouring item (CBN_SELENDOK, then CBN_SELCHANGE);
// choosing by CB_SETCURSEL tells nobody.
#include <algorithm>
#include <cstring>

#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

// Keeps the items and the selected index of each combo box in a state object attached to its
// window, and answers messages from it. A choice made by message or arrow key changes the index
// first and is then pushed into the edit as text. Traffic also runs the other way: the edit's
// notifications arrive as WM_COMMAND and are passed to the parent under their combo box names.
// WM_NCCREATE must come first, because it makes the state that the other messages look up.
constexpr int kEditId = 1001;

struct ComboState : ControlState {
  std::vector<std::string> items;
  // Either -1 for no selection or a valid index into items; inserting and deleting adjust it so
  // that ShowSelection can index without a check.
  int selection = -1;
  // Stays null for CBS_DROPDOWNLIST, which sends focus and text handling down separate paths.
  HWND edit = nullptr;
  // Pairs the focus notifications: entering twice or leaving without having entered tells the
  // parent nothing.
  bool focused = false;
};

int Type(const Window* w) { return int(w->style & 3); }

// The edit does not report a text set this way when its parent is a combo box, so no
// CBN_EDITCHANGE follows.
void ShowSelection(HWND window) {
  auto* s = StateOf<ComboState>(window);
  if (!s || !s->edit) return;
  const char* text = s->selection >= 0 ? s->items[std::size_t(s->selection)].c_str() : "";
  SendMessageA(s->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void FocusEntered(HWND window) {
  auto* s = StateOf<ComboState>(window);
  if (!s || s->focused) return;
  NotifyParent(window, CBN_SETFOCUS);
  // The parent's handler may have destroyed the window, so the state is looked up again rather
  // than used through the old pointer.
  if ((s = StateOf<ComboState>(window)) != nullptr) s->focused = true;
}

void FocusLeft(HWND window) {
  auto* s = StateOf<ComboState>(window);
  if (!s || !s->focused) return;
  NotifyParent(window, CBN_SELENDCANCEL);
  if ((s = StateOf<ComboState>(window)) == nullptr) return;
  s->focused = false;
  NotifyParent(window, CBN_KILLFOCUS);
}

// Folds only A to Z; other bytes compare by their char value.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) < lower(y);
  });
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  auto* s = StateOf<ComboState>(window);
  switch (message) {
    case WM_NCCREATE:
      w->state = std::make_unique<ComboState>();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CREATE:
      if (s && Type(w) != CBS_DROPDOWNLIST) {
        RECT r;
        GetClientRect(window, &r);
        s->edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, r.right, r.bottom,
                                  window, reinterpret_cast<HMENU>(kEditId), w->instance, nullptr);
        // Answering WM_CREATE with -1 makes the creation of the combo box itself fail.
        if (!s->edit) return -1;
      }
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      if (!s) return CB_ERR;
      const std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      std::size_t at = s->items.size();
      if (message == CB_INSERTSTRING) {
        // An index of -1 appends, and CBS_SORT is not consulted for CB_INSERTSTRING.
        if (int(wParam) >= 0) {
          if (wParam > s->items.size()) return CB_ERR;
          at = wParam;
        }
      } else if (w->style & CBS_SORT) {
        // The upper bound puts a new text after its equals: adding "b" to "a", "B" gives index 2.
        at = std::size_t(std::upper_bound(s->items.begin(), s->items.end(), text, LessNoCase) - s->items.begin());
      }
      s->items.insert(s->items.begin() + long(at), text);
      // The selection stays with its item: with 2 selected, inserting at 1 makes it 3.
      if (s->selection >= int(at)) ++s->selection;
      return LRESULT(at);
    }
    case CB_DELETESTRING: {
      if (!s || wParam >= s->items.size()) return CB_ERR;
      s->items.erase(s->items.begin() + long(wParam));
      if (s->selection == int(wParam)) s->selection = -1;
      else if (s->selection > int(wParam)) --s->selection;
      return LRESULT(s->items.size());
    }
    case CB_RESETCONTENT:
      if (s) {
        s->items.clear();
        s->selection = -1;
        ShowSelection(window);
      }
      return 0;
    case CB_GETCOUNT:
      return s ? LRESULT(s->items.size()) : 0;
    case CB_GETCURSEL:
      return s ? s->selection : CB_ERR;
    case CB_SETCURSEL: {
      if (!s) return CB_ERR;
      // wParam is unsigned, so -1 fails this test too; it clears the selection and returns CB_ERR.
      const bool valid = wParam < s->items.size();
      s->selection = valid ? int(wParam) : -1;
      ShowSelection(window);
      return valid ? LRESULT(wParam) : CB_ERR;
    }
    case CB_GETLBTEXT: {
      if (!s || wParam >= s->items.size() || !lParam) return CB_ERR;
      const std::string& text = s->items[wParam];
      // No length is passed, so the caller's buffer must hold CB_GETLBTEXTLEN plus one byte for
      // the terminator.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return LRESULT(text.size());
    }
    case CB_GETLBTEXTLEN:
      if (!s || wParam >= s->items.size()) return CB_ERR;
      return LRESULT(s->items[wParam].size());
    case CB_GETDROPPEDSTATE:
      return FALSE;
    case WM_SETTEXT:
      if (s && s->edit) return SendMessageA(s->edit, message, wParam, lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s && s->edit) return SendMessageA(s->edit, message, wParam, lParam);
      if (s && s->selection >= 0) {
        const std::string& text = s->items[std::size_t(s->selection)];
        if (message == WM_GETTEXTLENGTH) return LRESULT(text.size());
        if (wParam == 0 || !lParam) return 0;
        // wParam counts the terminator: a size of 4 copies "Hel" from "Hello" and then the zero.
        const std::size_t n = std::min<std::size_t>(wParam - 1, text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return LRESULT(n);
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYDOWN: {
      if (!s || s->items.empty() || (wParam != VK_UP && wParam != VK_DOWN)) return 0;
      const int last = int(s->items.size()) - 1;
      // With nothing selected either key picks item 0. At an end the index stays put, yet the
      // parent is still notified.
      const int next = s->selection < 0 ? 0 : std::clamp(s->selection + (wParam == VK_DOWN ? 1 : -1), 0, last);
      s->selection = next;
      ShowSelection(window);
      NotifyParent(window, CBN_SELENDOK);
      NotifyParent(window, CBN_SELCHANGE);
      return 0;
    }
    case WM_SETFOCUS:
      // The edit answers with EN_SETFOCUS, which comes back through WM_COMMAND and reaches
      // FocusEntered there.
      if (s && s->edit) SetFocus(s->edit);
      else FocusEntered(window);
      return 0;
    case WM_KILLFOCUS:
      // Handing the focus to the own edit sends this message with the edit in wParam; that is not
      // leaving the combo box.
      if (!s || !s->edit || reinterpret_cast<HWND>(wParam) != s->edit) FocusLeft(window);
      return 0;
    case WM_COMMAND:
      // Notifications of the combo box's own edit.
      if (s && s->edit && reinterpret_cast<HWND>(lParam) == s->edit) {
        switch (HIWORD(wParam)) {
          case EN_SETFOCUS: FocusEntered(window); break;
          case EN_KILLFOCUS: FocusLeft(window); break;
          case EN_UPDATE: NotifyParent(window, CBN_EDITUPDATE); break;
          case EN_CHANGE: NotifyParent(window, CBN_EDITCHANGE); break;
          default: break;
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace headless
