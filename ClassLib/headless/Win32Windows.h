// Linux declarations of the windowing part of the Windows API subset: windows, messages, controls,
// dialogs, bitmaps. Implemented by ClassLib/headless.
#pragma once

#include "ClassLib/headless/Win32Types.h"
