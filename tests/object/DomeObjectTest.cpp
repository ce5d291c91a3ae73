// The dome object through the factory table of the loaded module, as a host creates, resets,
// queries, saves, loads, prints and deletes it.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/MeshCollector.h"
#include "Host/HostKit/ObjectServicesRecorder.h"
#include "Host/HostKit/PluginHost.h"
#include "Host/HostKit/TextCollector.h"

#ifndef _WIN32
#include "ClassLib/headless/Headless.h"
#endif

namespace {

struct Parameters {
  double points, division, platonic, scaleX, scaleY, scaleZ, rand;
};

uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return u;
}

// The published object layout: the flag word at byte 20, the parameters from byte 28 on.
Parameters ReadParameters(void* object) {
  Parameters p;
  std::memcpy(&p, static_cast<uint8_t*>(object) + 28, sizeof p);
  return p;
}

uint32_t ReadFlags(void* object) {
  uint32_t flags;
  std::memcpy(&flags, static_cast<uint8_t*>(object) + 20, 4);
  return flags;
}

// The stored record: the byte 1, then points, platonic, division, scaleX, scaleY, scaleZ, rand.
std::vector<uint8_t> Record(const Parameters& p, uint8_t marker = 1) {
  std::vector<uint8_t> r(57);
  r[0] = marker;
  const double fields[7] = {p.points, p.platonic, p.division, p.scaleX, p.scaleY, p.scaleZ, p.rand};
  std::memcpy(&r[1], fields, sizeof fields);
  return r;
}

void ExpectSameBits(const Parameters& a, const Parameters& b) {
  EXPECT_EQ(Bits(a.points), Bits(b.points));
  EXPECT_EQ(Bits(a.division), Bits(b.division));
  EXPECT_EQ(Bits(a.platonic), Bits(b.platonic));
  EXPECT_EQ(Bits(a.scaleX), Bits(b.scaleX));
  EXPECT_EQ(Bits(a.scaleY), Bits(b.scaleY));
  EXPECT_EQ(Bits(a.scaleZ), Bits(b.scaleZ));
  EXPECT_EQ(Bits(a.rand), Bits(b.rand));
}

class DomeObject : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    host = PluginHost::Open(DefaultModulePath(), &error);
    ASSERT_TRUE(host) << error;
  }
  void TearDown() override {
    for (void* dome : domes) Factory().deleteObject(dome);
  }

  FactoryTable& Factory() { return host->Factory(); }

  void* NewDome() {
    void* dome = Factory().createObject(services.Table());
    EXPECT_NE(dome, nullptr);
    domes.push_back(dome);
    return dome;
  }

  void Load(void* dome, const std::vector<uint8_t>& bytes, int32_t readLimit = -1) {
    ByteStream stream(bytes);
    stream.m_readLimit = readLimit;
    Factory().loadObject(dome, ByteStream::Read, &stream, 7);
  }

  std::vector<uint8_t> Save(void* dome) {
    ByteStream stream;
    Factory().saveObject(dome, ByteStream::Write, &stream);
    return stream.m_bytes;
  }

  std::unique_ptr<PluginHost> host;
  HostEvents events;
  ObjectServicesRecorder services{&events};
  std::vector<void*> domes;
};

const Parameters kDefaults{15, 2, 0, 1, 1, 1, 0};
const Parameters kOther{40, 3, 4, -2.5, 0.125, 7, 13};

TEST_F(DomeObject, InitGivesTheDefaultsAndRestoresThem) {
  void* dome = NewDome();
  Factory().initObject(dome);
  ExpectSameBits(ReadParameters(dome), kDefaults);
  Load(dome, Record(kOther));
  ExpectSameBits(ReadParameters(dome), kOther);
  Factory().initObject(dome);
  ExpectSameBits(ReadParameters(dome), kDefaults);
  EXPECT_EQ(ReadFlags(dome), 0u);
}

