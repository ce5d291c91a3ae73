// Message maps: each window class lists the messages and control notifications it handles, and its
// list names the list of its base class, which is searched next. A class declares its list with
// DECLARE_MESSAGE_MAP() (last in the class) and writes it between BEGIN_MESSAGE_MAP(class, base) and
// END_MESSAGE_MAP().
#pragma once

#include "ClassLib/Point.h"
#include "ClassLib/Win32Api.h"

class CWnd;

// How a handler is called.
enum class AfxSig : unsigned char {
  End,      // closes a list
  Command,  // void Handler(): a command or a control notification
  Mouse,    // void Handler(UINT keyFlags, CPoint point)
};

typedef void (CWnd::*AFX_PMSG)();
typedef void (CWnd::*AFX_PMSG_MOUSE)(UINT, CPoint);

struct AFX_MSGMAP_ENTRY {
  UINT message;  // WM_COMMAND for commands and notifications
  UINT code;     // the notification code; 0 for a command
  UINT id;       // the control or command number; 0 for other messages
  AfxSig sig;
  AFX_PMSG command;      // the handler of a Command entry
  AFX_PMSG_MOUSE mouse;  // the handler of a Mouse entry
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*baseMap)();  // null only for CWnd's own list
  const AFX_MSGMAP_ENTRY* entries;
};

template <class T>
AFX_PMSG AfxCommandHandler(void (T::*handler)()) {
  return static_cast<AFX_PMSG>(handler);
}

template <class T>
AFX_PMSG_MOUSE AfxMouseHandler(void (T::*handler)(UINT, CPoint)) {
  return static_cast<AFX_PMSG_MOUSE>(handler);
}

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                 \
  {0, 0, 0, AfxSig::End, nullptr, nullptr}                                         \
  }                                                                       \
  ;                                                                       \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                            \
  }

#define ON_CONTROL(code, id, handler) \
  {WM_COMMAND, UINT(code), UINT(id), AfxSig::Command, AfxCommandHandler(&ThisClass::handler), nullptr},
#define ON_COMMAND(id, handler) ON_CONTROL(0, id, handler)
#define ON_EN_CHANGE(id, handler) ON_CONTROL(EN_CHANGE, id, handler)
#define ON_EN_KILLFOCUS(id, handler) ON_CONTROL(EN_KILLFOCUS, id, handler)
#define ON_CBN_SELCHANGE(id, handler) ON_CONTROL(CBN_SELCHANGE, id, handler)
#define ON_CBN_KILLFOCUS(id, handler) ON_CONTROL(CBN_KILLFOCUS, id, handler)

#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, AfxSig::Mouse, nullptr, AfxMouseHandler(&ThisClass::OnMouseMove)},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, AfxSig::Mouse, nullptr, AfxMouseHandler(&ThisClass::OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, AfxSig::Mouse, nullptr, AfxMouseHandler(&ThisClass::OnLButtonUp)},
