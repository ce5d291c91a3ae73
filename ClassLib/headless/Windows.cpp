// Windows, window classes and synchronous messages. Every message is a direct call of the window's
// procedure, on the caller's thread, as SendMessage is between windows of one thread in user32.
#include <algorithm>
#include <cstring>
#include <map>

#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

// All that is kept of a registration. CreateWindowExA copies both fields into the window, so
// existing windows go on working after their class is unregistered.
struct WindowClass {
  std::string name;
  WNDPROC proc;
};

// Folds only the letters A to Z, so "EDIT" equals "Edit" whatever the locale. The lengths are
// compared first, which keeps the loop inside both strings.
bool SameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// The order of the first five matters, since UnregisterClassA protects them by index. A pointer to
// an element holds only until the vector next changes.
std::vector<WindowClass>& Classes() {
  // The system classes exist from the start, as in user32; class names compare without case.
  static std::vector<WindowClass> classes = {
      {"Edit", EditProc},     {"ComboBox", ComboBoxProc}, {"Static", StaticProc},
      {"Button", ButtonProc}, {"#32770", DefDlgProcA},
  };
  return classes;
}

WindowClass* FindClass(const char* name) {
  // A small number in place of a name has no characters to read, so it must be turned away before
  // the comparison.
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (auto& c : Classes()) {
    if (SameName(c.name, name)) return &c;
  }
  return nullptr;
}

// Owns every window. Destruction moves an entry from `live` to `buried`: the handle stops
// resolving at once, while the memory stays for callers that still hold a pointer.
struct Table {
  std::map<HWND, std::unique_ptr<Window>> live;
  // Destroyed windows whose procedures may still be running; freed when no message is under way.
  std::vector<std::unique_ptr<Window>> buried;
  // Handles are counter values, not addresses: 0x10010, 0x10014 and so on. A destroyed window's
  // number is not put back for reuse.
  uintptr_t nextHandle = 0x10010;
  int depth = 0;
};

Table& Windows() {
  static Table table;
  return table;
}

// Counts messages under way, so that a window destroyed by its own procedure outlives the call.
class CallScope {
 public:
  CallScope() { ++Windows().depth; }
  ~CallScope() {
    // Only the outermost scope frees. If a procedure destroys its own window, SendMessageA holds
    // depth 1 and DestroyWindow raises it to 2; on the way back to 1 the entry stays buried, and
    // it goes when SendMessageA returns.
    if (--Windows().depth == 0) Windows().buried.clear();
  }
};

// Sends WM_DESTROY to the parent before its children and removes nothing from the table, so a
// handler can still reach its child windows. FreeTree follows as a second pass.
void SendDestroy(HWND window) {
  SendMessageA(window, WM_DESTROY, 0, 0);
  Window* w = FindWindowEntry(window);
  if (!w) return;
  // A copy, because a handler may create or destroy windows and so change the original list during
  // the loop.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) {
    // Makes DestroyWindow return FALSE if a handler calls it for this child, so that no second
    // teardown starts inside this one.
    if (Window* c = FindWindowEntry(child)) c->destroying = true;
    SendDestroy(child);
  }
}

// Children before their parent, as WM_NCDESTROY goes in user32.
void FreeTree(HWND window) {
  Window* w = FindWindowEntry(window);
  if (!w) return;
  // Copied because each child takes itself out of this list as it is freed.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) FreeTree(child);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  Table& t = Windows();
  // Searched only after the message, since the procedure may have changed the table.
  auto it = t.live.find(window);
  if (it == t.live.end()) return;
  if (Window* parent = FindWindowEntry(it->second->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  }
  // Moved rather than deleted: procedures further up the call stack may still use the entry. The
  // scope opened in DestroyWindow keeps it until that call ends at the earliest.
  t.buried.push_back(std::move(it->second));
  t.live.erase(it);
}

}  // namespace

// Look the window up again after sending a message: a handler may have destroyed it, and an older
// pointer would then lead to a buried entry.
Window* FindWindowEntry(HWND window) {
  if (!window) return nullptr;
  auto& live = Windows().live;
  auto it = live.find(window);
  return it == live.end() ? nullptr : it->second.get();
}

