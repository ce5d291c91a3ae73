// What the shaping library's files share, and the host's writers and messages with them: one way to
// write a number as text, and the strut class of an edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace shapekit {

struct CutList;

// How FormatNumber writes a number. Mesh coordinates are not written with it: the mesh writers
// stream those as the shortest round trip of each double (ShortestDouble).
enum class NumberText {
  Shortest,     // the fewest significant digits (1 to 17) that read back as the same double, as
                // %g writes them: 0.1, 2.5, 1e+06
  WholeInFull,  // as Shortest, but a whole number below 10^18 in full, without fraction or exponent:
                // 1310720 (the option table's ranges and the module's limits)
  Digits9,      // %.9g: a length or an angle a person reads, or a renderer that needs no more
  Digits17,     // %.17g: a value another program reads back to the bit
};
std::string FormatNumber(double v, NumberText style = NumberText::Shortest);

// The class of the strut from point a to point b (either order): found among the struts of its lower
// point (list.struts is sorted by its end points, so each point's are consecutive), after one pass
// over the struts. The strut must be there.
class StrutFinder {
 public:
  StrutFinder(const CutList& list, std::size_t points);
  int32_t ClassOf(int32_t a, int32_t b) const;

 private:
  const CutList& list_;
  std::vector<std::size_t> first_;  // per point and one more: the first strut whose a is that point or above
};

// Strut labels one after another, as a hub's sockets are named. While a dome has at most 26 strut
// classes every label is one letter and they run together ("ABBABB"); past that a label may be two
// letters, so they are joined by '-' ("A-B-AM-A-AM-B") and read back unambiguously.
std::string JoinLabels(const std::vector<std::string>& labels, size_t strutClassCount);

}  // namespace shapekit
