// Data exchange between a dialog's members and its controls (CWnd::UpdateData runs the dialog's
// DoDataExchange with one of these). After the first refused control, the rest of the exchange does
// nothing, and UpdateData answers false.
#pragma once

#include "ClassLib/Win32Api.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  // The control `id` of the dialog, remembered as the one being exchanged; null when there is none.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Ends the exchange as failed. When reading the controls, the focus goes to the control being
  // exchanged (an edit's text is selected), so that the user can correct it.
  void Fail();
  bool Failed() const { return m_bFailed; }

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

 private:
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
  bool m_bFailed = false;
};

// A double as the control's text: written with 15 significant digits; read as a decimal number with
// optional blanks around it, a text that is not one being refused with "Please enter a number.".
void DDX_Text(CDataExchange* dx, int id, double& value);
// Binds `control` to the dialog's control `id`, once.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
