// The scene file of domes: records come back exactly as stored, every cut or damaged file is
// refused with a message that names it and gives no dome, and a save that fails part-way leaves the
// previous file as it was.
#include <gtest/gtest.h>

#include "Host/tavix-host/system/Crc32.h"
#include "Host/tavix-host/dome/SceneFile.h"
#include "tests/host/HostTestSupport.h"

namespace {

using hosttest::ReadBytes;
using hosttest::WriteBytes;

// Byte i is seed + 37 * i modulo 256. As 37 is odd, the 57 values don't repeat until byte 0 is
// overwritten, so moved or swapped bytes show up. Record(3) starts 1, 40, 77 and Record(90) starts
// 1, 127, 164.
std::vector<uint8_t> Record(uint8_t seed) {
  std::vector<uint8_t> record(57);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(seed + 37 * i);
  record[0] = 1;
  return record;
}

// Two domes share a type name but not a record, so a file that merged domes by name would be
// caught. The third has a space in its name and a record of nothing but 0xFF.
std::vector<SceneDome> ThreeDomes() {
  return {{"Tavix", Record(3)}, {"Tavix", Record(90)}, {"Ran Dome", std::vector<uint8_t>(57, 0xFF)}};
}

void ExpectSameDomes(const std::vector<SceneDome>& expected, const std::vector<SceneDome>& got) {
  // The size check protects got[i] below. A failed ASSERT leaves just this helper, and the calling
  // test carries on.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].typeName, expected[i].typeName) << "dome " << i;
    EXPECT_EQ(got[i].record, expected[i].record) << "dome " << i;
  }
}

// A dome left in the output by the caller, to see that a refused load empties it.
const std::vector<SceneDome> kStale = {{"stale", {1, 2, 3}}};

// The lowest byte goes first, whatever the byte order of the machine: 0x7FFFFFFF becomes FF FF FF
// 7F.
void AppendU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A file whose CRC fits whatever body it is given, to reach the checks behind the CRC.
std::string WithCrc(std::string body) {
  // The checksum is computed before the append changes the body, so it covers everything ahead of
  // itself, header included, but not its own four bytes.
  AppendU32(&body, Crc32(body.data(), body.size()));
  return body;
}

// The header takes 16 bytes: 8 of magic, 4 of version and 4 of dome count. The count is written as
// given, so a test can claim more domes than it stores.
std::string Header(uint32_t version, uint32_t count) {
  std::string out = "TAVIXSCN";
  AppendU32(&out, version);
  AppendU32(&out, count);
  return out;
}

TEST(SceneFile, Crc32IsTheIeeeChecksum) {
  // This is the usual check value of CRC-32 for the nine digits.
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32("", 0), 0u);
}

// The expected bytes are built by hand rather than read back, so a change made to writer and
// reader alike still fails here. The file is 16 + 4 + 5 + 4 + 3 + 4 = 36 bytes.
TEST(SceneFile, LayoutIsHeaderFramedRecordsAndCrc) {
  std::string bytes;
  ASSERT_TRUE(EncodeScene({{"Tavix", {1, 2, 3}}}, &bytes).ok());
  std::string expected = Header(1, 1);
  AppendU32(&expected, 5);
  expected += "Tavix";
  AppendU32(&expected, 3);
  expected += std::string("\x01\x02\x03", 3);
  EXPECT_EQ(bytes, WithCrc(expected));
}

TEST(SceneFile, SavedDomesLoadBackExactly) {
  hosttest::ScratchDir dir;
  const std::string path = dir.File("scene.tvx");
  // A scene without domes and a dome with a zero-length record are both valid. Each save reuses
  // the path, so a shorter scene has to replace the longer one completely.
  for (const std::vector<SceneDome>& domes :
       {ThreeDomes(), std::vector<SceneDome>{}, std::vector<SceneDome>{{"Tavix", {}}}}) {
    ASSERT_TRUE(SaveSceneFile(path, domes).ok());
    // Loading must replace the old contents, not append to them.
    std::vector<SceneDome> loaded = kStale;
    const HostStatus status = LoadSceneFile(path, &loaded);
    ASSERT_TRUE(status.ok()) << status.message();
    ExpectSameDomes(domes, loaded);
  }
  // No temporary file may remain after the saves.
  EXPECT_EQ(dir.Names(), std::set<std::string>{"scene.tvx"});
}

