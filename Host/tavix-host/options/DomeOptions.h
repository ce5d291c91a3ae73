#pragma once
// The options that describe a dome on tavix-host's command line, and how they change a dome's
// stored record. A dome starts from the module's defaults (or a given record); the host changes
// only the fields the user gave, in the module's 57-byte record (DomeRecord), and loads that record
// back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/ShapeKit/Shaping.h"
#include "Host/ShapeKit/Units.h"
#include "Host/tavix-host/system/HostStatus.h"
#include "Host/tavix-host/options/OptionTable.h"
#include "PluginSDK/HostLayouts.h"

struct DomeOptions {
  std::optional<double> points, platonic, division, scaleX, scaleY, scaleZ, rand;
  std::optional<std::string> recordFile;  // --record: start from this stored record
  std::optional<std::string> modulePath;  // --module
  std::string solidOption = {};           // which of --solid, --random and --platonic set platonic, or ""
};

// The six base solids by their command-line names, in platonic order (0 to 5).
const std::vector<std::string>& SolidOptionNames();

// The options that describe a dome, for every command that makes one, with their real ranges: the
// friendly options (--solid, --random, --division, --points, --rand, --scale) refuse what the module
// would silently reinterpret or refuse; --platonic and --record are the raw paths, used as given.
// Each writes its field of DomeOptions.
const OptionGroup& DomeOptionGroup();
// --module PATH, for every command that loads the module: DomeOptions::modulePath.
const OptionGroup& ModuleOptionGroup();

// The dome options (and --module) that parsed holds; what was not given stays empty.
DomeOptions DomeOptionsFrom(const ParsedArgs& parsed);

// The shaping options as a command holds them: each option's field, and whether any was given
// (without one the module's mesh is used exactly as it came).
struct ShapeRequest {
  shapekit::ShapeOptions options;
  bool given = false;
};

// The options that shape the module's mesh before the host writes, renders or lists it: --up, --cut,
// --closed, --radius and --frequency (a class I breakdown in place of the module's), with their ranges;
// each writes its field of ShapeRequest::options.
const OptionGroup& ShapeOptionGroup();
// The shaping options parsed holds.
ShapeRequest ShapeRequestFrom(const ParsedArgs& parsed);
// "" when the shaping options go with each other and with the dome's; otherwise one line naming the
// fault (--closed without --cut; --frequency with --division, --random or --platonic, or past the
// limit of the solid given): a usage fault, like a value out of its range. The table has checked
// each value's range.
std::string ShapeOptionsFault(const ShapeRequest& shape, const DomeOptions& dome);

// The shaping options parsed holds. False with one line in *message when they do not go together
// (--closed without --cut): a usage fault, like a value out of its range.
bool ShapeOptionsFrom(const ParsedArgs& parsed, shapekit::ShapeOptions* options, std::string* message);
// Whether any shaping option was given; without one the module's mesh is used exactly as it came.
bool AnyShapeOption(const ParsedArgs& parsed);

// --unit mm|cm|m|in|ft, the builder's unit, for the commands that print lengths in one (default mm).
OptionRow UnitOption();
// The unit parsed holds, or mm.
shapekit::Unit UnitFrom(const ParsedArgs& parsed);
// The unit a given --unit names, for a typed field: UnitOption().Into(&Args::unit, UnitOf).
shapekit::Unit UnitOf(const OptionValue& value);

// Sets the given fields of record and leaves every other field as it was.
void PatchDomeRecord(const DomeOptions& options, DomeRecord* record);
// Whether options set any field of the record.
bool AnyDomeField(const DomeOptions& options);

// Reads a stored dome record's bytes; the file must hold exactly 57 bytes.
HostStatus ReadDomeRecordFile(const std::string& path, DomeRecordBytes* record);