void NotifyParent(HWND control, UINT code) {
  Window* w = FindWindowEntry(control);
  if (!w || !w->parent) return;
  // The number goes in the low word and the code in the high word: control 5 with EN_CHANGE
  // (0x0300) gives 0x03000005.
  SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace headless

using headless::FindWindowEntry;
using headless::Window;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  if (headless::FindClass(windowClass->lpszClassName)) return 0;
  auto& classes = headless::Classes();
  classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc});
  // The size already counts the new class, so the first one after the five system classes gets
  // 0xC006.
  return ATOM(0xC000 + classes.size());
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto& classes = headless::Classes();
  // The system classes (the first five) stay.
  for (std::size_t i = 5; i < classes.size(); ++i) {
    if (className && !IS_INTRESOURCE(className) && headless::SameName(classes[i].name, className)) {
      classes.erase(classes.begin() + long(i));
      return TRUE;
    }
  }
  return FALSE;
}

// Enters the window in the table and in its parent's list before sending anything, because
// SendMessageA finds the procedure through the table. Then come WM_NCCREATE, WM_CREATE, the notice
// to the parent and, if asked for, the showing.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  headless::WindowClass* cls = headless::FindClass(className);
  if (!cls) return nullptr;
  const bool child = (style & WS_CHILD) != 0;
  // As in user32, a child window needs a parent that is a window; an owner of a top-level window is
  // not kept.
  if (child && !FindWindowEntry(parent)) return nullptr;
  if (parent && !child && !FindWindowEntry(parent)) return nullptr;

  headless::CallScope scope;
  headless::Table& t = headless::Windows();
  auto w = std::make_unique<Window>();
  HWND handle = reinterpret_cast<HWND>(t.nextHandle);
  t.nextHandle += 4;
  w->handle = handle;
  // Name and procedure are copied before the first message; a handler that registers a class may
  // move the vector that `cls` points into.
  w->className = cls->name;
  w->proc = cls->proc;
  w->style = style & ~DWORD(WS_VISIBLE);
  w->exStyle = exStyle;
  w->parent = child ? parent : nullptr;
  // For a child the menu argument is not a menu but the control's number.
  w->id = child ? int(reinterpret_cast<uintptr_t>(menu)) : 0;
  w->instance = instance;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 100;
  w->rect = {x, y, x + width, y + height};
  t.live[handle] = std::move(w);
  if (child) FindWindowEntry(parent)->children.push_back(handle);

  CREATESTRUCTA cs = {param, instance, menu, child ? parent : nullptr, height, width, y, x,
                      LONG(style), windowName, className, exStyle};
  // WM_CREATE is sent only if WM_NCCREATE answered nonzero.
  if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // The full teardown, so a refused window also gets WM_DESTROY and WM_NCDESTROY and leaves its
    // parent's list.
    DestroyWindow(handle);
    return nullptr;
  }
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, FindWindowEntry(handle)->id),
                 reinterpret_cast<LPARAM>(handle));
  }
  if ((style & WS_VISIBLE) && FindWindowEntry(handle)) ShowWindow(handle, SW_SHOW);
  // A WM_SHOWWINDOW handler may have destroyed the window, so the handle is checked once more.
  return FindWindowEntry(handle) ? handle : nullptr;
}

// Moves the focus away, tells the parent, sends WM_DESTROY down the tree and then frees the tree
// from the leaves up. The handle resolves until FreeTree removes it.
BOOL WINAPI DestroyWindow(HWND window) {
  Window* w = FindWindowEntry(window);
  // A handler that destroys the same window again during its teardown gets FALSE here instead of
  // recursing.
  if (!w || w->destroying) return FALSE;
  headless::CallScope scope;
  w->destroying = true;
  // The focus leaves the doomed windows first, for the parent (or for nobody).
  HWND focus = GetFocus();
  if (focus && (focus == window || IsChild(window, focus))) SetFocus(w->parent);
  // Moving the focus can run window procedures, so the earlier pointer is not relied on.
  w = FindWindowEntry(window);
  if (w && w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessageA(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(window));
  }
  headless::SendDestroy(window);
  headless::FreeTree(window);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return FindWindowEntry(window) != nullptr; }

// True at any depth below `parent`, but not for the window itself. Top-level windows have no
// stored parent, which ends the walk.
BOOL WINAPI IsChild(HWND parent, HWND window) {
  Window* w = FindWindowEntry(window);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindWindowEntry(w->parent);
  }
  return FALSE;
}

