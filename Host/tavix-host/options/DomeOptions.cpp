#include "Host/tavix-host/options/DomeOptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Host/tavix-host/options/DomeLimits.h"
#include "Host/tavix-host/system/FileOps.h"

namespace {

// Offsets of the parameters in the module's stored record.
constexpr size_t kPointsAt = 1, kPlatonicAt = 9, kDivisionAt = 17, kScaleXAt = 25, kScaleYAt = 33,
                 kScaleZAt = 41, kRandAt = 49;
constexpr double kRandomDome = 99.0;

void PutDouble(DomeRecord* record, size_t at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (size_t i = 0; i < 8; ++i) (*record)[at + i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

const std::vector<std::string>& SolidOptionNames() {
  static const std::vector<std::string> names = {"tetrahedron",  "octahedron", "icosahedron",
                                                 "dodecahedron", "cube",       "octahexacube"};
  return names;
}

const OptionGroup& DomeOptionGroup() {
  static const OptionGroup group = {
      "dome options (only what you give changes the module's defaults)",
      {
          ChoiceOption("--solid", "NAME", SolidOptionNames(), "a geodesic dome on this base solid: {range}")
              .Exclusive("solid"),
          FlagOption("--random", "a random dome (points repelled on a sphere, covered by their hull)")
              .Exclusive("solid"),
          DoubleOption("--platonic", "V", -HUGE_VAL, HUGE_VAL,
                       "the raw base-solid value, stored as given and not checked: 0 to 5 a solid, 99 a random "
                       "dome, any other value the octahedron")
              .Exclusive("solid"),
          IntOption("--division", "D", 0, MaxDivisionOfAnySolid(),
                    "subdivision levels of a geodesic dome: a whole number from {range}. The module builds at "
                    "most " +
                        std::to_string(MaxMeshTriangles()) + " triangles, which is division " +
                        DivisionLimitsText() + " (the dialog allows 0 to 4)"),
          IntOption("--points", "N", 4, MaxRandomPoints(),
                    "points of a random dome: a whole number from {range}, the most the module builds (fewer than "
                    "4 make no closed hull; the dialog allows 4 to 99)"),
          DoubleOption("--rand", "R", 0, HUGE_VAL,
                       "shortens a random dome's relaxation: {range}, 0 the longest (the dialog allows 0 to 20)"),
          DoublesOption("--scale", "S|X,Y,Z", -HUGE_VAL, HUGE_VAL,
                        "scales the dome by S, or by X, Y and Z along the axes: {range}. An odd number of "
                        "negative factors mirrors the dome; the host then reverses each triangle's corners, so "
                        "that the files it writes still face outward")
              .Counts({1, 3})
              .NonZero(),
          PathOption("--record", "FILE",
                     "start from a stored 57-byte dome record (tavix-host record writes one) instead of the "
                     "module's defaults; its values are used as stored, not checked"),
      }};
  return group;
}

const OptionGroup& ModuleOptionGroup() {
  static const OptionGroup group = {
      "module", {PathOption("--module", "PATH", "the module to load (default: the one beside tavix-host)")}};
  return group;
}

const OptionGroup& ShapeOptionGroup() {
  static const OptionGroup group = {
      "shaping options (the host's, on the module's mesh; the module's dome is not changed)",
      {
          ChoiceOption("--up", "MODE", {"vertex", "keep"},
                       "vertex turns the dome so that its point with the fewest struts is on top (+z), so the "
                       "rings round it lie level; keep leaves it as the module made it: {range} (default keep, "
                       "vertex with --cut)"),
          DoubleOption("--cut", "F", 0, 1,
                       "keep the top F of the dome's height, whole triangles only, so every strut stays whole: "
                       "{range} (0.5 a hemisphere, 0.625 a 5/8 dome); turns the dome vertex-up unless --up keep "
                       "is given")
              .NonZero(),
          FlagOption("--closed",
                     "with --cut: clip the triangles at the cut plane instead and close the base with a flat "
                     "floor, a closed solid a slicer accepts"),
          DoubleOption("--radius", "R", 0, HUGE_VAL,
                       "the sphere's radius in your unit: {range} (default 1); scales the mesh and every length "
                       "reported")
              .NonZero(),
          IntOption("--frequency", "N", 1, MaxFrequencyOfAnySolid(),
                    "the frequency of the published tables (class I): each triangle of the module's dome at "
                    "division 0 broken into N x N by a flat grid, every point pushed out onto the sphere; a whole "
                    "number from {range}, at most " +
                        FrequencyLimitsText() + " (the host takes at most " + std::to_string(MaxMeshTriangles()) +
                        " triangles). Not with --division, --random or --platonic; without it the breakdown is "
                        "the module's own, frequency 2^division"),
      }};
  return group;
}

OptionRow UnitOption() {
  return ChoiceOption("--unit", "U", shapekit::UnitNames(),
                      "the unit of --radius and of every length given or printed: {range} (default mm); ft "
                      "prints feet, inches and sixteenths");
}

shapekit::Unit UnitFrom(const ParsedArgs& parsed) {
  const OptionValue* unit = parsed.Find("--unit");
  return unit ? static_cast<shapekit::Unit>(unit->choice) : shapekit::Unit::Millimetre;
}

bool AnyShapeOption(const ParsedArgs& parsed) {
  for (const OptionRow& option : ShapeOptionGroup().options)
    if (parsed.Has(option.name)) return true;
  return false;
}

bool ShapeOptionsFrom(const ParsedArgs& parsed, shapekit::ShapeOptions* options, std::string* message) {
  shapekit::ShapeOptions shape;
  if (const OptionValue* up = parsed.Find("--up"))
    shape.up = up->choice == 0 ? shapekit::UpMode::Vertex : shapekit::UpMode::Keep;
  shape.cut = parsed.Number("--cut");
  shape.closed = parsed.Has("--closed");
  if (const std::optional<double> radius = parsed.Number("--radius")) shape.radius = *radius;
  if (const std::optional<double> frequency = parsed.Number("--frequency")) {
    shape.frequency = int32_t(*frequency);
    // The breakdown replaces the module's and needs a base solid: the dome options that say otherwise
    // are faults of the command line, and so is a frequency past the limit of the solid given.
    if (parsed.Has("--division")) {
      *message = "--frequency and --division are two breakdowns of the base solid: give one of them";
      return false;
    }
    if (parsed.Has("--random")) {
      *message = "--frequency breaks down a base solid's triangles, and a random dome has none: give --solid";
      return false;
    }
    if (parsed.Has("--platonic")) {
      *message = "--frequency needs its base solid named by --solid, not the raw --platonic value";
      return false;
    }
    if (const OptionValue* solid = parsed.Find("--solid")) {
      *message = FrequencyRefusalReason(SolidOptionNames()[solid->choice],
                                        int64_t(GeodesicTriangles(int(solid->choice), 0)), *shape.frequency);
      if (!message->empty()) {
        *message = "--frequency: " + *message;
        return false;
      }
    }
  }
  // The table has checked each value's range; what is left is how they go together.
  *message = shapekit::CheckShapeOptions(shape);
  if (!message->empty()) return false;
  *options = shape;
  return true;
}

DomeOptions DomeOptionsFrom(const ParsedArgs& parsed) {
  DomeOptions options;
  if (const OptionValue* solid = parsed.Find("--solid")) options.platonic = double(solid->choice);
  if (parsed.Has("--random")) options.platonic = kRandomDome;
  if (parsed.Has("--platonic")) options.platonic = parsed.Number("--platonic");
  options.division = parsed.Number("--division");
  options.points = parsed.Number("--points");
  options.rand = parsed.Number("--rand");
  if (const OptionValue* scale = parsed.Find("--scale")) {
    const std::vector<double>& s = scale->numbers;
    options.scaleX = s[0];
    options.scaleY = s.size() == 3 ? s[1] : s[0];
    options.scaleZ = s.size() == 3 ? s[2] : s[0];
  }
  options.recordFile = parsed.Text("--record");
  options.modulePath = parsed.Text("--module");
  return options;
}

void PatchDomeRecord(const DomeOptions& options, DomeRecord* record) {
  const std::pair<const std::optional<double>*, size_t> fields[] = {
      {&options.points, kPointsAt}, {&options.platonic, kPlatonicAt}, {&options.division, kDivisionAt},
      {&options.scaleX, kScaleXAt}, {&options.scaleY, kScaleYAt},     {&options.scaleZ, kScaleZAt},
      {&options.rand, kRandAt}};
  for (const auto& field : fields) {
    if (*field.first) PutDouble(record, field.second, **field.first);
  }
}

HostStatus ReadDomeRecordFile(const std::string& path, DomeRecord* record) {
  std::string bytes;
  uint64_t size = 0;
  const HostStatus read = ReadRegularFile(path, record->size(), &bytes, &size);
  if (!read.ok() && size <= record->size()) return read;
  if (size != record->size())
    return HostStatus::Fail("'" + path + "' is not a dome record: it holds " + std::to_string(size) +
                            " bytes, a record has " + std::to_string(record->size()));
  std::memcpy(record->data(), bytes.data(), bytes.size());
  return HostStatus::Ok();
}