// A host may build a dome it has not yet reset. The parameters start at zero (the Tetrahedron at
// division 0, every scale 0), whatever the memory held before: an earlier dome freed just before
// leaves its values behind in the block the new one is likely to get.
TEST_F(DomeObject, BuiltBeforeInitIsTheAllZeroDome) {
  void* earlier = Factory().createObject(services.Table());
  Load(earlier, Record(kOther));
  Factory().deleteObject(earlier);

  void* fresh = NewDome();
  ExpectSameBits(ReadParameters(fresh), Parameters{0, 0, 0, 0, 0, 0, 0});
  MeshCollector built;
  EXPECT_EQ(Factory().buildMesh(fresh, 0, built.Table()), 0);

  void* zero = NewDome();
  Load(zero, Record(Parameters{0, 0, 0, 0, 0, 0, 0}));
  MeshCollector reference;
  Factory().buildMesh(zero, 0, reference.Table());
  ASSERT_TRUE(built.WellFormed());
  ASSERT_EQ(built.Mesh().points.size(), 4u);
  ASSERT_EQ(built.Mesh().triangles.size(), 4u);
  ASSERT_EQ(reference.Mesh().points.size(), 4u);
  EXPECT_EQ(std::memcmp(built.Mesh().points.data(), reference.Mesh().points.data(), 4 * sizeof(MeshPoint)), 0);
  EXPECT_EQ(std::memcmp(built.Mesh().triangles.data(), reference.Mesh().triangles.data(), 4 * sizeof(MeshTriangle)),
            0);
}

TEST_F(DomeObject, CopyLeavesBothAsTheyWere) {
  void* target = NewDome();
  void* source = NewDome();
  Factory().initObject(target);
  Load(source, Record(kOther));
  Factory().copyObject(target, source);
  ExpectSameBits(ReadParameters(target), kDefaults);
  ExpectSameBits(ReadParameters(source), kOther);
}

TEST_F(DomeObject, MasksInsideAndQueries) {
  void* dome = NewDome();
  Factory().initObject(dome);
  uint32_t first = 1, second = 0xFFFFFFFF;
  Factory().getMasks(dome, &first, &second);
  EXPECT_EQ(first, 0x8FFFFFFEu);
  EXPECT_EQ(second, 0x8FFFFFFEu);
  for (int32_t a : {0, 1, -1, 1 << 30}) {
    int32_t inside = 77;
    Factory().getInside(dome, a, -a, a / 3, &inside, a);
    EXPECT_EQ(inside, 0) << a;
  }
  EXPECT_EQ(Factory().queryA(dome, 1, 2), -30);
  EXPECT_EQ(Factory().queryC(dome, 3), 0);
  EXPECT_EQ(Factory().getSaveSize(dome), 57);
  Factory().buildWireframe(dome, 1, 2, 3);
  Factory().buildLazyWireframe(dome, 1, 2);
  ExpectSameBits(ReadParameters(dome), kDefaults);
  EXPECT_TRUE(services.m_calls.empty());
}

TEST_F(DomeObject, ModifyFlagsMasksThenSets) {
  void* dome = NewDome();
  const struct {
    uint32_t start, mask, bits, expected;
  } cases[] = {
      {0x00F0F0F0u, 0xFFFFFFFFu, 0, 0x00F0F0F0u},  // all-ones mask, no bits: unchanged
      {0x00F0F0F0u, 0, 0, 0},                      // mask 0, no bits: cleared
      {0x00F0F0F0u, 0, 8, 8},                      // mask 0, bits 8: only bit 8
      {0x0000000Fu, 0xFFFFFFF0u, 0x5, 0x5},        // a bit the mask clears and the bits give is set
  };
  for (const auto& c : cases) {
    Factory().modifyFlags(dome, 0, c.start);
    Factory().modifyFlags(dome, c.mask, c.bits);
    EXPECT_EQ(ReadFlags(dome), c.expected);
  }
}

TEST_F(DomeObject, SavedRecordLayout) {
  void* dome = NewDome();
  Load(dome, Record(kOther));
  ByteStream stream;
  Factory().saveObject(dome, ByteStream::Write, &stream);
  EXPECT_EQ(stream.m_callSizes, (std::vector<int32_t>{1, 8, 8, 8, 8, 8, 8, 8}));
  EXPECT_EQ(stream.m_bytes, Record(kOther));
}

TEST_F(DomeObject, SaveSizeCallsNoHostFunction) {
  void* dome = NewDome();
  Factory().initObject(dome);
  ByteStream stream;
  Factory().saveObject(dome, ByteStream::Write, &stream);
  EXPECT_EQ(Factory().getSaveSize(dome), 57);
  EXPECT_EQ(stream.m_callSizes.size(), 8u) << "the size request must not write";
  Factory().saveObject(dome, ByteStream::Write, &stream);
  EXPECT_EQ(stream.m_callSizes.size(), 16u);
  EXPECT_EQ(stream.m_bytes.size(), 114u);
}

