// The class library's message box: the application's name as its caption, an exclamation mark for a
// plain notice.
#pragma once

#include "ClassLib/Win32Api.h"

int AfxMessageBox(const char* text, UINT type = MB_OK);
