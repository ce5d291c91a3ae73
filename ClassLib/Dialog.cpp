#include "ClassLib/Dialog.h"

#include <cstdint>
#include <vector>

#include "ClassLib/WinApp.h"

namespace {

// The dialog whose window is being made: it receives the messages of the creation before it knows
// its window handle.
CDialog* g_creating = nullptr;

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The 16-bit numbers of the add-string messages, as dialog-initialisation data name them.
UINT InitMessage(uint16_t message) {
  switch (message) {
    case 0x0401: return LB_ADDSTRING;
    case 0x0403: return CB_ADDSTRING;
    default: return message;
  }
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (m_hWnd) return FALSE;
  m_nIDTemplate = templateId;
  if (!parent) parent = m_pParentWnd;
  // The parent object may be a temporary one; only its handle is kept, by the window.
  m_pParentWnd = nullptr;
  CDialog* outer = g_creating;
  g_creating = this;
  HWND window = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId),
                                     parent ? parent->m_hWnd : nullptr, DialogProc, 0);
  g_creating = outer;
  if (!window) {
    Detach();  // a window that was made and destroyed again during creation
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  ExecuteDlgInit(m_nIDTemplate);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDialog::ExecuteDlgInit(UINT id) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = ::FindResourceA(module, MAKEINTRESOURCEA(id), RT_DLGINIT);
  if (!resource) return TRUE;
  const auto* data = static_cast<const uint8_t*>(::LockResource(::LoadResource(module, resource)));
  const std::size_t size = ::SizeofResource(module, resource);
  if (!data) return FALSE;

  // Items: 16-bit control, 16-bit message, 32-bit length, the bytes; a 16-bit zero ends the list.
  struct Item {
    uint16_t control;
    UINT message;
    std::vector<char> text;
  };
  std::vector<Item> items;
  std::size_t pos = 0;
  for (;;) {
    if (pos + 2 > size) return FALSE;
    const uint16_t control = Word(data + pos);
    if (control == 0) break;
    if (pos + 8 > size) return FALSE;
    const uint32_t length = uint32_t(Word(data + pos + 4)) | uint32_t(Word(data + pos + 6)) << 16;
    pos += 8;
    if (length > size - pos) return FALSE;
    Item item{control, InitMessage(Word(data + pos - 6)), std::vector<char>(data + pos, data + pos + length)};
    item.text.push_back('\0');  // the stored text is zero-terminated already; this guards a damaged one
    items.push_back(std::move(item));
    pos += length;
  }
  BOOL ok = TRUE;
  for (const Item& item : items) {
    if (item.message != CB_ADDSTRING && item.message != LB_ADDSTRING) continue;
    const LRESULT r = ::SendDlgItemMessageA(m_hWnd, item.control, item.message, 0,
                                            reinterpret_cast<LPARAM>(item.text.data()));
    if (r < 0) ok = FALSE;
  }
  return ok;
}

LRESULT CDialog::DefWindowProc(UINT, WPARAM, LPARAM) {
  m_bDefault = true;
  return 0;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* dialog = static_cast<CDialog*>(FromHandlePermanent(window));
  if (!dialog && g_creating && !g_creating->m_hWnd) {
    dialog = g_creating;
    dialog->Attach(window);
  }
  if (!dialog) return FALSE;
  if (message == WM_INITDIALOG) return dialog->OnInitDialog();

  const bool outerDefault = dialog->m_bDefault;
  dialog->m_bDefault = false;
  const LRESULT result = Dispatch(dialog, message, wParam, lParam);
  const bool wantsDefault = dialog->m_bDefault;
  dialog->m_bDefault = outerDefault;
  if (message == WM_NCDESTROY) {
    // The window is gone; the object stays until its owner deletes it.
    dialog->Detach();
    return FALSE;
  }
  if (wantsDefault) return FALSE;
  ::SetWindowLongPtrA(window, DWLP_MSGRESULT, LONG_PTR(result));
  return TRUE;
}
