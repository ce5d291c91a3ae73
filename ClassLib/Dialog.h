// A modeless dialog made from a dialog template of the module's resources. The template's
// dialog-initialisation data (resource type 240, same number) fill its list controls when it starts.
#pragma once

#include "ClassLib/Wnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  // `parent` is only used by Create, when that is given none.
  CDialog(UINT templateId, CWnd* parent);
  ~CDialog() override;

  // Creates the dialog window as a child of `parent` (or of the constructor's parent). False when
  // there is no window: no template, or no parent for a child dialog.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);

  // Applies the dialog-initialisation data and copies the members into the controls. The answer
  // says whether the dialog manager should give the focus to the first control.
  virtual BOOL OnInitDialog();
  // Sends every item of the dialog-initialisation resource `id` to its control; true when there is
  // no such resource. Nothing is sent when the data are damaged, and the answer is false.
  BOOL ExecuteDlgInit(UINT id);

  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Set when a handler asks for the default processing, which the dialog manager then does.
  bool m_bDefault = false;

  DECLARE_MESSAGE_MAP()
};
