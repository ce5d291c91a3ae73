/*
 * A null text is kept as an empty entry and still counts as a call; All joins the entries without
 * separators.
 */
#include "Host/HostKit/TextCollector.h"

int32_t TextCollector::Output(void* context, const char* text) {
  TextCollector* self = static_cast<TextCollector*>(context);
  self->m_texts.emplace_back(text ? text : "");
  if (self->m_events) self->m_events->push_back("text");
  return 0;
}

std::string TextCollector::All() const {
  std::string all;
  for (const std::string& t : m_texts) all += t;
  return all;
}
