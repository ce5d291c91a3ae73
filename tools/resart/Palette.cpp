/*
 * Reduces colours by median cut: distinct colours are counted, grouped in boxes that are split
 * until there are enough, and each box is averaged into one palette entry. The ground is kept out
 * of the counting and put in front as entry 0. Pixels are then matched to the nearest entry by
 * MapToPalette, which also serves callers with a fixed palette.
 */
#include "tools/resart/Palette.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct Weighted {
  Rgb colour;
  int count;
};

int Channel(const Rgb& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// Expects a box that is not empty; one colour alone gives 0.
int Range(const std::vector<Weighted>& box, int axis) {
  int lo = 255, hi = 0;
  for (const Weighted& w : box) {
    lo = std::min(lo, Channel(w.colour, axis));
    hi = std::max(hi, Channel(w.colour, axis));
  }
  return hi - lo;
}

// Weighted by pixel count: a channel of 10 on three pixels and 20 on one averages 12.5, stored as
// 13. An empty box would divide by zero.
Rgb Mean(const std::vector<Weighted>& box) {
  double r = 0, g = 0, b = 0, n = 0;
  for (const Weighted& w : box) {
    r += double(w.colour.r) * w.count;
    g += double(w.colour.g) * w.count;
    b += double(w.colour.b) * w.count;
    n += w.count;
  }
  return {uint8_t(std::lround(r / n)), uint8_t(std::lround(g / n)), uint8_t(std::lround(b / n))};
}

int Distance2(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

std::vector<uint8_t> MapToPalette(const std::vector<Rgb>& pixels, const std::vector<Rgb>& palette) {
  std::vector<uint8_t> indices;
  indices.reserve(pixels.size());
  for (const Rgb& p : pixels) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette.size(); ++i) {
      // Strictly less, so the lowest index wins a tie. Indices are stored as bytes, which limits
      // the palette to 256 entries.
      if (Distance2(p, palette[i]) < Distance2(p, palette[best])) best = i;
    }
    indices.push_back(uint8_t(best));
  }
  return indices;
}

IndexedPicture ReduceToPalette(const std::vector<Rgb>& pixels, Rgb ground, int paletteSize) {
  std::map<uint32_t, int> counts;  // ordered, so the result does not depend on hashing
  for (const Rgb& p : pixels) {
    if (!(p == ground)) ++counts[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
  }
  std::vector<Weighted> all;
  for (const auto& [key, count] : counts) {
    all.push_back({Rgb{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)}, count});
  }

  std::vector<std::vector<Weighted>> boxes;
  if (!all.empty()) boxes.push_back(all);
  // One place is held for the ground, so 256 entries allow 255 boxes.
  const std::size_t wanted = std::size_t(paletteSize - 1);
  while (boxes.size() < wanted) {
    // Split the box with the widest spread in any channel at the median of its pixels.
    std::size_t pick = boxes.size();
    int pickRange = 0, pickAxis = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      for (int axis = 0; axis < 3; ++axis) {
        const int r = Range(boxes[i], axis);
        if (r > pickRange) {
          pick = i;
          pickRange = r;
          pickAxis = axis;
        }
      }
    }
    // No box holds two colours any more, so each colour has its own exact entry.
    if (pick == boxes.size()) break;
    std::vector<Weighted>& box = boxes[pick];
    std::stable_sort(box.begin(), box.end(), [pickAxis](const Weighted& a, const Weighted& b) {
      return Channel(a.colour, pickAxis) < Channel(b.colour, pickAxis);
    });
    int total = 0;
    for (const Weighted& w : box) total += w.count;
    std::size_t cut = 0;
    // Counts of 1, 1 and 6 have half 4, so the cut falls after the second colour. Counts of 6, 1
    // and 1 stop at 0, and the clamp below moves the cut to 1 so that neither part is empty.
    for (int seen = 0; cut + 1 < box.size() && seen + box[cut].count <= total / 2; ++cut) seen += box[cut].count;
    cut = std::clamp<std::size_t>(cut, 1, box.size() - 1);
    std::vector<Weighted> upper(box.begin() + std::ptrdiff_t(cut), box.end());
    box.resize(cut);
    // Adding a box may move the others in memory, so the reference to the split box must not be
    // used after this.
    boxes.push_back(std::move(upper));
  }

  IndexedPicture out;
  out.palette.push_back(ground);
  for (const auto& box : boxes) out.palette.push_back(Mean(box));
  // Copied before the black padding is added, so no pixel is matched to an unused entry.
  std::vector<Rgb> search = out.palette;
  out.palette.resize(std::size_t(paletteSize), Rgb{0, 0, 0});
  out.indices = MapToPalette(pixels, search);
  return out;
}
