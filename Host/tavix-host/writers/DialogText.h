#pragma once
// The module's dialog as text: what a person would see in it, read from its windows through the
// window system alone (the headless windows on Linux, user32 on Windows).
#include <string>

#include "ClassLib/Win32Api.h"

// One line per control, in the dialog's child order (its template order): the control's number
// (-1 for none), its window class and its text; for a picture the number of the module's bitmap
// that it shows, for a combo box its items and which one is selected.
std::string DescribeDialogControls(HWND dialog);
