// The module as a host meets it: loaded by the platform's loader, reached only through its two
// exports and the tables they fill.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Host/HostKit/HostTable.h"
#include "Host/HostKit/ModuleLoader.h"
#include "Host/HostKit/PluginHost.h"
#include "tests/abi/StackProbe.h"

#ifndef _WIN32
#include "ClassLib/headless/Headless.h"
#endif

namespace {

// Loads the module afresh for each test and checks its binary interface from the host's side. A
// test fetches the information record or binds a HostTable of a chosen size and version, then
// compares raw bytes at fixed offsets, including the ranges the module must leave to the host.
// Further tests call the bound entries, first for their answers and then through a stack probe
// that shows who removes the arguments. Pointers got from the module are used only within the test
// body, while the fixture still holds the loader.
class ModuleAbi : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    module = ModuleLoader::Load(DefaultModulePath(), &error);
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use module
    // without testing it.
    ASSERT_TRUE(module) << error;
  }

  // Gives null when the export stored nothing, so callers check before reading. The check in here
  // is an EXPECT because ASSERT needs a function that returns void.
  DLLInfo* Record() {
    DLLInfo* info = nullptr;
    EXPECT_EQ(module->m_getDLLInfo(&info), 1);
    return info;
  }

  // Returns the module's raw answer: 0 for accepted, -1 for a null table, -2 for the version, -3
  // for the size and -4 for an unknown interface number.
  int32_t Bind(int32_t index, HostTable& table) { return module->m_getInterfaceFunctions(index, table.Data()); }

  std::unique_ptr<ModuleLoader> module;
};

