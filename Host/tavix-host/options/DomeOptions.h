#pragma once
// The options that describe a dome on tavix-host's command line, and how they change a dome's
// stored record. A dome starts from the module's defaults (or a given record); the host changes
// only the fields the user gave, in the module's 57-byte record, and loads that record back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/ShapeKit/Shaping.h"
#include "Host/ShapeKit/Units.h"
#include "Host/tavix-host/system/HostStatus.h"
#include "Host/tavix-host/options/OptionTable.h"
#include "PluginSDK/HostLayouts.h"

using DomeRecord = std::array<uint8_t, kDomeRecordSize>;

struct DomeOptions {
  std::optional<double> points, platonic, division, scaleX, scaleY, scaleZ, rand;
  std::optional<std::string> recordFile;  // --record: start from this stored record
  std::optional<std::string> modulePath;  // --module
};

// The six base solids by their command-line names, in platonic order (0 to 5).
const std::vector<std::string>& SolidOptionNames();

// The options that describe a dome, for every command that makes one, with their real ranges: the
// friendly options (--solid, --random, --division, --points, --rand, --scale) refuse what the module
// would silently reinterpret or refuse; --platonic and --record are the raw paths, used as given.
const OptionGroup& DomeOptionGroup();
// --module PATH, for every command that loads the module.
const OptionGroup& ModuleOptionGroup();

// The dome options (and --module) that parsed holds; what was not given stays empty.
DomeOptions DomeOptionsFrom(const ParsedArgs& parsed);

// The options that shape the module's mesh before the host writes, renders or lists it: --up, --cut,
// --closed, --radius and --frequency (a class I breakdown in place of the module's), with their ranges.
const OptionGroup& ShapeOptionGroup();

// The shaping options parsed holds. False with one line in *message when they do not go together
// (--closed without --cut): a usage fault, like a value out of its range.
bool ShapeOptionsFrom(const ParsedArgs& parsed, shapekit::ShapeOptions* options, std::string* message);
// Whether any shaping option was given; without one the module's mesh is used exactly as it came.
bool AnyShapeOption(const ParsedArgs& parsed);

// --unit mm|cm|m|in|ft, the builder's unit, for the commands that print lengths in one (default mm).
OptionRow UnitOption();
// The unit parsed holds, or mm.
shapekit::Unit UnitFrom(const ParsedArgs& parsed);

// Writes the given fields into record (little-endian IEEE doubles at their offsets) and leaves
// every other byte as it was.
void PatchDomeRecord(const DomeOptions& options, DomeRecord* record);

// Reads a stored dome record; the file must hold exactly 57 bytes.
HostStatus ReadDomeRecordFile(const std::string& path, DomeRecord* record);
