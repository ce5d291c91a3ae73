/*
 * Holds at most one GDI bitmap per object: a load first frees the held one, so a failed load
 * leaves null.
 */
#include "ClassLib/Bitmap.h"

#include "ClassLib/WinApp.h"

CBitmap::~CBitmap() { DeleteObject(); }

BOOL CBitmap::LoadBitmap(UINT id) {
  DeleteObject();
  m_hObject = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
  return m_hObject != nullptr;
}

BOOL CBitmap::DeleteObject() {
  if (!m_hObject) return FALSE;
  const BOOL deleted = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return deleted;
}