// Covers from up to but not including to, so an empty range counts as zero.
bool AllZero(const uint8_t* p, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// A text field holds a zero-terminated text and zeros after it, up to its width.
void ExpectTextField(const char* field, std::size_t width, const char* expected) {
  // strnlen stops at the field's width and returns that width when no terminator is found. The
  // ASSERT then leaves this helper before EXPECT_STREQ could read past the field; the calling test
  // goes on.
  const std::size_t length = strnlen(field, width);
  ASSERT_LT(length, width);
  // A null expected text skips only the comparison: the field must still be non-empty and padded
  // with zeros.
  if (expected) {
    EXPECT_STREQ(field, expected);
  }
  EXPECT_GT(length, 0u);
  EXPECT_TRUE(AllZero(reinterpret_cast<const uint8_t*>(field), length, width));
}

// Copying the bytes works at any offset, aligned or not, and avoids reading them through a pointer
// of another type.
int32_t Int32At(const uint8_t* p, std::size_t offset) {
  int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}

TEST_F(ModuleAbi, InformationRecordByteByByte) {
  DLLInfo* info = Record();
  ASSERT_NE(info, nullptr);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(info);
  EXPECT_EQ(Int32At(p, 0), 1104);
  ExpectTextField(info->pluginName, 32, "Tavix");
  ExpectTextField(info->notice, 128, nullptr);
  ExpectTextField(info->contact, 128, nullptr);
  ExpectTextField(info->webAddress, 128, nullptr);
  ExpectTextField(info->description, 256, "Makes a variety of domes, including dodeca and ran-dome.");
  // The texts before it end at 4 + 32 + 3 * 128 + 256 = 676, which is where this value has to sit.
  EXPECT_NE(Int32At(p, 676), 0) << "icon 131 was not loaded";
  EXPECT_TRUE(AllZero(p, 680, 900));
  EXPECT_EQ(Int32At(p, 900), 2);
  EXPECT_EQ(Int32At(p, 904), 1);
  // 113 here and 210 at offset 916 are the versions the other tests offer to interfaces 0 and 1,
  // and both are accepted there.
  EXPECT_EQ(Int32At(p, 908), 113);
  EXPECT_EQ(Int32At(p, 912), 2);
  EXPECT_EQ(Int32At(p, 916), 210);
  EXPECT_TRUE(AllZero(p, 920, 928));
}

TEST_F(ModuleAbi, EveryRecordStaysReadableUntilUnload) {
  DLLInfo* first = Record();
  // Copied before the second call, so that a second call which rewrites the first record is
  // noticed. Comparing the two records alone would miss it if both had changed alike.
  std::vector<uint8_t> firstBytes(reinterpret_cast<uint8_t*>(first), reinterpret_cast<uint8_t*>(first) + 928);
  DLLInfo* second = Record();
  ASSERT_NE(first, second);
  EXPECT_EQ(std::memcmp(first, second, 928), 0);
  EXPECT_EQ(std::memcmp(first, firstBytes.data(), 928), 0);
}

TEST_F(ModuleAbi, InterfaceNumbersAndNullTables) {
  // Interface 5 is unknown, yet the answer is -1 and not the -4 of the loop below: a null table is
  // reported ahead of a bad number.
  EXPECT_EQ(module->m_getInterfaceFunctions(5, nullptr), -1);
  EXPECT_EQ(module->m_getInterfaceFunctions(0, nullptr), -1);
  for (int32_t index : {-1, 2, 1000}) {
    HostTable table(1024, 113);
    EXPECT_EQ(Bind(index, table), -4) << index;
    // The first 8 bytes hold the size and version the host put there, so the check starts after
    // them.
    EXPECT_TRUE(table.Untouched(8, 1024)) << index;
  }
}

// One binding attempt and the answer it must get. The text in why also becomes the test's name, so
// it has to be unique among the cases.
struct BindCase {
  const char* why;
  int32_t index;
  uint32_t size;
  int32_t version;
  int32_t expected;
};

class Binding : public ModuleAbi, public ::testing::WithParamInterface<BindCase> {};

TEST_P(Binding, SizeThenVersion) {
  const BindCase& c = GetParam();
  HostTable table(c.size, c.version);
  EXPECT_EQ(Bind(c.index, table), c.expected);
  // An accepted table has been filled in, so only refusals can be held to this.
  if (c.expected != 0) {
    EXPECT_TRUE(table.Untouched(8, c.size)) << "a refused table must stay as it was";
  }
}

// Each limit is tried from both sides: 299 and 300 bytes with versions 99, 100, 199 and 200 for
// interface 0; 915 and 916 bytes with versions 199, 200, 299 and 300 for interface 1. Where size
// and version are both wrong, as with 299 and 200, -3 must win over -2.
INSTANTIATE_TEST_SUITE_P(
    Limits, Binding,
    ::testing::Values(BindCase{"factory one byte short", 0, 299, 113, -3},
                      BindCase{"factory at its minimum", 0, 300, 113, 0},
                      BindCase{"factory version below range", 0, 300, 99, -2},
                      BindCase{"factory lowest version", 0, 300, 100, 0},
                      BindCase{"factory highest version", 0, 300, 199, 0},
                      BindCase{"factory version above range", 0, 300, 200, -2},
                      BindCase{"factory negative version", 0, 300, -113, -2},
                      BindCase{"size is checked before version", 0, 299, 200, -3},
                      BindCase{"factory tiny table", 0, 8, 113, -3},
                      BindCase{"scene one byte short", 1, 915, 210, -3},
                      BindCase{"scene at its minimum", 1, 916, 210, 0},
                      BindCase{"scene version below range", 1, 916, 199, -2},
                      BindCase{"scene lowest version", 1, 916, 200, 0},
                      BindCase{"scene highest version", 1, 916, 299, 0},
                      BindCase{"scene version above range", 1, 916, 300, -2},
                      BindCase{"scene too small and wrong version", 1, 100, 113, -3}),
    [](const ::testing::TestParamInfo<BindCase>& info) {
      std::string name = info.param.why;
      for (char& ch : name) {
        // Test names may hold only letters, digits and underscores, so "scene lowest version"
        // becomes scene_lowest_version. The cast is needed because isalnum is undefined for
        // negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(ModuleAbi, FactoryTableFilledAndHostRangesUntouched) {
  // Larger than the 300-byte minimum, so the last check also catches writes beyond the part a
  // smallest table would have.
  HostTable table(400, 113);
  ASSERT_EQ(Bind(0, table), 0);
  const uint8_t* p = table.Bytes();
  FactoryTable* f = table.As<FactoryTable>();
  EXPECT_FALSE(AllZero(p, 8, 16)) << "identifier";
  EXPECT_STREQ(f->objectName, "Tavix");
  EXPECT_STREQ(f->objectMask, "Tavix%03d");
  EXPECT_EQ(f->objectAttributes, 2575);
  // Sixteen 4-byte slots, from 84 to 144, each of which must be filled.
  for (std::size_t offset = 84; offset < 148; offset += 4) EXPECT_NE(Int32At(p, offset), 0) << offset;
  EXPECT_TRUE(table.Untouched(148, 156));
  EXPECT_NE(Int32At(p, 156), 0);
  EXPECT_NE(Int32At(p, 160), 0);
  EXPECT_TRUE(table.Untouched(164, 212));
  // Unlike the gaps around them, which must stay as the host left them, these slots must read as
  // zero.
  EXPECT_EQ(Int32At(p, 212), 0);
  EXPECT_EQ(Int32At(p, 216), 0);
  EXPECT_NE(Int32At(p, 220), 0);
  EXPECT_NE(Int32At(p, 224), 0);
  EXPECT_EQ(Int32At(p, 228), 130);
  EXPECT_EQ(Int32At(p, 232), 0);
  for (std::size_t offset = 236; offset < 252; offset += 4) EXPECT_NE(Int32At(p, offset), 0) << offset;
  EXPECT_TRUE(table.Untouched(252, 400));
}

TEST_F(ModuleAbi, SceneTableFilledAndHostRangesUntouched) {
  HostTable table(1000, 210);
  ASSERT_EQ(Bind(1, table), 0);
  const uint8_t* p = table.Bytes();
  // Starts at 16 because bytes 8 to 15 receive the interface's identifier.
  EXPECT_TRUE(table.Untouched(16, 644));
  for (std::size_t offset = 644; offset < 700; offset += 4) {
    // The one slot within the run of entry points that the module leaves to the host. The other 13
    // must be filled.
    if (offset == 652) {
      EXPECT_TRUE(table.Untouched(652, 656));
    } else {
      EXPECT_NE(Int32At(p, offset), 0) << offset;
    }
  }
  EXPECT_TRUE(table.Untouched(700, 1000));
}

TEST_F(ModuleAbi, IdentifiersAreFixedPerInterface) {
  // Two accepted versions of interface 0, 113 and 150, must give the same 8-byte identifier, and
  // interface 1 a different one.
  HostTable factoryA(300, 113), factoryB(300, 150), scene(916, 210);
  ASSERT_EQ(Bind(0, factoryA), 0);
  ASSERT_EQ(Bind(0, factoryB), 0);
  ASSERT_EQ(Bind(1, scene), 0);
  EXPECT_EQ(std::memcmp(factoryA.Bytes() + 8, factoryB.Bytes() + 8, 8), 0);
  EXPECT_NE(std::memcmp(factoryA.Bytes() + 8, scene.Bytes() + 8, 8), 0);
}

TEST_F(ModuleAbi, RebindingLeavesTheOlderTableAsWritten) {
  HostTable older(300, 113), newer(300, 113);
  ASSERT_EQ(Bind(0, older), 0);
  // The snapshot shows whether binding a second table reaches back into the first. Both tables
  // start with the same size and version, so they must also end up equal over all 300 bytes.
  const std::vector<uint8_t> before(older.Bytes(), older.Bytes() + 300);
  ASSERT_EQ(Bind(0, newer), 0);
  EXPECT_EQ(std::memcmp(older.Bytes(), before.data(), 300), 0);
  EXPECT_EQ(std::memcmp(older.Bytes(), newer.Bytes(), 300), 0);
}

TEST_F(ModuleAbi, SceneEntryPointsAnswerTheirDefaults) {
  HostTable table(916, 210);
  ASSERT_EQ(Bind(1, table), 0);
  SceneTable* s = table.As<SceneTable>();
  EXPECT_EQ(s->onEvent(7, 8), 0);
  EXPECT_EQ(s->sceneOpA(1, 2, 3, 4), 0);
  EXPECT_EQ(s->sceneOpB(1, 2, 3), 0);
  EXPECT_EQ(s->sceneOpC(1), 0);
  EXPECT_EQ(s->sceneOpD(1, 2, 3), 0);
  EXPECT_EQ(s->sceneOpE(1, 2, 3), 0);
  EXPECT_EQ(s->sceneOpF(1, 2), 0);
  EXPECT_EQ(s->sceneOpG(1, 2, 3), 0);
  s->sceneOpH(1, 2);
  s->sceneOpI(1);
  // The only entry in this test whose expected answer is 1 rather than 0.
  EXPECT_EQ(s->sceneOpJ(1, 2), 1);
  for (uint32_t selector : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) EXPECT_EQ(s->sceneOpKL(selector, 5), 0) << selector;
  EXPECT_EQ(s->sceneOpM(1), 0);
}

// ---------------------------------------------------------------------------------------------------
// Calling conventions: every entry point removes exactly its own arguments; the exports leave them
// to the caller.

struct ProbeCase {
  const char* name;
  std::size_t offset;  // of the entry in its table
  int32_t words;       // argument words the entry takes
};

// Returns the stack difference the probe measured: 0 when the callee removed its arguments, minus
// 4 for each word it left. The odd starting value makes the checks fail if the probe never stores
// a result.
int32_t Probe(const void* function, std::vector<uint32_t> words) {
  int32_t delta = 12345;
  CallWithStackProbe(function, words.data(), int32_t(words.size()), &delta);
  return delta;
}

const void* EntryAt(const HostTable& table, std::size_t offset) {
  const void* entry;
  std::memcpy(&entry, table.Bytes() + offset, sizeof entry);
  return entry;
}

TEST_F(ModuleAbi, SceneEntryPointsRemoveTheirArguments) {
  HostTable table(916, 210);
  ASSERT_EQ(Bind(1, table), 0);
  // Rows follow the offsets, not the letters: SceneOpB is at 648 and SceneOpA at 692. Offset 652
  // has no row because the module leaves that slot alone. A new entry needs its exact word count
  // here, since the probe passes just that many.
  const ProbeCase cases[] = {{"OnEvent", 644, 2}, {"SceneOpB", 648, 3}, {"SceneOpC", 656, 1},
                             {"SceneOpD", 660, 3}, {"SceneOpE", 664, 3}, {"SceneOpF", 668, 2},
                             {"SceneOpG", 672, 3}, {"SceneOpH", 676, 2}, {"SceneOpI", 680, 1},
                             {"SceneOpJ", 684, 2}, {"SceneOpKL", 688, 2}, {"SceneOpA", 692, 4},
                             {"SceneOpM", 696, 1}};
  for (const ProbeCase& c : cases) {
    EXPECT_EQ(Probe(EntryAt(table, c.offset), std::vector<uint32_t>(std::size_t(c.words), 1u)), 0) << c.name;
  }
}

TEST_F(ModuleAbi, ExportsLeaveTheirArgumentsToTheCaller) {
  DLLInfo* info = nullptr;
  // The probe passes 32-bit words, so the address must fit in one, as it does in a 32-bit process.
  const uint32_t infoAddress = uint32_t(reinterpret_cast<uintptr_t>(&info));
  EXPECT_EQ(Probe(reinterpret_cast<const void*>(module->m_getDLLInfo), {infoAddress}), -4);
  // Shows that the probed call really received its argument and ran, not merely that the stack
  // came out as expected.
  EXPECT_NE(info, nullptr);
  // Two words left behind make -8. Interface 5 with a null table is refused, so the call has
  // nothing to write to.
  EXPECT_EQ(Probe(reinterpret_cast<const void*>(module->m_getInterfaceFunctions), {5u, 0u}), -8);
}

TEST_F(ModuleAbi, FactoryEntryPointsRemoveTheirArguments) {
  HostTable table(300, 113);
  ASSERT_EQ(Bind(0, table), 0);
  FactoryTable* f = table.As<FactoryTable>();
  ObjectServices services{};
  const auto word = [](const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); };

  // Creation through the probe itself: the handle comes back in eax.
  int32_t delta = 1;
  const uint32_t servicesWord = word(&services);
  const int32_t created = CallWithStackProbe(reinterpret_cast<const void*>(f->createObject), &servicesWord, 1, &delta);
  EXPECT_EQ(delta, 0) << "CreateObject";
  void* object = reinterpret_cast<void*>(uintptr_t(uint32_t(created)));
  ASSERT_NE(object, nullptr);
  const uint32_t obj = word(object);
  uint32_t masks[2] = {0, 0};
  // Starts at a value other than the expected 0, so the check after the loop proves that GetInside
  // wrote through its pointer.
  int32_t inside = 5;

  // The rows run in order on one object, and the last one deletes it, so a new row that uses obj
  // must go before that one.
  const struct {
    const char* name;
    const void* entry;
    // One element for each 32-bit stack word. A double takes two, low word first: 0 and 0x40590000
    // together are 100.0.
    std::vector<uint32_t> words;
  } cases[] = {
      {"InitObject", reinterpret_cast<const void*>(f->initObject), {obj}},
      {"GetSaveSize", reinterpret_cast<const void*>(f->getSaveSize), {obj}},
      {"CopyObject", reinterpret_cast<const void*>(f->copyObject), {obj, obj}},
      {"GetInside", reinterpret_cast<const void*>(f->getInside), {obj, 1, 2, 3, word(&inside), 5}},
      {"GetMasks", reinterpret_cast<const void*>(f->getMasks), {obj, word(&masks[0]), word(&masks[1])}},
      {"BuildWireframe", reinterpret_cast<const void*>(f->buildWireframe), {obj, 1, 2, 3}},
      {"ModifyFlags", reinterpret_cast<const void*>(f->modifyFlags), {obj, 0xFFFFFFFFu, 0}},
      {"BuildLazyWireframe", reinterpret_cast<const void*>(f->buildLazyWireframe), {obj, 1, 2}},
      {"QueryA", reinterpret_cast<const void*>(f->queryA), {obj, 1, 2}},
      {"QueryC", reinterpret_cast<const void*>(f->queryC), {obj, 1}},
      {"PrintPolyray", reinterpret_cast<const void*>(f->printPolyray), {obj, 0, 0, 0}},
      {"DialogValueInfo", reinterpret_cast<const void*>(f->dialogValueInfo), {obj, 1009, 0}},
      {"DialogValueChanged (a double is two words)", reinterpret_cast<const void*>(f->dialogValueChanged),
       {obj, 1009, 0, 0x40590000u}},
      {"InitDialog", reinterpret_cast<const void*>(f->initDialog), {obj}},
      {"DestroyDialog (null)", reinterpret_cast<const void*>(f->destroyDialog), {0}},
      {"DeleteObject (null)", reinterpret_cast<const void*>(f->deleteObject), {0}},
      {"DeleteObject", reinterpret_cast<const void*>(f->deleteObject), {obj}},
  };
  for (const auto& c : cases) EXPECT_EQ(Probe(c.entry, c.words), 0) << c.name;
  // These outputs confirm that the pointer arguments arrived in the right places, which a balanced
  // stack alone would not show.
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(masks[0], 0x8FFFFFFEu);
}

#if !defined(_WIN32) && defined(_DEBUG)
// The debug trace of the module is readable on Linux: it shows the start and stop order.
TEST(ModuleLifetime, StartsFactoryFirstAndDeletesFactoryBeforeScene) {
  // Drops whatever was traced before, so lines from an earlier load cannot satisfy the search
  // below.
  HeadlessClearDebugOutput();
  {
    std::string error;
    // The loader lives only inside this block. It is destroyed at the closing brace, so the trace
    // read afterwards includes the lines written while the module stops.
    auto module = ModuleLoader::Load(DefaultModulePath(), &error);
    ASSERT_TRUE(module) << error;
    DLLInfo* info = nullptr;
    module->m_getDLLInfo(&info);
    module->m_getDLLInfo(&info);
  }
  const std::string trace = HeadlessDebugOutput();
  const char* order[] = {"CTavixApp::CTavixApp\n",     "CTavixApp::InitInstance\n",
                         "CTavixFactory::CTavixFactory\n", "CTavixScene::CTavixScene\n",
                         "CTavixApp::GetDLLInfo\n",    "CTavixApp::~CTavixApp\n",
                         "CTavixFactory::~CTavixFactory\n", "CTavixScene::~CTavixScene\n"};
  // Each search resumes after the previous match, so the lines must appear in this order, though
  // others may stand between them. The newline in each pattern keeps it from matching a longer
  // line that merely begins the same way.
  std::size_t at = 0;
  for (const char* line : order) {
    const std::size_t found = trace.find(line, at);
    // Must be fatal: going on from npos would make the next starting position wrap around.
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in\n" << trace;
    at = found + std::strlen(line);
  }
}
#endif

}  // namespace