TEST_F(DomeObject, SaveThenLoadKeepsEveryBit) {
  const double inf = std::numeric_limits<double>::infinity();
  double payloadNaN;
  const uint64_t nanBits = 0x7FF4000000000123ull;  // a signalling NaN with a payload
  std::memcpy(&payloadNaN, &nanBits, 8);
  const Parameters cases[] = {
      kDefaults,
      {99, 0, 99, 1, 1, 1, 0},
      {15, 2, 3, -1, -2, -0.001, 20},
      {inf, -inf, std::nan(""), payloadNaN, -0.0, 1e300, std::numeric_limits<double>::denorm_min()},
  };
  for (const Parameters& p : cases) {
    void* first = NewDome();
    void* second = NewDome();
    Load(first, Record(p));
    Factory().initObject(second);
    Load(second, Save(first));
    ExpectSameBits(ReadParameters(second), p);
  }
}

TEST_F(DomeObject, LeadingByteIsNotLookedAt) {
  for (uint8_t marker : {0, 2, 255}) {
    void* dome = NewDome();
    Load(dome, Record(kOther, marker));
    ExpectSameBits(ReadParameters(dome), kOther);
  }
}

TEST_F(DomeObject, ShortReadsLeaveTheRestOfEachField) {
  void* dome = NewDome();
  Factory().initObject(dome);
  Load(dome, Record(kOther), 0);
  ExpectSameBits(ReadParameters(dome), kDefaults);
  // Four bytes per read: the marker, then the record's next four bytes into the low half of points.
  const std::vector<uint8_t> r = Record(kOther);
  Load(dome, r, 4);
  uint32_t low;
  std::memcpy(&low, &r[1], 4);
  EXPECT_EQ(Bits(ReadParameters(dome).points), (Bits(kDefaults.points) & 0xFFFFFFFF00000000ull) | low);
}

TEST_F(DomeObject, PovPrintHandsTheRecordToTheHostThenWritesOneLine) {
  void* dome = NewDome();
  Factory().initObject(dome);
  TextCollector text(&events);
  EXPECT_EQ(Factory().printPOV(dome, &text, 123, TextCollector::Output), 0);
  ASSERT_EQ(events, (HostEvents{"export", "text"}));
  ASSERT_EQ(text.m_texts.size(), 1u);
  EXPECT_EQ(text.m_texts[0], "// object TavixObj exported\n");
  EXPECT_EQ(text.m_texts[0].size(), 28u);

  ASSERT_EQ(services.m_exports.size(), 1u);
  const ObjectServicesRecorder::ExportCopy& e = services.m_exports[0];
  EXPECT_EQ(services.m_calls[0].object, dome);
  EXPECT_EQ(e.header.size, 260);
  EXPECT_EQ(e.header.version, 104);
  ASSERT_TRUE(e.hasA && e.hasB);
  EXPECT_FALSE(e.hasC);
  EXPECT_EQ(e.a.size, 800);
  EXPECT_EQ(e.a.version, 107);
  EXPECT_EQ(e.b.size, 6168);
  EXPECT_EQ(e.b.version, 105);
  const auto zero = [](const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i]) return false;
    }
    return true;
  };
  EXPECT_TRUE(zero(e.header.zero8, sizeof e.header.zero8));
  EXPECT_TRUE(zero(e.header.zero172, sizeof e.header.zero172));
  EXPECT_TRUE(zero(e.header.zero248, sizeof e.header.zero248));
  EXPECT_TRUE(zero(e.a.zero, sizeof e.a.zero));
  EXPECT_TRUE(zero(e.b.zero, sizeof e.b.zero));
}

TEST_F(DomeObject, PovPrintIsTheSameWhateverTheDomeAndTheHostAnswer) {
  void* a = NewDome();
  void* b = NewDome();
  Factory().initObject(a);
  Load(b, Record({99, 4, 99, -1, 2, 3, 20}));
  services.m_answer = -1234;
  TextCollector text;
  EXPECT_EQ(Factory().printPOV(a, &text, 0, TextCollector::Output), 0);
  EXPECT_EQ(Factory().printPOV(b, &text, -7, TextCollector::Output), 0);
  services.ClearAll();  // no export service at all: the line is still written
  EXPECT_EQ(Factory().printPOV(b, &text, 1, TextCollector::Output), 0);
  EXPECT_EQ(text.m_texts, (std::vector<std::string>(3, "// object TavixObj exported\n")));
  EXPECT_EQ(services.m_exports.size(), 2u);
}

