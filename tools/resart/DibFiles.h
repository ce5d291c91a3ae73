// Writing indexed pictures as the files the resource compiler takes: .bmp and .ico.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resart/FlatRenderer.h"

// A bottom-up 8-bit DIB with the whole palette stored (biClrUsed = its size). Pixels top row first.
bool WriteBmp8(const std::string& path, int size, const std::vector<Rgb>& palette, const std::vector<uint8_t>& indices);

// An icon file with one square 4-bit image: 16 colours, the XOR image and an AND mask in which a set
// bit marks a transparent pixel (its colour index should then be 0, black). Pixels top row first.
bool WriteIcon4(const std::string& path, int size, const std::vector<Rgb>& palette, const std::vector<uint8_t>& indices,
                const std::vector<bool>& transparent);
