#pragma once
// PNG files of screen pictures, written without an image library: 8-bit RGB, no filtering, the image
// data in stored (uncompressed) deflate blocks. Larger than a compressed PNG, read by every decoder.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/tavix-host/system/HostStatus.h"

// The file's bytes for width x height pixels given as rows from the top, three bytes (red, green,
// blue) a pixel. Empty when the sizes are not positive or rgb does not hold exactly that many bytes.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

// Encodes the picture and writes it atomically to path (the previous file survives a failure).
HostStatus WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
