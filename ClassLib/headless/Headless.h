// Functions that only the headless layer has: what a test or the module's start-up needs to reach
// that Windows gives by other means (the loader maps resources; a debugger reads debug output).
#pragma once

#include <cstddef>

#include "ClassLib/headless/Win32Types.h"

extern "C" {
// Makes a module's compiled resources (.res file bytes) findable under the returned handle. The bytes
// must stay alive until HeadlessUnregisterModule; null when they are not a valid .res file.
HINSTANCE HeadlessRegisterModule(const void* resBytes, std::size_t size);
// Forgets the module and frees every icon and bitmap loaded from it.
void HeadlessUnregisterModule(HINSTANCE module);

// Everything written with OutputDebugStringA since the last clear, in order.
const char* HeadlessDebugOutput();
void HeadlessClearDebugOutput();

// Message boxes are not shown: each is answered with IDOK at once and its text kept, in order.
int HeadlessMessageBoxCount();
// The text of the last message box since the last clear, or an empty text.
const char* HeadlessLastMessageBoxText();
void HeadlessClearMessageBoxes();
}
