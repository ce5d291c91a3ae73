/*
 * Wraps one dome object of the module and carries its data across the module's function table.
 * Create obtains the handle and the destructor gives it back. A new dome needs Init or Load to
 * receive its parameters before it is built, saved or printed. Records, meshes and text pass
 * through collector objects whose callbacks the module calls, and what they gathered is checked
 * here before callers get it.
 */
#include "Host/tavix-host/dome/ModuleDome.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/TextCollector.h"
#include "Host/ShapeKit/Common.h"
#include "Host/tavix-host/options/DomeLimits.h"
#include "Host/tavix-host/options/DomeOptions.h"
#include "Host/tavix-host/dome/SceneFile.h"


namespace {

std::string RefusalReason(const DomeRecord& r) { return DomeRefusalReason(r.platonic, r.division, r.points, r.rand); }

}  // namespace

HostStatus DecodeStoredRecord(const std::vector<uint8_t>& bytes, DomeRecord* record) {
  // Only a record the decoder accepts can have single fields replaced, so another size ends here
  // with both sizes named.
  if (DecodeDomeRecord(bytes.data(), bytes.size(), record)) return HostStatus::Ok();
  return HostStatus::Fail("the module stores a dome in " + std::to_string(bytes.size()) + " bytes, not the " +
                          std::to_string(kDomeRecordSize) + " this host can change");
}

std::string DescribeDome(const DomeRecord& v) {
  const std::vector<std::string>& names = SolidOptionNames();
  // A stored value may be a fraction or out of range; 2.5 fails the floor test and is described as
  // "platonic 2.5" instead of indexing the names.
  const bool named = v.platonic >= 0 && v.platonic < double(names.size()) && v.platonic == std::floor(v.platonic);
  // A random dome has no division: the module does not read it.
  if (v.platonic == 99.0) return "random dome";
  const std::string solid = named ? names[size_t(v.platonic)] : "platonic " + shapekit::FormatNumber(v.platonic);
  return solid + ", division " + shapekit::FormatNumber(v.division);
}

HostStatus ModuleDome::Create(FactoryTable& factory, ObjectServices* services, std::unique_ptr<ModuleDome>* dome) {
  dome->reset();
  // The handle is tested before it is wrapped, so the destructor does not hand the module a null
  // one.
  const ObjectHandle handle = factory.createObject(services);
  if (!handle) return HostStatus::Fail("the module did not create a dome");
  dome->reset(new ModuleDome(factory, handle));
  return HostStatus::Ok();
}

ModuleDome::~ModuleDome() { m_factory.deleteObject(m_handle); }

void ModuleDome::Init() { m_factory.initObject(m_handle); }

HostStatus ModuleDome::Save(std::vector<uint8_t>* record) {
  record->clear();
  const int32_t size = m_factory.getSaveSize(m_handle);
  // The sign is tested before the cast: -1 as size_t would be a huge number. The upper bound is
  // the one set for records in a scene.
  if (size <= 0 || size_t(size) > kSceneMaxRecord)
    return HostStatus::Fail("the module answers an impossible record size " + std::to_string(size));
  ByteStream stream;
  m_factory.saveObject(m_handle, ByteStream::Write, &stream);
  // The announced size and the bytes really written must agree; otherwise *record stays empty.
  if (stream.m_bytes.size() != size_t(size))
    return HostStatus::Fail("the module wrote " + std::to_string(stream.m_bytes.size()) + " bytes of a record it said has " +
                            std::to_string(size));
  *record = std::move(stream.m_bytes);
  return HostStatus::Ok();
}

HostStatus ModuleDome::Load(const std::vector<uint8_t>& record) {
  ByteStream stream(record);
  m_factory.loadObject(m_handle, ByteStream::Read, &stream, 0);
  // The module must use up the whole record. The test comes after the module has read, so on
  // failure the dome may already hold some of the new values.
  if (stream.m_readPosition != record.size())
    return HostStatus::Fail("the module read " + std::to_string(stream.m_readPosition) + " of the record's " +
                            std::to_string(record.size()) + " bytes");
  return HostStatus::Ok();
}

HostStatus ModuleDome::Load(const DomeRecord& record) {
  const DomeRecordBytes bytes = EncodeDomeRecord(record);
  return Load(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Judges a build by the calls the module made to the collector, not by its return value, which
// appears only in a message. *mesh is written after all checks, so a failed build leaves it alone,
// though *milliseconds is set either way.
HostStatus ModuleDome::Build(CollectedMesh* mesh, double* milliseconds) {
  MeshCollector collector;
  const auto start = std::chrono::steady_clock::now();
  const int32_t result = m_factory.buildMesh(m_handle, 0, collector.Table());
  const auto end = std::chrono::steady_clock::now();
  if (milliseconds) *milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  // No call at all means the module declined the parameters. This is tested first, so that a
  // refusal is not reported as a badly ordered or empty mesh.
  if (collector.Calls().empty()) {
    // Only on this path is the record saved again: to name the limit the dome passes.
    std::vector<uint8_t> bytes;
    DomeRecord record;
    // The reason is a best effort: if the record cannot be saved or decoded, or no limit explains
    // the refusal, the general message is used.
    const std::string reason = Save(&bytes).ok() && DecodeDomeRecord(bytes.data(), bytes.size(), &record)
                                   ? RefusalReason(record)
                                   : std::string();
    return HostStatus::Fail("the module built no mesh: " +
                            (reason.empty() ? std::string("it refused these parameters") : reason));
  }
  if (!collector.WellFormed())
    return HostStatus::Fail("the module handed over its mesh out of order (result " + std::to_string(result) + ")");
  if (collector.Mesh().triangles.empty())
    return HostStatus::Fail("the module's mesh has no triangles (" + std::to_string(collector.Mesh().points.size()) +
                            " points)");
  *mesh = collector.Mesh();
  return HostStatus::Ok();
}

std::string ModuleDome::PrintPOV() {
  TextCollector text;
  (void)m_factory.printPOV(m_handle, &text, 0, TextCollector::Output);
  // Both print steps append to the same collector, so the closing text follows the dome's own. The
  // print result is ignored; a module that prints nothing gives whatever the collector holds, not
  // an error.
  m_factory.postPrintPOV(m_handle, &text, TextCollector::Output);
  return text.All();
}