TEST(SceneFile, EveryCutOfAThreeDomeFileIsRefused) {
  hosttest::ScratchDir dir;
  const std::string whole = dir.File("whole.tvx"), cut = dir.File("cut.tvx");
  ASSERT_TRUE(SaveSceneFile(whole, ThreeDomes()).ok());
  const std::string bytes = ReadBytes(whole);
  // The terms are the header, two length fields per dome, the three names, the three records and
  // the CRC, 233 bytes in all. A change of format has to be carried over here.
  ASSERT_EQ(bytes.size(), 16u + 3 * 8 + 5 + 5 + 8 + 3 * 57 + 4);
  // Lengths run from 0 to 232, so the complete file, which would load, is left out.
  for (size_t length = 0; length < bytes.size(); ++length) {
    WriteBytes(cut, bytes.substr(0, length));
    std::vector<SceneDome> loaded = kStale;
    const HostStatus status = LoadSceneFile(cut, &loaded);
    ASSERT_FALSE(status.ok()) << "cut at " << length;
    EXPECT_TRUE(loaded.empty()) << "cut at " << length;
    EXPECT_NE(status.message().find("'" + cut + "'"), std::string::npos) << status.message();
    // Cut inside the header or a dome, the file is called truncated; cut inside the CRC, the
    // leftover dome bytes no longer add up or the checksum fails.
    EXPECT_TRUE(status.message().find("truncated") != std::string::npos ||
                status.message().find("unexpected bytes") != std::string::npos ||
                status.message().find("checksum") != std::string::npos)
        << "cut at " << length << ": " << status.message();
  }
}

TEST(SceneFile, EveryFlippedByteOfAThreeDomeFileIsRefused) {
  hosttest::ScratchDir dir;
  const std::string whole = dir.File("whole.tvx"), damaged = dir.File("damaged.tvx");
  ASSERT_TRUE(SaveSceneFile(whole, ThreeDomes()).ok());
  const std::string bytes = ReadBytes(whole);
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string copy = bytes;
    // XOR with 0xFF inverts all eight bits, so the byte differs whatever it held.
    copy[at] = static_cast<char>(copy[at] ^ 0xFF);
    WriteBytes(damaged, copy);
    std::vector<SceneDome> loaded = kStale;
    const HostStatus status = LoadSceneFile(damaged, &loaded);
    ASSERT_FALSE(status.ok()) << "byte " << at;
    EXPECT_TRUE(loaded.empty()) << "byte " << at;
    // Just the start of the message is fixed, because the rest depends on which byte was hit: a
    // damaged magic is reported differently from a bad checksum.
    EXPECT_EQ(status.message().rfind("cannot load scene '" + damaged + "': ", 0), 0u) << status.message();
  }
}

// A CRC-32 detects any single-bit error. The 233 * 8 = 1864 copies are decoded in memory, and
// "s.tvx" is merely the name for messages, not a file on disk.
TEST(SceneFile, EveryFlippedBitIsRefused) {
  std::string bytes;
  ASSERT_TRUE(EncodeScene(ThreeDomes(), &bytes).ok());
  for (size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string copy = bytes;
      copy[at] = static_cast<char>(copy[at] ^ (1 << bit));
      std::vector<SceneDome> loaded = kStale;
      EXPECT_FALSE(DecodeScene(copy, "s.tvx", &loaded).ok()) << "byte " << at << " bit " << bit;
      EXPECT_TRUE(loaded.empty()) << "byte " << at << " bit " << bit;
    }
  }
}

TEST(SceneFile, EachFaultIsNamed) {
  std::string good;
  ASSERT_TRUE(EncodeScene(ThreeDomes(), &good).ok());
  // A complete one-dome body. The case with one dome too many cuts off its 16-byte header with
  // substr and puts one in front that claims two.
  std::string dome = Header(1, 1);
  AppendU32(&dome, 5);
  dome += "Tavix";
  AppendU32(&dome, 1);
  dome += "x";
  std::string emptyName = Header(1, 1);
  AppendU32(&emptyName, 0);
  AppendU32(&emptyName, 0);
  std::string hugeRecord = Header(1, 1);
  AppendU32(&hugeRecord, 1);
  hugeRecord += "T";
  // No record bytes follow this length. The expected message is about range, not truncation, so
  // the limit has to be tested before the length is compared with the bytes left.
  AppendU32(&hugeRecord, 0x7FFFFFFF);
  // Most bodies get a fitting CRC, since otherwise the checksum could be blamed instead of the
  // fault under test. The last case flips one bit of the stored CRC and leaves the domes intact.
  const struct {
    const char* why;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty file", "", "the file is truncated (0 bytes)"},
      {"another file type", "PK\x03\x04 and more bytes than a header", "not a Tavix scene file"},
      {"a later version", WithCrc(Header(2, 0)), "format version 2 is not supported (this host reads version 1)"},
      {"one more dome than stored", WithCrc(Header(1, 2) + dome.substr(16)), "dome 2 of 2: the file is truncated or damaged"},
      {"a byte after the last dome", WithCrc(dome + "!"), "1 unexpected bytes after the last dome"},
      {"an empty type name", WithCrc(emptyName), "dome 1 of 1: type name length 0 is out of range"},
      {"a record longer than any", WithCrc(hugeRecord), "dome 1 of 1: record length 2147483647 is out of range"},
      {"a wrong checksum", good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 1),
       "the checksum does not match: the file is damaged"},
  };
  for (const auto& c : cases) {
    std::vector<SceneDome> loaded = kStale;
    const HostStatus status = DecodeScene(c.bytes, "my.tvx", &loaded);
    ASSERT_FALSE(status.ok()) << c.why;
    // The whole message is compared, so rewording one in the reader means changing it here.
    EXPECT_EQ(status.message(), std::string("cannot load scene 'my.tvx': ") + c.message) << c.why;
    EXPECT_TRUE(loaded.empty()) << c.why;
  }
}

