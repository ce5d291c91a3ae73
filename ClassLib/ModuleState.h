// The module handle that the module entry records at load.
#pragma once

#include "ClassLib/Win32Api.h"

HINSTANCE AfxModuleInstance();
void AfxSetModuleInstance(HINSTANCE instance);
