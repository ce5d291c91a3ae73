#pragma once
// A picture of a window's client area as it is on the screen, its child windows included (Windows
// only: the headless windows draw nothing). The frame is left out: where a window manager draws it,
// it is not the program's to read.
#include <cstdint>
#include <vector>

#include "ClassLib/Win32Api.h"
#include "Host/tavix-host/system/HostStatus.h"

#ifdef _WIN32
// Three bytes a pixel (red, green, blue), rows from the top.
HostStatus CaptureClientArea(HWND window, int* width, int* height, std::vector<uint8_t>* rgb);
#endif
