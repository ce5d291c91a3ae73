// Linux declarations of the windowing part of the Windows API subset: windows, messages, controls,
// focus, dialogs, message boxes, bitmaps. Implemented by ClassLib/headless. The names, numbers and
// record layouts are the Windows ones, so that code above ClassLib reads the same on both builds.
#pragma once

#include "ClassLib/headless/Win32Types.h"

typedef WORD ATOM;
typedef HICON HCURSOR;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
  LONG left, top, right, bottom;
};
typedef RECT* LPRECT;

struct POINT {
  LONG x, y;
};

// CreateWindowExA fills this by position, so the field order matters: height before width, y
// before x. It lives on that call's stack, and WM_NCCREATE and WM_CREATE carry its address in
// lParam, so a procedure must copy what it wants to keep.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  // May start with the byte 0xFF, and the next two bytes are then a resource number, low byte
  // first: FF 2C 01 is 0x012C, or 300.
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// RegisterClassA reads only lpszClassName and lpfnWndProc; the other fields have no effect on the
// windows made from the class.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// Window messages.
#define WM_NULL 0x0000
// An answer of -1 makes CreateWindowExA destroy the new window and return null.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
// The first message a window gets; the answer 0 refuses the creation. DefWindowProcA stores the
// window's text here, so a procedure that handles this message must still pass it on if the text
// is to be kept.
#define WM_NCCREATE 0x0081
// The last message of a window, sent to children before their parent. The entry can still be found
// while it runs, so a control frees what it owns here, as StaticProc does with its bitmap.
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
// Goes to the parent when a child is created or destroyed, unless the child has
// WS_EX_NOPARENTNOTIFY. The low word of wParam is WM_CREATE or WM_DESTROY, the high word the
// child's number.
#define WM_PARENTNOTIFY 0x0210
#define WM_USER 0x0400

// Edit controls.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// Combo boxes.
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define CB_GETDROPPEDSTATE 0x0157
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_SELCHANGE 1
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List boxes (only the add-string message, which dialog-init data may name).
#define LB_ADDSTRING 0x0180

// Static controls.
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0

// Buttons.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BN_CLICKED 0

// Dialog manager.
#define DM_GETDEFID (WM_USER + 0)
#define DLGC_WANTARROWS 0x0001
#define DLGC_HASSETSEL 0x0008
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
// Set late: CreateWindowExA clears this bit in the stored style and leaves it to ShowWindow, so
// WM_NCCREATE and WM_CREATE still see a hidden window.
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// These two share their bits with WS_GROUP and WS_TABSTOP; which meaning holds depends on whether
// the window is a top-level one or a control.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_CONTROLPARENT 0x00010000L
#define DS_SETFONT 0x0040L
#define DS_FIXEDSYS 0x0008L
#define DS_CONTROL 0x0400L
#define ES_LEFT 0x0000L
#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
// Holds the bits of both kinds above (1 | 2 = 3), so the kind must be compared as a whole and not
// tested bit by bit.
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_SORT 0x0100L
#define SS_LEFT 0x00000000L
#define SS_BITMAP 0x0000000EL
// The low five bits are one number, not flags: mask first, then compare with SS_BITMAP, as
// StaticProc does.
#define SS_TYPEMASK 0x0000001FL
#define BS_PUSHBUTTON 0x00000000L
#define BS_GROUPBOX 0x00000007L
#define BS_TYPEMASK 0x0000000FL

// A marker, not a coordinate. CreateWindowExA tests for it before adding positions and sizes:
// given as x it sets both x and y to 0, given as width it sets both sizes to 100.
#define CW_USEDEFAULT ((int)0x80000000)

// Window and dialog values.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// The pointer-sized names can be plain aliases because a pointer fits a 32-bit LONG in this build.
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
// Byte offsets of 4-byte slots: index / 4 picks the element of Window::dialogValues, so DWLP_USER
// is 8 / 4 = 2. Being zero or more, they can't clash with the negative GWL_ indexes.
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 4
#define DWLP_USER 8
#define SetWindowLongPtrA SetWindowLongA
#define GetWindowLongPtrA GetWindowLongA

// ShowWindow tells only this command apart; any other value shows the window.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

#define MK_LBUTTON 0x0001

#define GW_HWNDNEXT 2
#define GW_CHILD 5

#define VK_BACK 0x08
#define VK_UP 0x26
#define VK_DOWN 0x28

#define MB_OK 0x00000000L
#define MB_ICONEXCLAMATION 0x00000030L
#define IDOK 1
#define IDCANCEL 2

extern "C" {
// Zero means failure, which includes a name already taken in any mix of case. Windows are created
// by the class name, as the atom is not accepted in its place.
ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsChild(HWND parent, HWND window);
HWND WINAPI GetParent(HWND window);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
// GW_CHILD: the first child; GW_HWNDNEXT: the next sibling of a child. Children come in creation order.
HWND WINAPI GetWindow(HWND window, UINT relation);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);

// Runs the procedure before returning. A handle that is not a live window gives 0, which can also
// be a real answer.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG WINAPI GetWindowLongA(HWND window, int index);
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
int WINAPI GetWindowTextLengthA(HWND window);

HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus();

// Modeless dialogs from a DIALOGEX template of the module's resources.
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam);
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND window);
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
}
