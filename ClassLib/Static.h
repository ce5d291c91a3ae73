// A static control of a dialog: a label or a picture.
#pragma once

#include "ClassLib/Wnd.h"

class CStatic : public CWnd {
 public:
  // Shows `bitmap` in a picture control; the bitmap stays the caller's. Returns the one shown before.
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
};
