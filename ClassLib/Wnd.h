// A window of the class library: the C++ object that stands for one window handle, its message map,
// command routing and data exchange.
#pragma once

#include "ClassLib/MessageMap.h"
#include "ClassLib/Object.h"
#include "ClassLib/Point.h"
#include "ClassLib/Win32Api.h"

class CDataExchange;

class CWnd : public CObject {
 public:
  CWnd() = default;
  // Destroys the window it still stands for; Detach first to leave the window alone. A control bound
  // by DDX_Control is left to its dialog, which destroys it.
  ~CWnd() override;

  // Makes this object stand for `window`, which must be a window; false otherwise.
  BOOL Attach(HWND window);
  // Lets go of the window without destroying it; returns it.
  HWND Detach();
  // Binds a control of a dialog to this object; the control stays the dialog's.
  BOOL AttachControl(HWND control);
  // The object that stands for `window`, or null.
  static CWnd* FromHandlePermanent(HWND window);

  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetDlgItem(int id) const;
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetWindowText(const char* text);
  int GetWindowText(char* buffer, int size) const;
  int GetWindowTextLength() const;
  BOOL DestroyWindow();

  // Exchanges the members with the controls: into the members and checked when `saveAndValidate`,
  // into the controls otherwise. False when a control's text is refused (the user has been told) or
  // there is no window. Control notifications to this window are ignored meanwhile.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // WM_COMMAND: routes the command or notification through the message map; true when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  // The default processing of the message being handled.
  LRESULT Default();
  // Handlers whose default is the default processing.
  void OnMouseMove(UINT keyFlags, CPoint point);
  void OnLButtonDown(UINT keyFlags, CPoint point);
  void OnLButtonUp(UINT keyFlags, CPoint point);

  BOOL OnCmdMsg(UINT id, UINT code);
  // Runs the window's WindowProc with the message recorded for Default.
  static LRESULT Dispatch(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 private:
  bool m_bBoundControl = false;
  // The window whose data exchange is under way; its control notifications are ignored.
  static HWND s_lockoutWindow;
};
