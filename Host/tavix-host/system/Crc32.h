#pragma once
// The CRC-32 of the scene file and of PNG chunks: IEEE 802.3, reflected, as zlib computes it.
#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* data, size_t size);