TEST_F(DomeObject, PolyrayWritesNothingAndPostPrintsSetBitEight) {
  void* dome = NewDome();
  Factory().modifyFlags(dome, 0, 0x31);
  TextCollector text(&events);
  EXPECT_EQ(Factory().printPolyray(dome, &text, 5, TextCollector::Output), 0);
  Factory().postPrintPolyray(dome, &text, TextCollector::Output);
  EXPECT_EQ(ReadFlags(dome), 0x39u);
  Factory().modifyFlags(dome, 0, 0x31);
  Factory().postPrintPOV(dome, &text, TextCollector::Output);
  Factory().postPrintPOV(dome, &text, TextCollector::Output);
  EXPECT_EQ(ReadFlags(dome), 0x39u);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(text.m_texts.empty());
}

TEST_F(DomeObject, DialogRequestsWithoutADialogAnswerZero) {
  void* dome = NewDome();
  Factory().initObject(dome);
  ValueInfo info;
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(Factory().dialogValueInfo(dome, 1009, &info), 0);
  EXPECT_EQ(Factory().dialogValueChanged(dome, 1009, 50.0), 0);
  EXPECT_EQ(Factory().initDialog(dome), 0);
  EXPECT_EQ(info.tag, 0x5A5A5A5A);
  ExpectSameBits(ReadParameters(dome), kDefaults);
  Factory().deleteObject(nullptr);
  EXPECT_EQ(Factory().destroyDialog(nullptr), 0);
}

// A dome's stored record is all there is to it: built, saved, deleted, loaded into a new dome and
// built again, it hands the host the identical mesh.
TEST_F(DomeObject, RecordRoundTripGivesTheIdenticalMesh) {
  const Parameters cases[] = {kDefaults, {15, 3, 4, 2, -1, 0.5, 0}, {15, 4, 5, 1, 1, 1, 0}};
  for (const Parameters& p : cases) {
    void* first = Factory().createObject(services.Table());
    Load(first, Record(p));
    MeshCollector before;
    Factory().buildMesh(first, 0, before.Table());
    const std::vector<uint8_t> record = Save(first);
    Factory().deleteObject(first);

    void* second = NewDome();
    Factory().initObject(second);
    Load(second, record);
    MeshCollector after;
    Factory().buildMesh(second, 0, after.Table());
    ASSERT_TRUE(before.WellFormed() && after.WellFormed());
    ASSERT_GT(before.Mesh().triangles.size(), 0u);
    ASSERT_EQ(before.Mesh().points.size(), after.Mesh().points.size());
    ASSERT_EQ(before.Mesh().triangles.size(), after.Mesh().triangles.size());
    EXPECT_EQ(std::memcmp(before.Mesh().points.data(), after.Mesh().points.data(),
                          before.Mesh().points.size() * sizeof(MeshPoint)), 0);
    EXPECT_EQ(std::memcmp(before.Mesh().triangles.data(), after.Mesh().triangles.data(),
                          before.Mesh().triangles.size() * sizeof(MeshTriangle)), 0);
  }
}

TEST_F(DomeObject, BuildAnswersWhatTheHostAnswers) {
  void* dome = NewDome();
  Factory().initObject(dome);
  MeshCollector mesh;
  mesh.SetEndAnswer(77);
  EXPECT_EQ(Factory().buildMesh(dome, 12345, mesh.Table()), 77);
  EXPECT_EQ(mesh.Mesh().points.size(), 34u);  // Tetrahedron, division 2
  mesh.Reset();
  mesh.SetBeginAnswer(5);
  EXPECT_EQ(Factory().buildMesh(dome, 0, mesh.Table()), 5);
  EXPECT_TRUE(mesh.Mesh().points.empty());
}

#if !defined(_WIN32) && defined(_DEBUG)
TEST_F(DomeObject, EveryRequestLeavesItsTraceLine) {
  HeadlessClearDebugOutput();
  void* dome = NewDome();
  Factory().initObject(dome);
  Factory().getSaveSize(dome);
  const std::string trace = HeadlessDebugOutput();
  for (const char* line : {"CTavixFactory::CreateObject\n", "CTavixObj::CTavixObj\n", "CTavixFactory::InitObject\n",
                           "CTavixObj::Init\n", "CTavixObj::Save\n"}) {
    EXPECT_NE(trace.find(line), std::string::npos) << line;
  }
}
#endif

}  // namespace
