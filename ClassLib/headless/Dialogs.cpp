// Modeless dialogs from extended dialog templates (DIALOGEX) of a module's resources, and the dialog
// manager's window procedure.
//
// Creation goes as in user32: the dialog window (its procedure is DefDlgProcA, which calls the
// caller's dialog procedure first), WM_SETFONT when the template names a font, the controls in
// template order, WM_INITDIALOG, then the first tab stop gets the focus unless the dialog is a
// hidden control dialog. Dialog-initialisation data are the class library's business, not ours.
#include <cstring>

#include "ClassLib/headless/HeadlessInternal.h"
#include "ClassLib/headless/WindowTable.h"

namespace headless {
namespace {

// Dialog base units of the template's font (8-point sans serif), in pixels.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

struct DialogState : ControlState {
  HFONT font = nullptr;
  ~DialogState() override {
    if (font) DeleteObject(font);
  }
};

struct TemplateItem {
  DWORD exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  std::string className;
  std::string title;      // the text, or 0xFF and the resource number of a picture
};

struct Template {
  DWORD exStyle = 0, style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string className;
  std::string title;
  std::vector<TemplateItem> items;
};

class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Ok() const { return m_ok; }
  uint16_t Word() {
    if (!Need(2)) return 0;
    const uint16_t v = uint16_t(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return v;
  }
  uint32_t Dword() {
    const uint32_t low = Word();
    return low | uint32_t(Word()) << 16;
  }
  void Skip(std::size_t n) {
    if (Need(n)) m_pos += n;
  }
  void AlignDword() { m_pos = (m_pos + 3) & ~std::size_t(3); }
  // A zero-terminated UTF-16 text, kept as its low bytes (the templates hold Latin-1 texts).
  std::string Text() {
    std::string s;
    for (uint16_t c = Word(); m_ok && c != 0; c = Word()) s += char(c < 0x100 ? c : '?');
    return s;
  }
  // Nothing, a number (0xFFFF and the number) or a text. A number is returned in `number`.
  std::string TextOrNumber(uint16_t* number) {
    *number = 0;
    if (!Need(2)) return std::string();
    const uint16_t first = uint16_t(m_data[m_pos] | m_data[m_pos + 1] << 8);
    if (first == 0xFFFF) {
      Word();
      *number = Word();
      return std::string();
    }
    return Text();
  }

 private:
  bool Need(std::size_t n) {
    if (!m_ok || m_pos + n > m_size) m_ok = false;
    return m_ok;
  }
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

const char* SystemClassName(uint16_t number) {
  switch (number) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "";
  }
}

bool ParseTemplate(const uint8_t* data, std::size_t size, Template* out) {
  Reader r(data, size);
  if (r.Word() != 1 || r.Word() != 0xFFFF) return false;  // only extended templates
  r.Dword();                                               // help context
  out->exStyle = r.Dword();
  out->style = r.Dword();
  const uint16_t count = r.Word();
  out->x = short(r.Word());
  out->y = short(r.Word());
  out->cx = short(r.Word());
  out->cy = short(r.Word());
  uint16_t number;
  r.TextOrNumber(&number);  // menu: a dialog of ours has none
  out->className = r.TextOrNumber(&number);
  if (number) return false;  // a class atom names no class of ours
  out->title = r.Text();
  if (out->style & DS_SETFONT) {
    r.Word();  // point size
    r.Word();  // weight
    r.Skip(2);  // italic, character set
    r.Text();   // typeface
  }
  for (uint16_t i = 0; i < count && r.Ok(); ++i) {
    r.AlignDword();
    TemplateItem item;
    r.Dword();  // help context
    item.exStyle = r.Dword();
    item.style = r.Dword();
    item.x = short(r.Word());
    item.y = short(r.Word());
    item.cx = short(r.Word());
    item.cy = short(r.Word());
    item.id = r.Dword();
    item.className = r.TextOrNumber(&number);
    if (number) item.className = SystemClassName(number);
    item.title = r.TextOrNumber(&number);
    if (number) item.title = std::string{char(0xFF), char(number & 0xFF), char(number >> 8)};
    r.Skip(r.Word());  // creation data
    out->items.push_back(item);
  }
  return r.Ok();
}

RECT DialogRect(short x, short y, short cx, short cy) {
  RECT rect = {x, y, x + cx, y + cy};
  rect.left = rect.left * kBaseUnitX / 4;
  rect.right = rect.right * kBaseUnitX / 4;
  rect.top = rect.top * kBaseUnitY / 8;
  rect.bottom = rect.bottom * kBaseUnitY / 8;
  return rect;
}

bool TabStop(HWND window) {
  const DWORD style = DWORD(GetWindowLongA(window, GWL_STYLE));
  return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

}  // namespace
}  // namespace headless

using headless::FindWindowEntry;
using headless::Window;

extern "C" {

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam) {
  HRSRC resource = FindResourceA(instance, templateName, RT_DIALOG);
  if (!resource) return nullptr;
  headless::Template tmpl;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, resource)));
  if (!headless::ParseTemplate(bytes, SizeofResource(instance, resource), &tmpl)) return nullptr;

  DWORD exStyle = tmpl.exStyle;
  DWORD style = tmpl.style;
  if (style & DS_CONTROL) {
    style &= ~DWORD(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  const RECT r = headless::DialogRect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
  const char* className = tmpl.className.empty() ? "#32770" : tmpl.className.c_str();
  HWND dialog = CreateWindowExA(exStyle, className, tmpl.title.c_str(), style & ~DWORD(WS_VISIBLE), r.left,
                                r.top, r.right - r.left, r.bottom - r.top, parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  auto state = std::make_unique<headless::DialogState>();
  headless::DialogState* dialogState = state.get();
  FindWindowEntry(dialog)->state = std::move(state);
  SetWindowLongA(dialog, DWLP_DLGPROC, LONG(reinterpret_cast<intptr_t>(dialogProc)));

  if (style & DS_SETFONT) {
    dialogState->font = headless::NewFontObject();
    if (dialogProc) SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(dialogState->font), 0);
  }
  for (const headless::TemplateItem& item : tmpl.items) {
    if (!IsWindow(dialog)) return nullptr;
    const RECT c = headless::DialogRect(item.x, item.y, item.cx, item.cy);
    // The name buffer is copied with room for a picture's number whose low byte is zero.
    std::vector<char> name(item.title.begin(), item.title.end());
    name.resize(name.size() + 2, '\0');
    HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), name.data(),
                                   item.style | WS_CHILD, c.left, c.top, c.right - c.left, c.bottom - c.top,
                                   dialog, reinterpret_cast<HMENU>(uintptr_t(item.id & 0xFFFF)), instance, nullptr);
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
    if (FindWindowEntry(dialog) && dialogState->font) {
      SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialogState->font), 0);
    }
  }
  if (!IsWindow(dialog)) return nullptr;

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT wantsFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!IsWindow(dialog)) return nullptr;
  // A hidden control dialog leaves the focus where it is, as user32 does.
  if (wantsFocus && (!(style & DS_CONTROL) || (style & WS_VISIBLE))) {
    if (HWND focus = GetNextDlgTabItem(dialog, nullptr, FALSE)) {
      if (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(focus, EM_SETSEL, 0, -1);
      SetFocus(focus);
    }
  }
  if (style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(intptr_t(GetWindowLongA(dialog, DWLP_DLGPROC)));
  SetWindowLongA(dialog, DWLP_MSGRESULT, 0);
  INT_PTR result = proc ? proc(dialog, message, wParam, lParam) : 0;
  if (!result && IsWindow(dialog)) {
    switch (message) {
      case WM_INITDIALOG:
        break;
      case DM_GETDEFID:
        return 0;
      default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
  }
  // The dialog procedure answers WM_INITDIALOG itself; other answers go through DWLP_MSGRESULT.
  if (message == WM_INITDIALOG) return result;
  return GetWindowLongA(dialog, DWLP_MSGRESULT);
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Window* w = FindWindowEntry(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    Window* c = FindWindowEntry(child);
    if (c && c->id == id) return child;
  }
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND window) { return GetWindowLongA(window, GWL_ID); }

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return UINT(GetWindowTextA(control, buffer, size));
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  if (!IsWindow(dialog) || !rect) return FALSE;
  *rect = headless::DialogRect(short(rect->left), short(rect->top), short(rect->right - rect->left),
                               short(rect->bottom - rect->top));
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* w = FindWindowEntry(dialog);
  if (!w || w->children.empty()) return nullptr;
  const std::vector<HWND>& c = w->children;
  const long n = long(c.size());
  long start = previous ? n : -1;
  for (long i = 0; i < n; ++i) {
    if (c[std::size_t(i)] == control) start = i;
  }
  for (long step = 1; step <= n; ++step) {
    const long i = ((start + (previous ? -step : step)) % n + n) % n;
    if (headless::TabStop(c[std::size_t(i)])) return c[std::size_t(i)];
  }
  return nullptr;
}

}  // extern "C"
