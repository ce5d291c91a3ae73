// The host's object-service table for the domes it creates. Each entry can be filled or left null
// by the test, and every call is recorded with its arguments. The export service keeps a copy of
// the record it received, since the record lives only during the call.
#pragma once

#include <cstdint>
#include <vector>

#include "Host/HostKit/HostEvents.h"
#include "PluginSDK/HostLayouts.h"

class ObjectServicesRecorder {
  // First member: the services find their recorder from the table address kept by the object.
  ObjectServices m_table;

 public:
  struct Call {
    const char* service;  // "pair", "export", "optionalA", "optionalB", "optionalC"
    void* object;
    int32_t first = 0, second = 0;
  };
  struct ExportCopy {
    ExportHeader header;
    bool hasA = false, hasB = false, hasC = false;
    ExportBlockA a;
    ExportBlockB b;
    ExportBlockC c;
  };

  // All five entries filled; `events`, when given, receives one line per call.
  explicit ObjectServicesRecorder(HostEvents* events = nullptr);

  ObjectServices* Table() { return &m_table; }
  void ClearAll();  // leaves every entry null, as a host without these services would

  // What each service answers.
  int32_t m_answer = 0;
  std::vector<Call> m_calls;
  std::vector<ExportCopy> m_exports;

 private:
  static ObjectServicesRecorder* Owner(void* object);
  static int32_t TAVIX_CALLBACK Pair(void* object, int32_t first, int32_t second);
  static int32_t TAVIX_CALLBACK Export(void* object, void* record);
  static int32_t TAVIX_CALLBACK OptionalA(void* object, int32_t value);
  static int32_t TAVIX_CALLBACK OptionalB(void* object, int32_t first, int32_t second);
  static int32_t TAVIX_CALLBACK OptionalC(void* object, int32_t value);

  int32_t Record(const char* service, void* object, int32_t first, int32_t second);

  HostEvents* m_events;
};
