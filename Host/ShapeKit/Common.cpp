#include "Host/ShapeKit/Common.h"

namespace shapekit {

std::string JoinLabels(const std::vector<std::string>& labels, size_t strutClassCount) {
  const bool joined = strutClassCount > 26;
  std::string out;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (joined && i > 0) out += '-';
    out += labels[i];
  }
  return out;
}

}  // namespace shapekit
