// A growable array of CObject pointers. It never owns or deletes what it holds.
#pragma once

#include <vector>

#include "ClassLib/Object.h"

class CObArray : public CObject {
 public:
  // Index of the new element.
  int Add(CObject* element);
  int GetSize() const { return int(m_elements.size()); }
  CObject* GetAt(int index) const { return m_elements[std::size_t(index)]; }
  void SetAt(int index, CObject* element) { m_elements[std::size_t(index)] = element; }
  void RemoveAll() { m_elements.clear(); }

 private:
  std::vector<CObject*> m_elements;
};
