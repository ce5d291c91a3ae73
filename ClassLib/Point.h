// A point in a window's client coordinates, as mouse messages carry it.
#pragma once

#include "ClassLib/Win32Api.h"

class CPoint : public POINT {
 public:
  CPoint(int px, int py) {
    x = px;
    y = py;
  }
  // The signed 16-bit x and y packed into a mouse message's lParam.
  static CPoint FromLParam(LPARAM value) { return CPoint(short(LOWORD(value)), short(HIWORD(value))); }
  LPARAM ToLParam() const { return MAKELPARAM(x, y); }
};
