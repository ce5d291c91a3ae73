// Small helpers that several parts of the shaping library share.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shapekit {

// Strut labels one after another, as a hub's sockets or a face's edges are named. While a dome has
// at most 26 strut classes every label is one letter and they run together ("ABBABB"); past that a
// label may be two letters, so they are joined by '-' ("A-B-AM-A-AM-B") and read back unambiguously.
std::string JoinLabels(const std::vector<std::string>& labels, size_t strutClassCount);

}  // namespace shapekit
