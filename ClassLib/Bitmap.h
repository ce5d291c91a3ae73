// A bitmap owned by this object: loaded from the module's resources, freed with the object.
#pragma once

#include "ClassLib/Object.h"
#include "ClassLib/Win32Api.h"

class CBitmap : public CObject {
 public:
  CBitmap() = default;
  ~CBitmap() override;

  // Loads bitmap `id` of the module, in place of the one held before; false when there is none.
  BOOL LoadBitmap(UINT id);
  BOOL DeleteObject();
  HBITMAP GetSafeHandle() const { return m_hObject; }
  operator HBITMAP() const { return m_hObject; }

  HBITMAP m_hObject = nullptr;
};
