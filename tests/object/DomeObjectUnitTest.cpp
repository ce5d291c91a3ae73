// What of the dome object no host request reaches: the framework's forwarders other than the export service,
// the string record, and the text writer's bound. The object code is linked in directly.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Host/HostKit/ByteStream.h"
#include "Host/HostKit/ObjectServicesRecorder.h"
#include "Host/HostKit/TextCollector.h"
#include "PluginSDK/tavixnew/TavixFactory.h"
#include "PluginSDK/tavixnew/TavixObj.h"
#include "PluginSDK/tavixnew/TavixScene.h"

namespace {

TEST(DomeForwarders, EmptyEntriesAnswerMinusSixAndFilledOnesGetTheObjectFirst) {
  ObjectServicesRecorder services;
  services.m_answer = 41;
  CTavixObj dome(services.Table());
  EXPECT_EQ(dome.CallHostPair(1, 2), 41);
  EXPECT_EQ(dome.CallHostOptionalA(3), 41);
  EXPECT_EQ(dome.CallHostOptionalB(4, 5), 41);
  EXPECT_EQ(dome.CallHostOptionalC(6), 41);
  ExportRegion region;
  PrepareExportRecord(&region, true, true);
  EXPECT_EQ(dome.CallHostExport(&region.header), 41);
  ASSERT_EQ(services.m_calls.size(), 5u);
  const struct {
    const char* service;
    int32_t first, second;
  } expected[] = {{"pair", 1, 2}, {"optionalA", 3, 0}, {"optionalB", 4, 5}, {"optionalC", 6, 0}, {"export", 0, 0}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(services.m_calls[i].service, expected[i].service);
    EXPECT_EQ(services.m_calls[i].object, &dome);
    EXPECT_EQ(services.m_calls[i].first, expected[i].first);
    EXPECT_EQ(services.m_calls[i].second, expected[i].second);
  }
  EXPECT_TRUE(services.m_exports[0].hasC);
  EXPECT_EQ(services.m_exports[0].c.size, 512);
  EXPECT_EQ(services.m_exports[0].c.version, 100);

  services.ClearAll();
  EXPECT_EQ(dome.CallHostPair(1, 2), -6);
  EXPECT_EQ(dome.CallHostOptionalA(3), -6);
  EXPECT_EQ(dome.CallHostOptionalB(4, 5), -6);
  EXPECT_EQ(dome.CallHostOptionalC(6), -6);
  EXPECT_EQ(dome.CallHostExport(&region.header), -6);
  EXPECT_EQ(services.m_calls.size(), 5u);

  CTavixObj orphan(nullptr);  // a host that gave no service table at all
  EXPECT_EQ(orphan.CallHostExport(&region.header), -6);
}

TEST(DomeObjectState, ConstructionClearsTheRequestContextOnly) {
  ObjectServicesRecorder services;
  CTavixObj first(services.Table());
  first.Init();
  first.ModifyFlags(0, 0x28);
  ByteStream stream;
  first.SaveWith(ByteStream::Write, &stream);
  EXPECT_EQ(hostContext, &stream);
  CTavixObj second(services.Table());
  EXPECT_EQ(hostContext, nullptr);
  EXPECT_EQ(first.flags, 0x28u);
  EXPECT_EQ(first.points, 15);
  EXPECT_EQ(first.streamFunction, ByteStream::Write);
  EXPECT_EQ(second.flags, 0u);
  EXPECT_EQ(second.byteCount, 0);
  EXPECT_FALSE(second.counting);
}

TEST(DomeStrings, RecordIsLengthThenCharacters) {
  CTavixObj dome(nullptr);
  ByteStream out;
  dome.SaveWith(ByteStream::Write, &out);
  out.m_bytes.clear();
  out.m_callSizes.clear();
  dome.WriteString("");
  dome.WriteString("abc");
  EXPECT_EQ(out.m_callSizes, (std::vector<int32_t>{4, 4, 3}));
  EXPECT_EQ(out.m_bytes, (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));

  dome.counting = true;
  dome.byteCount = 0;
  dome.WriteString("abc");
  EXPECT_EQ(dome.byteCount, 7);
  dome.WriteString("");
  EXPECT_EQ(dome.byteCount, 11);
  dome.counting = false;
  EXPECT_EQ(out.m_callSizes.size(), 3u) << "counting calls nothing";
}

struct ReadCase {
  const char* why;
  std::vector<uint8_t> stream;
  std::string expected;    // the string after the read, which started as "kept"
  std::size_t bytesRead;   // how far the read went
};

TEST(DomeStrings, ReadTakesWhatWasWrittenAndNothingForEmptyOrDamagedLengths) {
  const ReadCase cases[] = {
      {"three characters", {3, 0, 0, 0, 'x', 'y', 'z', '!'}, "xyz", 7},
      {"empty string keeps the target", {0, 0, 0, 0, 'x'}, "kept", 4},
      {"negative length reads nothing more", {0xFF, 0xFF, 0xFF, 0xFF, 'x'}, "kept", 4},
      {"length beyond the bound reads nothing more", {0x01, 0x00, 0x10, 0x00, 'x'}, "kept", 4},
      {"huge length reads nothing more", {0xFF, 0xFF, 0xFF, 0x7F, 'x'}, "kept", 4},
  };
  for (const ReadCase& c : cases) {
    CTavixObj dome(nullptr);
    ByteStream in(c.stream);
    dome.LoadWith(ByteStream::Read, &in, 0);  // reads a dome record from the few bytes; then a string
    in.m_readPosition = 0;
    std::string text = "kept";
    dome.ReadString(&text);
    EXPECT_EQ(text, c.expected) << c.why;
    EXPECT_EQ(in.m_readPosition, c.bytesRead) << c.why;
  }
}

TEST(TextWriter, LongTextIsCutNeverOverrun) {
  TextCollector text;
  outputFunction = TextCollector::Output;
  hostContext = &text;
  const std::string longer(3000, 'q');
  PrintText("%s", longer.c_str());
  PrintText("%d-%s", 7, "x");
  ASSERT_EQ(text.m_texts.size(), 2u);
  EXPECT_EQ(text.m_texts[0], std::string(2047, 'q'));
  EXPECT_EQ(text.m_texts[1], "7-x");
}

}  // namespace

#if defined(_DEBUG) && !defined(_WIN32)
// The factory and the scene interface exist once per module; a second one is a programming error
// that the debug build stops at.
TEST(SingleInstances, SecondFactoryOrSceneStopsTheDebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        new CTavixFactory;
        new CTavixFactory;
      },
      "assertion failed: theFactory == nullptr");
  EXPECT_DEATH(
      {
        new CTavixScene;
        new CTavixScene;
      },
      "assertion failed: theScene == nullptr");
}
#endif
