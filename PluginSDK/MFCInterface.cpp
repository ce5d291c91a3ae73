/*
 * Binds interface objects to tables the host allocates: the shared checks run first, then the
 * factory interface keeps the table's address and has its subclass fill in the entry points.
 */
#include "PluginSDK/MFCInterface.h"

#include <cstring>

CPluginInterface::CPluginInterface(int32_t kind, int32_t version, const uint8_t* identifier)
    : m_nKind(kind), m_nVersion(version), m_pIdentifier(identifier) {}

int32_t CPluginInterface::BindHead(void* table, uint32_t minSize, int32_t major) const {
  if (!table) return kResultMissingPointer;
  if (!m_pIdentifier) return kResultMissingPointer;
  TableHead* head = static_cast<TableHead*>(table);
  if (head->tableSize < minSize) return kResultTableTooSmall;
  // Integer division leaves the major number: 113 / 100 is 1, so a factory table stamped 100 to
  // 199 passes.
  if (head->tableVersion / 100 != major) return kResultWrongVersion;
  std::memcpy(head->identifier, m_pIdentifier, sizeof head->identifier);
  return kResultOk;
}

CFactoryInterface::CFactoryInterface(const uint8_t* identifier)
    : CPluginInterface(kFactoryKind, kFactoryVersion, identifier) {}

int32_t CFactoryInterface::GetFunctions(void* table) {
  const int32_t result = BindHead(table, kFactoryTableMinSize, kFactoryTableMajor);
  if (result != kResultOk) return result;
  // Set only after the checks pass, so a refused table leaves the earlier binding in place.
  m_pHostTable = static_cast<FactoryTable*>(table);
  FillFunctionTable(m_pHostTable);
  return kResultOk;
}

CSceneInterface::CSceneInterface(const uint8_t* identifier)
    : CPluginInterface(kSceneKind, kSceneVersion, identifier) {}
