// A combo box control of a dialog.
#pragma once

#include "ClassLib/Wnd.h"

class CComboBox : public CWnd {
 public:
  // The selected item, or CB_ERR when none is.
  int GetCurSel() const;
  // Selects item `index` without notifying anyone; CB_ERR (and no selection) when out of range.
  int SetCurSel(int index);
  int GetCount() const;
  int AddString(const char* text);
  // Copies item `index` with its terminating zero into `buffer`, which holds GetLBTextLen + 1.
  int GetLBText(int index, char* buffer) const;
  int GetLBTextLen(int index) const;
};