TEST(SceneFile, AMissingFileIsNamed) {
  hosttest::ScratchDir dir;
  std::vector<SceneDome> loaded = kStale;
  const HostStatus status = LoadSceneFile(dir.File("none.tvx"), &loaded);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("'" + dir.File("none.tvx") + "'"), std::string::npos) << status.message();
  EXPECT_TRUE(loaded.empty());
}

// The writer keeps the reader's limits: names of 1 to 255 characters and records of at most
// 1048576 bytes. The overlong cases are one past each limit.
TEST(SceneFile, DomesTheReaderWouldRefuseAreNotSaved) {
  hosttest::ScratchDir dir;
  const std::string path = dir.File("scene.tvx");
  ASSERT_TRUE(SaveSceneFile(path, ThreeDomes()).ok());
  const std::string before = ReadBytes(path);
  const struct {
    const char* why;
    SceneDome dome;
    const char* message;
  } cases[] = {
      {"empty type name", {"", Record(1)}, "dome 2: its type name must have 1 to 255 characters"},
      {"overlong type name", {std::string(256, 'T'), Record(1)}, "dome 2: its type name must have 1 to 255"},
      {"overlong record", {"Tavix", std::vector<uint8_t>(kSceneMaxRecord + 1)}, "dome 2: its record of 1048577"},
  };
  for (const auto& c : cases) {
    // The bad dome comes second, after a good one, so the save has to check the whole list before
    // it touches the existing file.
    const HostStatus status = SaveSceneFile(path, {ThreeDomes()[0], c.dome});
    ASSERT_FALSE(status.ok()) << c.why;
    EXPECT_NE(status.message().find(c.message), std::string::npos) << status.message();
    EXPECT_EQ(ReadBytes(path), before) << c.why;
  }
}

TEST(SceneFile, ASaveThatFailsPartWayLeavesThePreviousFileIntact) {
  using Step = hosttest::FailingFileOps::Step;
  std::string newBytes;
  ASSERT_TRUE(EncodeScene({{"Tavix", Record(7)}}, &newBytes).ok());
  std::vector<hosttest::FailingFileOps> failures;
  // A disk that fills after every possible number of bytes, and each later step failing.
  for (size_t budget = 0; budget < newBytes.size(); ++budget) failures.emplace_back(Step::Write, budget);
  failures.emplace_back(Step::Sync);
  failures.emplace_back(Step::Close);
  failures.emplace_back(Step::Replace);
  for (size_t i = 0; i < failures.size(); ++i) {
    hosttest::ScratchDir dir;
    const std::string path = dir.File("scene.tvx");
    ASSERT_TRUE(SaveSceneFile(path, ThreeDomes()).ok());
    const std::string before = ReadBytes(path);
    // Each failure object serves a single save, and a fresh directory with a good file is set up
    // for each one.
    const HostStatus status = SaveSceneFile(path, {{"Tavix", Record(7)}}, failures[i]);
    ASSERT_FALSE(status.ok()) << "failure " << i;
    EXPECT_NE(status.message().find("cannot write '" + path + "'"), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("the previous file, if any, is unchanged"), std::string::npos);
    EXPECT_EQ(ReadBytes(path), before) << "failure " << i;
    // The partly written temporary file must be gone as well, whichever step failed.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"scene.tvx"}) << "failure " << i;
    std::vector<SceneDome> loaded;
    ASSERT_TRUE(LoadSceneFile(path, &loaded).ok());
    ExpectSameDomes(ThreeDomes(), loaded);
  }
}

TEST(SceneFile, AFailedFirstSaveCreatesNoFile) {
  hosttest::ScratchDir dir;
  // Ten bytes are not even enough for the 16-byte header. With no earlier file to keep, the
  // directory has to end up empty.
  hosttest::FailingFileOps fullDisk(hosttest::FailingFileOps::Step::Write, 10);
  EXPECT_FALSE(SaveSceneFile(dir.File("new.tvx"), ThreeDomes(), fullDisk).ok());
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
