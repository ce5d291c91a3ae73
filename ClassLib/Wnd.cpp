/*
 * Ties C++ objects to window handles and routes window messages to their handlers. Attach enters
 * the object in a handle map that FromHandlePermanent searches; AttachControl binds a handle
 * without such an entry. A message goes from Dispatch, which records it for Default, through
 * WindowProc and OnWndMsg to the message maps, and what no handler takes goes to DefWindowProc.
 * The handle map, the current message and the lockout window are shared by all objects.
 */
#include "ClassLib/Wnd.h"

#include <map>

#include "ClassLib/DataExchange.h"

HWND CWnd::s_lockoutWindow = nullptr;

namespace {

std::map<HWND, CWnd*>& Permanent() {
  static std::map<HWND, CWnd*> windows;
  return windows;
}

struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
CurrentMessage g_current;

}  // namespace

CWnd::~CWnd() {
  if (!m_hWnd) return;
  if (m_bBoundControl) {
    // A bound control has no entry in the handle map, so forgetting the handle is enough.
    m_hWnd = nullptr;
    return;
  }
  // Let go first: the messages of the destruction find no object that is half destroyed.
  ::DestroyWindow(Detach());
}

BOOL CWnd::Attach(HWND window) {
  if (!window || m_hWnd || !::IsWindow(window)) return FALSE;
  m_hWnd = window;
  Permanent()[window] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window) {
    auto it = Permanent().find(window);
    // Erases only our own entry: attaching another object to the same handle overwrites it, and it
    // must then stay.
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
  }
  m_hWnd = nullptr;
  m_bBoundControl = false;
  return window;
}

BOOL CWnd::AttachControl(HWND control) {
  if (!control || m_hWnd || !::IsWindow(control)) return FALSE;
  m_hWnd = control;
  m_bBoundControl = true;
  return TRUE;
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto it = Permanent().find(window);
  return it == Permanent().end() ? nullptr : it->second;
}

HWND CWnd::GetDlgItem(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_hWnd ? ::SendMessageA(m_hWnd, message, wParam, lParam) : 0;
}

void CWnd::SetWindowText(const char* text) {
  if (m_hWnd) ::SetWindowTextA(m_hWnd, text);
}

int CWnd::GetWindowText(char* buffer, int size) const {
  if (!m_hWnd) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return ::GetWindowTextA(m_hWnd, buffer, size);
}

int CWnd::GetWindowTextLength() const { return m_hWnd ? ::GetWindowTextLengthA(m_hWnd) : 0; }

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // The object is unbound even when the system call fails.
  return ::DestroyWindow(Detach());
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  // Saved and put back rather than cleared, so that an exchange nested in another leaves the outer
  // one's lockout in place.
  HWND previous = s_lockoutWindow;
  s_lockoutWindow = m_hWnd;
  DoDataExchange(&dx);
  s_lockoutWindow = previous;
  return !dx.Failed();
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For example, wParam 0x030003E8 with a control handle in lParam is id 1000 (0x03E8) and code
  // 0x0300, EN_CHANGE.
  const UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (lParam == 0) {
    // An accelerator has 1 in the high word, which would match no ON_COMMAND entry, since those
    // carry code 0.
    code = 0;  // a menu command or an accelerator: both are commands
  } else if (m_hWnd && s_lockoutWindow == m_hWnd) {
    return TRUE;  // a notification caused by our own data exchange
  }
  if (id == 0) return FALSE;
  return OnCmdMsg(id, code);
}

BOOL CWnd::OnCmdMsg(UINT id, UINT code) {
  // The walk goes from the most derived map to CWnd's, whose null baseMap ends it. The first match
  // wins, so a derived entry hides a base entry with the same id and code.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->sig != AfxSig::End; ++e) {
      if (e->message == WM_COMMAND && e->id == id && e->code == code && e->sig == AfxSig::Command) {
        (this->*e->command)();
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 1;
    return TRUE;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->sig != AfxSig::End; ++e) {
      if (e->message != message || e->sig != AfxSig::Mouse) continue;
      (this->*e->mouse)(UINT(wParam), CPoint::FromLParam(lParam));
      // Mouse handlers return nothing, so the result stays the 0 set at the start.
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::DefWindowProcA(m_hWnd, message, wParam, lParam) : 0;
}

// DefWindowProc is virtual: in a CDialog this only notes the request, and the dialog manager does
// the processing.
LRESULT CWnd::Default() { return DefWindowProc(g_current.message, g_current.wParam, g_current.lParam); }

void CWnd::OnMouseMove(UINT, CPoint) { Default(); }

void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }

void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }

LRESULT CWnd::Dispatch(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler can cause further messages that are dispatched before it returns. Putting the outer
  // message back keeps a later Default call in that handler on its own message.
  const CurrentMessage saved = g_current;
  g_current = {message, wParam, lParam};
  const LRESULT result = window->WindowProc(message, wParam, lParam);
  g_current = saved;
  return result;
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, AfxSig::End, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
