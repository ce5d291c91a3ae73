// The module's resources as the compiler left them: dialog 102 and its combo-box items, the bitmaps,
// the icon and the version resource, each field against the numbers the dialog and host rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include "ClassLib/Win32Api.h"
#else
#include <fstream>
#include <iterator>

#include "ClassLib/headless/ResFile.h"
#endif

namespace {

// Resource types.
constexpr uint16_t kBitmapType = 2, kIconType = 3, kDialogType = 5, kGroupIconType = 14, kVersionType = 16,
                   kDialogInitType = 240;

// Styles as the dialog template stores them.
constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kBorder = 0x00800000, kVScroll = 0x00200000,
                   kGroup = 0x00020000, kTabStop = 0x00010000;
// DS_SETFONT is what puts a point size, weight, italic flag, character set and typeface after the
// title, so both dialog template tests below depend on this bit when they step over the header.
constexpr uint32_t kDsSetFont = 0x40, kDsControl = 0x0400;
constexpr uint32_t kBsGroupBox = 0x7, kEsAutoHScroll = 0x80, kCbsDropDown = 0x2, kSsBitmap = 0xE;
constexpr uint32_t kExTransparent = 0x20;

// Predefined control classes, stored as ordinals.
constexpr uint16_t kButtonClass = 0x80, kEditClass = 0x81, kStaticClass = 0x82, kComboBoxClass = 0x85;

// A view that owns nothing: the bytes belong to the mapped module or to the static file contents.
// Null data is how a lookup reports a missing resource, so callers test it before reading.
struct Bytes {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
};

#ifdef _WIN32
Bytes FindResourceBytes(uint16_t type, uint16_t id) {
  // Loaded once, as data, so none of the module's code runs. The handle is not released, which
  // keeps the returned pointers valid until the process ends; a failed load is remembered too and
  // makes each lookup come back empty.
  static const HMODULE module = LoadLibraryExA(TAVIX_RES_MODULE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return {};
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  return {static_cast<const uint8_t*>(LockResource(loaded)), std::size_t(SizeofResource(module, found))};
}

bool ResourcesAvailable() { return FindResourceBytes(kDialogType, 102).data != nullptr; }
#else
struct ResFileContents {
  std::vector<uint8_t> bytes;
  std::vector<ResEntry> entries;
  bool ok = false;
};

// Reads and parses the file on the first call and keeps the bytes and the entry list together for
// the whole process, so views handed out by the lookup below stay valid across tests.
const ResFileContents& Contents() {
  static const ResFileContents contents = [] {
    ResFileContents c;
    std::ifstream file(TAVIX_RES_FILE, std::ios::binary);
    c.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The buffer iterators bypass the stream's own state, so a complete read leaves it good. A
    // file that could not be opened has its fail bit set without end-of-file, and both terms are
    // false.
    c.ok = file.good() || file.eof();
    c.ok = c.ok && !c.bytes.empty() && ReadResFile(c.bytes.data(), c.bytes.size(), &c.entries);
    return c;
  }();
  return contents;
}

Bytes FindResourceBytes(uint16_t type, uint16_t id) {
  const ResEntry* e = FindResEntry(Contents().entries, type, id);
  return e ? Bytes{e->data, e->size} : Bytes{};
}

bool ResourcesAvailable() { return Contents().ok; }
#endif

// Little-endian reading within one resource; reading past its end clears `ok` and yields zeros.
struct Reader {
  Bytes bytes;
  std::size_t pos = 0;
  bool ok = true;

  // Puts the lowest byte first: 0x34, 0x12 read with width 2 gives 0x1234. A read that does not
  // fit moves to the end, so later reads fail as well and a loop waiting for a zero still stops.
  uint32_t Read(int width) {
    if (pos + std::size_t(width) > bytes.size) {
      ok = false;
      pos = bytes.size;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= uint32_t(bytes.data[pos + std::size_t(i)]) << (8 * i);
    pos += std::size_t(width);
    return v;
  }
  uint8_t U8() { return uint8_t(Read(1)); }
  uint16_t U16() { return uint16_t(Read(2)); }
  uint32_t U32() { return Read(4); }
  int16_t S16() { return int16_t(U16()); }
  // Rounds up relative to the start of the resource, 26 to 28 for example, and leaves 28 alone. It
  // may step up to three bytes past the end; the next read catches that.
  void Align4() { pos = (pos + 3) & ~std::size_t(3); }

  std::string Text16() {  // zero-terminated UTF-16, ASCII expected
    std::string s;
    // A character outside ASCII becomes '?', so a comparison with the expected text fails visibly.
    // The check of ok ends the loop on a string that has no terminator.
    for (uint16_t c = U16(); ok && c != 0; c = U16()) s.push_back(c < 0x80 ? char(c) : '?');
    return s;
  }
};

// A field of a dialog template that is either a number (0xFFFF, n) or a zero-terminated string.
struct NameOrOrdinal {
  bool isOrdinal = false;
  uint16_t ordinal = 0;
  std::string text;
};

NameOrOrdinal ReadNameOrOrdinal(Reader& r) {
  NameOrOrdinal n;
  const std::size_t start = r.pos;
  if (r.U16() == 0xFFFF) {
    n.isOrdinal = true;
    n.ordinal = r.U16();
    return n;
  }
  // The word just read was the first character, or the terminator of an empty string, so the
  // cursor goes back before the text is read.
  r.pos = start;
  n.text = r.Text16();
  return n;
}

// Reports a missing resource without ending the test, since a fatal assertion cannot be used in a
// function that returns a value. The callers decide whether to stop or go on with the next
// resource.
Bytes RequireResource(uint16_t type, uint16_t id) {
  const Bytes b = FindResourceBytes(type, id);
  EXPECT_NE(b.data, nullptr) << "resource type " << type << " number " << id << " is missing";
  return b;
}

TEST(ModuleResources, AreReadable) { ASSERT_TRUE(ResourcesAvailable()); }

// The reads follow the template's layout field by field, and each one moves the cursor, so a line
// may not be dropped or reordered even where its value is of no interest.
TEST(DialogTemplate, HeaderIsAChildDialogWithTheSmallFont) {
  Reader r{RequireResource(kDialogType, 102)};
  ASSERT_NE(r.bytes.data, nullptr);
  EXPECT_EQ(r.U16(), 1u) << "dlgVer of an extended template";
  EXPECT_EQ(r.U16(), 0xFFFFu) << "signature of an extended template";
  EXPECT_EQ(r.U32(), 0u) << "help id";
  EXPECT_EQ(r.U32(), 0u) << "extended style";
  // Exactly these bits: no WS_VISIBLE, no caption, no border.
  EXPECT_EQ(r.U32(), kChild | kDsControl | kDsSetFont);
  EXPECT_EQ(r.U16(), 16u) << "controls";
  EXPECT_EQ(r.S16(), 0);
  EXPECT_EQ(r.S16(), 0);
  EXPECT_EQ(r.S16(), 110);
  EXPECT_EQ(r.S16(), 148);
  // The two initialisers run from left to right, which is the order of the fields in the template:
  // menu first, then window class. An empty string is a single zero word.
  const NameOrOrdinal menu = ReadNameOrOrdinal(r), windowClass = ReadNameOrOrdinal(r);
  EXPECT_TRUE(!menu.isOrdinal && menu.text.empty()) << "no menu";
  EXPECT_TRUE(!windowClass.isOrdinal && windowClass.text.empty()) << "the standard dialog class";
  EXPECT_EQ(r.Text16(), "") << "no title";
  EXPECT_EQ(r.U16(), 8u) << "point size";
  r.U16();  // weight
  EXPECT_EQ(r.U8(), 0u) << "italic";
  r.U8();  // character set
  EXPECT_EQ(r.Text16(), "MS Sans Serif");
  // One check at the end is enough, because nothing sets ok again once a read has run past the
  // end.
  EXPECT_TRUE(r.ok);
}

// One row of the control table. A null text marks a picture, whose title field holds a bitmap
// number instead of a string; imageNumber is looked at for those rows alone. Positions and sizes
// are in dialog units.
struct ExpectedControl {
  int32_t id;
  uint16_t classOrdinal;
  const char* text;      // for controls with a caption
  uint16_t imageNumber;  // for pictures: the bitmap named by ordinal
  int16_t x, y, cx, cy;
  uint32_t style;
  uint32_t exStyle;
};

constexpr uint32_t kGroupBoxStyle = kChild | kVisible | kBsGroupBox;
constexpr uint32_t kEditStyle = kChild | kVisible | kBorder | kTabStop | kEsAutoHScroll;  // ES_LEFT is 0
// Without sorting, the items keep the order in which the init data adds them, so item 2 is the
// Icosahedron. Sorted, Cube would move to the front and each index would mean another solid.
constexpr uint32_t kComboStyle = kChild | kVisible | kCbsDropDown | kVScroll | kTabStop;  // no CBS_SORT
constexpr uint32_t kPictureStyle = kChild | kVisible | kSsBitmap;
constexpr uint32_t kLabelStyle = kChild | kVisible | kGroup;  // SS_LEFT is 0

// Rows stand in template order, which is also the tab order, and there must be as many as the 16
// the header announces. The combo box's height of 58 includes its dropped-down list.
const ExpectedControl kControls[] = {
    {-1, kButtonClass, "Geodesic", 0, 0, 1, 103, 48, kGroupBoxStyle, 0},
    {1009, kEditClass, "", 0, 70, 61, 30, 13, kEditStyle, 0},
    {1045, kStaticClass, nullptr, 130, 7, 11, 21, 20, kPictureStyle, kExTransparent},
    {1044, kComboBoxClass, "", 0, 7, 33, 67, 58, kComboStyle, 0},
    {-1, kButtonClass, "Ran Dome", 0, 0, 46, 103, 32, kGroupBoxStyle, 0},
    {1046, kStaticClass, nullptr, 158, 7, 55, 21, 20, kPictureStyle, kExTransparent},
    {-1, kStaticClass, "Points", 0, 77, 52, 26, 8, kLabelStyle, 0},
    {1010, kEditClass, "", 0, 75, 33, 24, 13, kEditStyle, 0},
    {-1, kStaticClass, "Division", 0, 74, 24, 26, 8, kLabelStyle, 0},
    {-1, kStaticClass, "Platonic", 0, 32, 24, 26, 8, kLabelStyle, 0},
    {1011, kEditClass, "", 0, 7, 82, 30, 13, kEditStyle, 0},
    {1012, kEditClass, "", 0, 38, 82, 30, 13, kEditStyle, 0},
    {1013, kEditClass, "", 0, 70, 82, 30, 13, kEditStyle, 0},
    {-1, kStaticClass, "Scale", 0, 84, 7, 19, 8, kLabelStyle, 0},
    {1014, kEditClass, "", 0, 38, 61, 30, 13, kEditStyle, 0},
    {-1, kStaticClass, "Rand", 0, 45, 52, 18, 8, kLabelStyle, 0},
};

TEST(DialogTemplate, ControlsInTemplateOrder) {
  Reader r{RequireResource(kDialogType, 102)};
  ASSERT_NE(r.bytes.data, nullptr);
  // Skip the header: fixed part, menu, class, title, font.
  r.pos = 26;
  // The 26 bytes passed over are version and signature (2 + 2), help id, extended style and style
  // (4 each), the control count (2) and four 16-bit coordinates (8). From here on the fields vary
  // in length.
  ReadNameOrOrdinal(r);
  ReadNameOrOrdinal(r);
  r.Text16();
  // Point size and weight take two bytes each, italic and character set one each; the typeface
  // name follows.
  r.pos += 6;
  r.Text16();
  for (const ExpectedControl& want : kControls) {
    SCOPED_TRACE("control " + std::to_string(&want - kControls) + ", number " + std::to_string(want.id));
    // Each control starts on a 32-bit boundary, while the strings before it can end on any even
    // offset. Without this step the fields of the next control would be read two bytes early.
    r.Align4();
    EXPECT_EQ(r.U32(), 0u) << "help id";
    EXPECT_EQ(r.U32(), want.exStyle) << "extended style";
    EXPECT_EQ(r.U32(), want.style) << "style";
    EXPECT_EQ(r.S16(), want.x);
    EXPECT_EQ(r.S16(), want.y);
    EXPECT_EQ(r.S16(), want.cx);
    EXPECT_EQ(r.S16(), want.cy);
    // Extended templates store the number in 32 bits, so a label without a number of its own reads
    // as 0xFFFFFFFF and becomes -1 here.
    EXPECT_EQ(int32_t(r.U32()), want.id);
    const NameOrOrdinal cls = ReadNameOrOrdinal(r);
    EXPECT_TRUE(cls.isOrdinal) << "class given by name: " << cls.text;
    EXPECT_EQ(cls.ordinal, want.classOrdinal);
    const NameOrOrdinal text = ReadNameOrOrdinal(r);
    if (want.text != nullptr) {
      EXPECT_FALSE(text.isOrdinal);
      EXPECT_EQ(text.text, want.text);
    } else {
      EXPECT_TRUE(text.isOrdinal) << "a picture names its bitmap by number";
      EXPECT_EQ(text.ordinal, want.imageNumber);
    }
    // A count other than zero would mean extra bytes before the next control, which this loop does
    // not step over.
    EXPECT_EQ(r.U16(), 0u) << "creation data";
    ASSERT_TRUE(r.ok) << "template ends early";
  }
  // The last successful read left the cursor within the resource, so the subtraction cannot wrap.
  // Up to three bytes of padding are accepted.
  EXPECT_LE(r.bytes.size - r.pos, 3u) << "bytes after the last control";
}

// Builds the whole expected block and compares it in one go, so order, lengths and total size
// count as well: six records and the closing zero word make 116 bytes.
TEST(DialogInit, ComboItemsByteByByte) {
  const Bytes b = RequireResource(kDialogInitType, 102);
  ASSERT_NE(b.data, nullptr);
  std::vector<uint8_t> want;
  // Appends the low byte first, as the resource stores it: 1044 is 0x0414 and goes in as 0x14,
  // 0x04.
  auto put = [&want](uint32_t v, int width) {
    for (int i = 0; i < width; ++i) want.push_back(uint8_t(v >> (8 * i)));
  };
  for (const char* item : {"Tetrahedron", "Octahedron", "Icosahedron", "Dodecahedron", "Cube", "Octahexacube"}) {
    put(1044, 2);    // control
    put(0x0403, 2);  // CB_ADDSTRING in its 16-bit numbering
    // The length counts the terminating zero. Cube gives 5, so its record is 2 + 2 + 4 + 5 = 13
    // bytes and the next one starts directly after it, aligned or not.
    const std::size_t length = std::strlen(item) + 1;
    put(uint32_t(length), 4);
    want.insert(want.end(), item, item + length);  // the text and its zero, no padding
  }
  put(0, 2);  // end of the list
  EXPECT_EQ(std::vector<uint8_t>(b.data, b.data + b.size), want);
}

// Hue in degrees from the spread between the largest and smallest channel. A common factor
// cancels, so channel sums serve as well as averages. Orange 255, 128, 0 gives 60 * 128 / 255,
// about 30; a grey has no hue and returns 0 before the division.
double Hue(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  if (mx == mn) return 0;
  double h = mx == r ? (g - b) / (mx - mn) : mx == g ? 2 + (b - r) / (mx - mn) : 4 + (r - g) / (mx - mn);
  h *= 60;
  return h < 0 ? h + 360 : h;
}

struct ExpectedBitmap {
  uint16_t number;
  uint32_t paletteEntries;
  double hue;  // of the average colour of the picture's non-ground pixels, in degrees
  const char* picture;
};

const ExpectedBitmap kBitmaps[] = {
    {130, 21, 35, "orange geodesic dome with yellow struts"},
    {153, 256, 0, "red tetrahedron"},
    {154, 256, 55, "yellow octahedron"},
    {155, 256, 228, "blue icosahedron"},
    {161, 256, 130, "green dodecahedron"},
    {164, 256, 280, "purple cube"},
    {165, 256, 28, "orange octahexacube"},
    {158, 256, 32, "orange irregular polyhedron with yellow edges"},
};

TEST(Bitmaps, SizeDepthPaletteAndPicture) {
  for (const ExpectedBitmap& want : kBitmaps) {
    SCOPED_TRACE(std::to_string(want.number) + ", " + want.picture);
    Reader r{RequireResource(kBitmapType, want.number)};
    // The lookup has already reported the missing bitmap; the others are still checked.
    if (r.bytes.data == nullptr) continue;
    EXPECT_EQ(r.U32(), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(int32_t(r.U32()), 32) << "width";
    EXPECT_EQ(int32_t(r.U32()), 32) << "height, bottom-up";
    EXPECT_EQ(r.U16(), 1u) << "planes";
    EXPECT_EQ(r.U16(), 8u) << "bits per pixel";
    EXPECT_EQ(r.U32(), 0u) << "uncompressed";
    r.U32();  // image size, may be 0 for uncompressed
    r.U32();
    r.U32();
    const uint32_t used = r.U32();
    // A stored count of 0 stands for the full palette of an 8-bit bitmap, 256 entries.
    EXPECT_EQ(used == 0 ? 256u : used, want.paletteEntries) << "palette entries";
    r.U32();
    const std::size_t paletteAt = r.pos, pixelsAt = paletteAt + 4 * std::size_t(want.paletteEntries);
    // With 21 palette entries the pixels start at 40 + 84 = 124 and the size is 1148; with 256
    // they start at 1064 and the size is 2088. This has to be fatal, because the pixel loops below
    // index the data without further bounds checks.
    ASSERT_EQ(r.bytes.size, pixelsAt + 32 * 32) << "header, palette and 32 rows of 32 bytes";

    // Palette entries are stored as blue, green, red and a reserved byte, hence 2 - channel.
    auto colour = [&r, paletteAt](uint8_t index, int channel) {  // channel 0 red, 1 green, 2 blue
      return double(r.bytes.data[paletteAt + 4 * std::size_t(index) + std::size_t(2 - channel)]);
    };
    auto isGround = [&](uint8_t index) {
      return std::fabs(colour(index, 0) - 224) <= 4 && std::fabs(colour(index, 1) - 223) <= 4 &&
             std::fabs(colour(index, 2) - 227) <= 4;
    };
    const uint8_t* pixels = r.bytes.data + pixelsAt;
    for (const std::size_t corner : {std::size_t(0), std::size_t(31), std::size_t(31 * 32), std::size_t(32 * 32 - 1)}) {
      // Checked before the palette lookup: in a bitmap with 21 entries, index 21 would take pixel
      // bytes for a colour.
      ASSERT_LT(pixels[corner], want.paletteEntries);
      EXPECT_TRUE(isGround(pixels[corner])) << "corner pixel " << corner << " is not the light grey ground";
    }
    double sum[3] = {0, 0, 0};
    int drawn = 0;
    for (std::size_t i = 0; i < 32 * 32; ++i) {
      ASSERT_LT(pixels[i], want.paletteEntries) << "pixel " << i << " outside the palette";
      if (isGround(pixels[i])) continue;
      ++drawn;
      for (int c = 0; c < 3; ++c) sum[c] += colour(pixels[i], c);
    }
    EXPECT_GT(drawn, 32 * 32 / 4) << "the picture covers a fair part of the bitmap";
    const double hue = Hue(sum[0], sum[1], sum[2]);
    // Hue is a circle, so the difference is wrapped to at most 180 degrees either way: 350 against
    // an expected 0 is off by 10, not by 350.
    const double off = std::fabs(std::remainder(hue - want.hue, 360.0));
    EXPECT_LT(off, 25.0) << "average hue " << hue;
  }
}

TEST(Icon, OneImageOf32By32In16ColoursWithAMask) {
  Reader group{RequireResource(kGroupIconType, 131)};
  ASSERT_NE(group.bytes.data, nullptr);
  EXPECT_EQ(group.U16(), 0u);
  EXPECT_EQ(group.U16(), 1u) << "an icon, not a cursor";
  ASSERT_EQ(group.U16(), 1u) << "one image";
  EXPECT_EQ(group.U8(), 32u) << "width";
  EXPECT_EQ(group.U8(), 32u) << "height";
  EXPECT_EQ(group.U8(), 16u) << "colours";
  group.U8();
  EXPECT_EQ(group.U16(), 1u) << "planes";
  EXPECT_EQ(group.U16(), 4u) << "bits per pixel";
  const uint32_t imageSize = group.U32();
  // The directory names its image by resource number, so the picture is a second lookup under the
  // icon type.
  const uint16_t imageNumber = group.U16();
  ASSERT_TRUE(group.ok);
  EXPECT_EQ(group.pos, group.bytes.size);

  Reader image{RequireResource(kIconType, imageNumber)};
  ASSERT_NE(image.bytes.data, nullptr);
  EXPECT_EQ(image.bytes.size, imageSize);
  EXPECT_EQ(image.U32(), 40u);
  EXPECT_EQ(int32_t(image.U32()), 32);
  // An icon's header gives twice the real height, since the 32 mask rows follow the 32 colour
  // rows.
  EXPECT_EQ(int32_t(image.U32()), 64) << "colour image and mask together";
  EXPECT_EQ(image.U16(), 1u);
  EXPECT_EQ(image.U16(), 4u);
  EXPECT_EQ(image.U32(), 0u) << "uncompressed";
  image.pos = 40;
  // The colours start at 104 after a 40-byte header and 16 palette entries, the mask at 104 + 512
  // = 616, and the whole is 744 bytes. Mask rows are 4 bytes and colour rows 16, so neither needs
  // padding.
  const std::size_t xorAt = 40 + 16 * 4, andAt = xorAt + 32 * 16;
  ASSERT_EQ(image.bytes.size, andAt + 32 * 4) << "header, 16 colours, 4-bit image, 1-bit mask";

  const uint8_t* data = image.bytes.data;
  auto paletteIs = [data](int index, uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t* q = data + 40 + 4 * index;
    return q[2] == r && q[1] == g && q[0] == b;
  };
  int transparent = 0, yellow = 0, red = 0;
  for (int row = 0; row < 32; ++row) {
    for (int x = 0; x < 32; ++x) {
      // The leftmost pixel is the highest bit: x = 9 is bit 6 of the row's second byte. In the
      // colour image two pixels share a byte, with the even x in the upper half.
      const bool clear = (data[andAt + std::size_t(row) * 4 + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
      const int index = (data[xorAt + std::size_t(row) * 16 + std::size_t(x / 2)] >> (x % 2 ? 0 : 4)) & 0xF;
      if (clear) {
        ++transparent;
        // Where the mask bit is set the colour is XORed onto the background, so anything but black
        // would tint it instead of letting it through.
        EXPECT_EQ(index, 0) << "a transparent pixel is black in the colour image";
      } else {
        yellow += paletteIs(index, 255, 255, 0);
        red += paletteIs(index, 255, 0, 0);
      }
    }
  }
  EXPECT_GT(transparent, 0) << "the mask leaves something transparent";
  EXPECT_LT(transparent, 32 * 32 * 3 / 4) << "the dome fills a good part of the icon";
  // Rows are stored from the bottom up, so the first mask byte belongs to the bottom row and its
  // top bit to the leftmost pixel.
  EXPECT_TRUE(data[andAt] & 0x80) << "the bottom-left corner is transparent";
  EXPECT_GT(yellow, red) << "a yellow dome";
  EXPECT_GT(red, 10) << "with red triangles";
}

// Walks a version-information block: length, value length, type, key, value, children.
void CollectVersionStrings(Reader& r, std::size_t end, const std::string& path,
                           std::map<std::string, std::string>* strings, Bytes* fixedInfo) {
  // Handles the sibling blocks between the cursor and end, and calls itself for the children of
  // each. Fewer than six bytes cannot hold a block header, so such a rest is taken as padding.
  while (r.ok && r.pos + 6 <= end) {
    const std::size_t start = r.pos;
    const uint16_t length = r.U16(), valueLength = r.U16(), type = r.U16();
    const std::string key = r.Text16();
    r.Align4();
    const std::size_t blockEnd = std::min(end, start + length);
    // A block shorter than its own header would put the cursor back at or near its start and the
    // loop could repeat forever. Clearing ok also ends the loops of the callers.
    if (length < 6 || !r.ok) {
      r.ok = false;
      return;
    }
    if (path == "/VS_VERSION_INFO/StringFileInfo/040904b0" && type == 1) {
      Reader value{Bytes{r.bytes.data + r.pos, std::size_t(valueLength) * 2}};
      (*strings)[key] = value.Text16();  // up to the first zero
      // The value length of a text block counts 16-bit characters, that of a binary block counts
      // bytes. The cursor moves over the full value even if the text stopped at an earlier zero.
      r.pos += std::size_t(valueLength) * 2;
    } else {
      if (key == "VS_VERSION_INFO") *fixedInfo = Bytes{r.bytes.data + r.pos, valueLength};
      r.pos += type == 1 ? std::size_t(valueLength) * 2 : valueLength;
    }
    r.Align4();
    CollectVersionStrings(r, blockEnd, path + "/" + key, strings, fixedInfo);
    // A block's length leaves out the padding after it, so the next sibling is found by rounding
    // up: a block from 0 to 50 is followed by one at 52.
    r.pos = (blockEnd + 3) & ~std::size_t(3);
  }
}

TEST(VersionResource, NumbersAndStrings) {
  Reader r{RequireResource(kVersionType, 1)};
  ASSERT_NE(r.bytes.data, nullptr);
  std::map<std::string, std::string> strings;
  Bytes fixed;
  CollectVersionStrings(r, r.bytes.size, "", &strings, &fixed);
  ASSERT_TRUE(r.ok);

  // The size stays 0 if the walk met no root block, so this also catches a resource without the
  // fixed part.
  ASSERT_EQ(fixed.size, 52u) << "VS_FIXEDFILEINFO";
  Reader f{fixed};
  EXPECT_EQ(f.U32(), 0xFEEF04BDu) << "signature";
  f.U32();
  EXPECT_EQ(f.U32(), 0x00000000u) << "file version 0.0";
  // Each version is two 32-bit halves of two 16-bit numbers. 0x00050000 is 5 and 0, which with the
  // zero half before it gives 0.0.5.0.
  EXPECT_EQ(f.U32(), 0x00050000u) << "file version .5.0";
  EXPECT_EQ(f.U32(), 0x00000000u) << "product version 0.0";
  EXPECT_EQ(f.U32(), 0x00050000u) << "product version .5.0";

  const std::map<std::string, std::string> fixedStrings = {
      {"FileVersion", "V.05"},       {"ProductVersion", ".05"},          {"InternalName", "Tavix"},
      {"OriginalFilename", "Tavix.DLL"}, {"FileDescription", "Tavix DLL"}, {"ProductName", "Tavix Plugin"},
  };
  for (const auto& [key, value] : fixedStrings) {
    // Looking up an absent key inserts an empty string, so a missing entry fails here, and
    // likewise in the loop below, without a separate check.
    EXPECT_EQ(strings[key], value) << key;
  }
  for (const char* key : {"CompanyName", "LegalCopyright", "Comments"}) {
    EXPECT_FALSE(strings[key].empty()) << key;
  }
}

}  // namespace
