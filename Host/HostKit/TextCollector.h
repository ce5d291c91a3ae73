// The host's text output function of a print request: it collects every text in order. The
// context handed to the module is the TextCollector itself.
#pragma once

#include <string>
#include <vector>

#include "Host/HostKit/HostEvents.h"
#include "PluginSDK/HostLayouts.h"

class TextCollector {
 public:
  explicit TextCollector(HostEvents* events = nullptr) : m_events(events) {}

  static int32_t TAVIX_CALLBACK Output(void* context, const char* text);

  std::vector<std::string> m_texts;  // one entry per call
  std::string All() const;

 private:
  HostEvents* m_events;
};
