/*
 * Shows a message box without an owner window, adding the exclamation icon only when the caller
 * chose no icon.
 */
#include "ClassLib/MessageBox.h"

#include "ClassLib/WinApp.h"

int AfxMessageBox(const char* text, UINT type) {
  if ((type & 0xF0) == 0 && (type & 0x0F) <= 1) type |= MB_ICONEXCLAMATION;  // OK or OK-Cancel
  const CWinApp* app = AfxGetApp();
  return ::MessageBoxA(nullptr, text, app ? app->m_pszAppName : nullptr, type);
}
