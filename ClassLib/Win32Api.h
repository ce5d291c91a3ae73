// The part of the Windows API that ClassLib is written against.
//
// On Windows these are the real functions of kernel32, user32 and gdi32. On Linux the same names are
// declared here, in our own words, and implemented in-process by ClassLib/headless, a shared library
// that the module and the host both link, as both link user32 on Windows. Nothing above ClassLib
// includes a platform header.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "ClassLib/headless/Win32Types.h"
#include "ClassLib/headless/Win32Windows.h"
#endif

// Resource type of the dialog-initialisation data (combo box items of a dialog template).
#ifndef RT_DLGINIT
#define RT_DLGINIT MAKEINTRESOURCEA(240)
#endif
