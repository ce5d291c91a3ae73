/*
 * Each writer builds a complete file as bytes in a vector, lowest byte first, and hands it to Save
 * for a single write. Callers give pixels top row first, while both writers walk the rows from the
 * bottom up, as a positive height in the header demands. RowBytes sets the padded row length on
 * which the size fields and the pixel loops must agree.
 */
#include "tools/resart/DibFiles.h"

#include <fstream>

namespace {

// Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// BITMAPINFOHEADER, 40 bytes.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageSize,
                   uint32_t coloursUsed) {
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);  // planes
  Put16(out, uint32_t(bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 0);  // no resolution given
  Put32(out, 0);
  Put32(out, coloursUsed);
  Put32(out, 0);  // every colour counts
}

// The file stores blue first, with a zero fourth byte.
void PutPalette(std::vector<uint8_t>& out, const std::vector<Rgb>& palette) {
  for (const Rgb& c : palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
}

// Rounds a row up to whole 32-bit words: 21 pixels at 4 bits are 84 bits, so 3 words or 12 bytes.
int RowBytes(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// A failed open leaves the stream in its failed state, so the write does nothing and the result is
// false.
bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

}  // namespace

bool WriteBmp8(const std::string& path, int size, const std::vector<Rgb>& palette, const std::vector<uint8_t>& indices) {
  const int row = RowBytes(size, 8);
  const uint32_t imageSize = uint32_t(row * size);
  // Pixels start after the 14-byte file header, the info header and 4 bytes per colour: 1078 for
  // 256 colours.
  const uint32_t offBits = 14 + 40 + uint32_t(palette.size()) * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offBits + imageSize);
  Put32(out, 0);
  Put32(out, offBits);
  PutInfoHeader(out, size, size, 8, imageSize, uint32_t(palette.size()));
  PutPalette(out, palette);
  for (int y = size - 1; y >= 0; --y) {
    // Runs over the padded row, filling the bytes past the last pixel with 0.
    for (int x = 0; x < row; ++x) out.push_back(x < size ? indices[std::size_t(y) * size + x] : 0);
  }
  return Save(path, out);
}

// The palette must hold exactly 16 entries, since the header's colour count of 0 means the full 16
// for 4 bits.
bool WriteIcon4(const std::string& path, int size, const std::vector<Rgb>& palette, const std::vector<uint8_t>& indices,
                const std::vector<bool>& transparent) {
  const int xorRow = RowBytes(size, 4), andRow = RowBytes(size, 1);
  const uint32_t imageSize = uint32_t((xorRow + andRow) * size);
  std::vector<uint8_t> image;
  // The height counts the XOR image and the AND mask together.
  PutInfoHeader(image, size, 2 * size, 4, imageSize, 0);
  PutPalette(image, palette);
  for (int y = size - 1; y >= 0; --y) {
    // One byte holds two pixels, the left one in the high half.
    for (int x = 0; x < xorRow * 2; x += 2) {
      const auto at = [&](int i) { return i < size ? indices[std::size_t(y) * size + i] & 0x0F : 0; };
      image.push_back(uint8_t(at(x) << 4 | at(x + 1)));
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < andRow * 8; x += 8) {
      uint8_t bits = 0;
      for (int i = 0; i < 8; ++i) {
        // The leftmost of eight pixels takes the top bit; padding bits stay 0.
        if (x + i < size && transparent[std::size_t(y) * size + x + i]) bits |= uint8_t(0x80 >> i);
      }
      image.push_back(bits);
    }
  }

  // The directory states the image's byte count, so it is written after the image is built.
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out.push_back(uint8_t(size));
  out.push_back(uint8_t(size));
  out.push_back(16);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, uint32_t(image.size()));
  Put32(out, 6 + 16);  // the image follows the directory
  out.insert(out.end(), image.begin(), image.end());
  return Save(path, out);
}
