/*
 * Offers a table of five services and logs what a module does with them. A service receives just
 * the object, so it reads the table address stored in that object to reach its recorder, then
 * passes the call to Record. The recorder must therefore stay alive and at the same address while
 * objects point to its table.
 */
#include "Host/HostKit/ObjectServicesRecorder.h"

#include <cstring>

ObjectServicesRecorder::ObjectServicesRecorder(HostEvents* events) : m_events(events) {
  std::memset(&m_table, 0, sizeof m_table);
  m_table.pair = Pair;
  m_table.exportRecord = Export;
  m_table.optionalA = OptionalA;
  m_table.optionalB = OptionalB;
  m_table.optionalC = OptionalC;
}

void ObjectServicesRecorder::ClearAll() {
  m_table.pair = nullptr;
  m_table.exportRecord = nullptr;
  m_table.optionalA = nullptr;
  m_table.optionalB = nullptr;
  m_table.optionalC = nullptr;
}

// The table is the recorder's first member, so its address is also the recorder's. Moving m_table
// or giving the class a virtual function would break this cast.
ObjectServicesRecorder* ObjectServicesRecorder::Owner(void* object) {
  ObjectServices* table;
  std::memcpy(&table, static_cast<uint8_t*>(object) + kObjectHostServicesOffset, sizeof table);
  return reinterpret_cast<ObjectServicesRecorder*>(table);
}

int32_t ObjectServicesRecorder::Record(const char* service, void* object, int32_t first, int32_t second) {
  m_calls.push_back(Call{service, object, first, second});
  if (m_events) m_events->push_back(service);
  return m_answer;
}

int32_t ObjectServicesRecorder::Pair(void* object, int32_t first, int32_t second) {
  return Owner(object)->Record("pair", object, first, second);
}

int32_t ObjectServicesRecorder::Export(void* object, void* record) {
  ObjectServicesRecorder* self = Owner(object);
  // Each flag tells whether its block was copied; read a block only when its flag is set. The
  // copied header still holds the module's block addresses, which are not to be followed after the
  // call.
  ExportCopy copy;
  std::memcpy(&copy.header, record, sizeof copy.header);
  if ((copy.hasA = copy.header.blockA != nullptr)) std::memcpy(&copy.a, copy.header.blockA, sizeof copy.a);
  if ((copy.hasB = copy.header.blockB != nullptr)) std::memcpy(&copy.b, copy.header.blockB, sizeof copy.b);
  if ((copy.hasC = copy.header.blockC != nullptr)) std::memcpy(&copy.c, copy.header.blockC, sizeof copy.c);
  self->m_exports.push_back(copy);
  return self->Record("export", object, 0, 0);
}

int32_t ObjectServicesRecorder::OptionalA(void* object, int32_t value) {
  return Owner(object)->Record("optionalA", object, value, 0);
}

int32_t ObjectServicesRecorder::OptionalB(void* object, int32_t first, int32_t second) {
  return Owner(object)->Record("optionalB", object, first, second);
}

int32_t ObjectServicesRecorder::OptionalC(void* object, int32_t value) {
  return Owner(object)->Record("optionalC", object, value, 0);
}
