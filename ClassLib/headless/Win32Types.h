// Linux declarations of the Windows API subset that ClassLib uses: base types, modules and resources,
// debug output. Our own declarations, with the Windows names and 32-bit widths (every build is i686).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI __attribute__((stdcall))
#define CALLBACK __attribute__((stdcall))
#define APIENTRY WINAPI

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef long LONG;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef unsigned int UINT_PTR;
typedef int INT_PTR;
typedef long LONG_PTR;
typedef unsigned long ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
static_assert(sizeof(DWORD) == 4 && sizeof(LPARAM) == 4 && sizeof(void*) == 4, "the headless layer is i686");

#define TRUE 1
#define FALSE 0

#define TAVIX_DECLARE_HANDLE(name) \
  struct name##__ {                \
    int unused;                    \
  };                               \
  typedef struct name##__* name
TAVIX_DECLARE_HANDLE(HINSTANCE);
TAVIX_DECLARE_HANDLE(HICON);
TAVIX_DECLARE_HANDLE(HRSRC);
TAVIX_DECLARE_HANDLE(HBITMAP);
TAVIX_DECLARE_HANDLE(HWND);
TAVIX_DECLARE_HANDLE(HMENU);
TAVIX_DECLARE_HANDLE(HFONT);
TAVIX_DECLARE_HANDLE(HDC);
TAVIX_DECLARE_HANDLE(HBRUSH);
#undef TAVIX_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef void* HGLOBAL;
typedef void* HANDLE;
typedef void* HGDIOBJ;  // as on Windows: any GDI handle converts to it

#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)(WORD)(i))
#define IS_INTRESOURCE(p) (((ULONG_PTR)(p) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

#define LOWORD(l) ((WORD)((ULONG_PTR)(l) & 0xffff))
#define HIWORD(l) ((WORD)(((ULONG_PTR)(l) >> 16) & 0xffff))
#define MAKELONG(a, b) ((LONG)(((WORD)((ULONG_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((ULONG_PTR)(b) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

extern "C" {
void WINAPI OutputDebugStringA(LPCSTR text);

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);

HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name);
}

typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
extern "C" {
// Numbered types only; each numbered name of the type goes to the callback, until it answers FALSE.
BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param);
}
