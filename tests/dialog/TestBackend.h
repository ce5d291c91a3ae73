// What the dialog tests need that the two backends give in different ways: the module's resources
// (embedded bytes on Linux, the test's own resource section on Windows) and the text of a message
// box (recorded by the headless layer; read from the real box, which is then closed, under wine).
#pragma once

#include <string>

#include "ClassLib/Win32Api.h"

// The instance whose resources are the module's; the class library loads from it from now on.
HINSTANCE UseModuleResources();

// A module that has none of the dialog's resources.
HINSTANCE ModuleWithoutDialog();

// Message boxes shown since the last clear: how many, and the text of the last.
int MessageBoxCount();
std::string LastMessageBoxText();
void ClearMessageBoxes();
