/*
 * Appends pointers; the index returned is the size before the append.
 */
#include "ClassLib/ObArray.h"

int CObArray::Add(CObject* element) {
  m_elements.push_back(element);
  return int(m_elements.size()) - 1;
}
