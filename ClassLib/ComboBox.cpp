/*
 * Turns each call into one combo box message to the attached window. Without a window the answer
 * is CB_ERR, because the 0 that SendMessage gives then would read as a valid index, count or
 * length.
 */
#include "ClassLib/ComboBox.h"

int CComboBox::GetCurSel() const { return m_hWnd ? int(SendMessage(CB_GETCURSEL)) : CB_ERR; }

int CComboBox::SetCurSel(int index) { return m_hWnd ? int(SendMessage(CB_SETCURSEL, WPARAM(index))) : CB_ERR; }

int CComboBox::GetCount() const { return m_hWnd ? int(SendMessage(CB_GETCOUNT)) : CB_ERR; }

int CComboBox::AddString(const char* text) {
  return m_hWnd ? int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))) : CB_ERR;
}

int CComboBox::GetLBText(int index, char* buffer) const {
  return m_hWnd ? int(SendMessage(CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer))) : CB_ERR;
}

int CComboBox::GetLBTextLen(int index) const { return m_hWnd ? int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index))) : CB_ERR; }
