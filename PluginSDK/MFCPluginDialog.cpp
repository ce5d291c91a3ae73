/*
 * Binds a parameter dialog to one plug-in object and forwards host requests and mouse input.
 * SetObject stores the object and refreshes the controls, while the two value methods work on the
 * object they are given. Mouse messages go to the parent window first, and button messages then
 * continue through CDialog.
 */
#include "PluginSDK/MFCPluginDialog.h"

#include "PluginSDK/MFCPluginObject.h"

CPluginDialog::CPluginDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CPluginDialog::~CPluginDialog() = default;

// The mouse handlers are not virtual, so these entries are what lead messages to them.
BEGIN_MESSAGE_MAP(CPluginDialog, CDialog)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CPluginDialog::SetObject(CPluginObject* object) {
  // Stored before InitFromObject runs, because that method takes no argument and reads the bound
  // object.
  m_pObject = object;
  // Unbinding leaves the controls showing their last values.
  if (!object) return;
  InitFromObject();
  UpdateData(FALSE);
}

int32_t CPluginDialog::OnValueChangedObject(CPluginObject* object, int32_t control, double value) {
  // Uses the object passed in, which need not be the bound m_pObject.
  return object ? object->OnValueChanged(control, value) : 0;
}

bool CPluginDialog::GetValueInfo(CPluginObject* object, int32_t control, ValueInfo* info) {
  return object ? object->DescribeValue(control, info) : false;
}

BOOL CPluginDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The standard routing runs first, and its result is returned whatever the reflection does.
  const BOOL handled = CDialog::OnCommand(wParam, lParam);
  // Only a control of this dialog, so that an edit of a combo box (a grandchild) is not reflected.
  if (HIWORD(wParam) == EN_KILLFOCUS && GetDlgItem(LOWORD(wParam))) {
    ::SendMessageA(reinterpret_cast<HWND>(lParam), WM_COMMAND, MAKEWPARAM(LOWORD(wParam), EN_KILLFOCUS), lParam);
  }
  return handled;
}

void CPluginDialog::OnMouseMove(UINT keyFlags, CPoint point) {
  if (HWND parent = ::GetParent(m_hWnd)) {
    ::SendMessageA(parent, WM_MOUSEMOVE, keyFlags, point.ToLParam());
    return;
  }
  CDialog::OnMouseMove(keyFlags, point);
}

void CPluginDialog::OnLButtonDown(UINT keyFlags, CPoint point) {
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, WM_LBUTTONDOWN, keyFlags, point.ToLParam());
  CDialog::OnLButtonDown(keyFlags, point);
}

void CPluginDialog::OnLButtonUp(UINT keyFlags, CPoint point) {
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, WM_LBUTTONUP, keyFlags, point.ToLParam());
  CDialog::OnLButtonUp(keyFlags, point);
}