HWND WINAPI GetParent(HWND window) {
  Window* w = FindWindowEntry(window);
  return w ? w->parent : nullptr;
}

// Returns whether the window was visible before, not whether the call worked. WM_SHOWWINDOW is
// sent only on a change, and before the style bit flips, so its handler still sees the old state.
BOOL WINAPI ShowWindow(HWND window, int command) {
  Window* w = FindWindowEntry(window);
  if (!w) return FALSE;
  const bool was = (w->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (was != show) {
    SendMessageA(window, WM_SHOWWINDOW, show, 0);
    if ((w = FindWindowEntry(window)) != nullptr) {
      w->style = show ? (w->style | WS_VISIBLE) : (w->style & ~DWORD(WS_VISIBLE));
    }
  }
  return was;
}

// Visible when the window and all its ancestors are.
BOOL WINAPI IsWindowVisible(HWND window) {
  Window* w = FindWindowEntry(window);
  if (!w) return FALSE;
  for (; w; w = FindWindowEntry(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

// Moves the stored rectangle to the origin: (10, 20, 110, 70) gives (0, 0, 100, 50). Nothing is
// taken off for borders or a caption.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Window* w = FindWindowEntry(window);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
  Window* w = FindWindowEntry(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  // Top-level windows are kept in no order here, so only a child has a next sibling.
  Window* parent = relation == GW_HWNDNEXT ? FindWindowEntry(w->parent) : nullptr;
  if (!parent) return nullptr;
  const auto at = std::find(parent->children.begin(), parent->children.end(), window);
  return at == parent->children.end() || at + 1 == parent->children.end() ? nullptr : *(at + 1);
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
  Window* w = FindWindowEntry(window);
  if (!w || !buffer || size <= 0) return 0;
  // `size` counts the terminator: with 5, "ComboBox" is cut to "Comb" and 4 is returned.
  const std::size_t n = std::min(w->className.size(), std::size_t(size - 1));
  std::memcpy(buffer, w->className.data(), n);
  buffer[n] = '\0';
  return int(n);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  // Opened before the call so that the entry outlives a procedure that destroys its own window.
  headless::CallScope scope;
  return w->proc(window, message, wParam, lParam);
}

// Lets a procedure installed with SetWindowLongA hand messages on to the one it replaced. It calls
// `proc` directly; going through SendMessageA would lead back to the installed one.
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  headless::CallScope scope;
  return proc(window, message, wParam, lParam);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A name that starts with 0xFF is a resource number (a picture's), not a text.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && uint8_t(cs->lpszName[0]) != 0xFF) {
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT:
      // A null text clears the stored one.
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // wParam is the buffer size with the terminator, so "Hello" into 4 bytes becomes "Hel" and
      // the answer is 3.
      const std::size_t n = std::min<std::size_t>(wParam - 1, w->text.size());
      std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      // For WM_CREATE this 0 lets the creation go on, since only -1 refuses it.
      return 0;
  }
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return LONG(reinterpret_cast<intptr_t>(w->proc));
    case GWL_HINSTANCE: return LONG(reinterpret_cast<intptr_t>(w->instance));
    case GWL_ID: return w->id;
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case DWLP_MSGRESULT:
    case DWLP_DLGPROC:
    case DWLP_USER: return w->dialogValues[index / 4];
    default: return 0;
  }
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
  Window* w = FindWindowEntry(window);
  if (!w) return 0;
  // Read before the switch overwrites it. An old value of 0 looks the same as a failure to the
  // caller.
  LONG old = GetWindowLongA(window, index);
  switch (index) {
    // Takes effect with the next message; a call already running finishes in the old procedure.
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(intptr_t(value)); break;
    case GWL_ID: w->id = value; break;
    // Replaces all style bits without a message, so changing WS_VISIBLE here sends no
    // WM_SHOWWINDOW.
    case GWL_STYLE: w->style = DWORD(value); break;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
    case GWL_USERDATA: w->userData = value; break;
    case DWLP_MSGRESULT:
    case DWLP_DLGPROC:
    case DWLP_USER: w->dialogValues[index / 4] = value; break;
    default: return 0;
  }
  return old;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  // The window's own procedure decides: success means that it answered WM_SETTEXT with nonzero.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string in the buffer if the window is gone or its procedure writes nothing.
  buffer[0] = '\0';
  return int(SendMessageA(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) { return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

}  // extern "C"
