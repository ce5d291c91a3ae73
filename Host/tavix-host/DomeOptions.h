#pragma once
// The options that describe a dome on tavix-host's command line, and how they change a dome's
// stored record. A dome starts from the module's defaults (or a given record); the host changes
// only the fields the user gave, in the module's 57-byte record, and loads that record back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/tavix-host/HostStatus.h"
#include "PluginSDK/HostLayouts.h"

using DomeRecord = std::array<uint8_t, kDomeRecordSize>;

struct DomeOptions {
  std::optional<double> points, platonic, division, scaleX, scaleY, scaleZ, rand;
  std::optional<std::string> recordFile;  // --record: start from this stored record
  std::optional<std::string> modulePath;  // --module
};

// The six base solids by their command-line names, in platonic order (0 to 5).
const std::vector<std::string>& SolidOptionNames();

enum class DomeOptionParse { NotDomeOption, Parsed, Error };

// Looks at args[*index]: a dome option (with its value) is stored in options and *index moves past
// it; anything else is left for the caller. Error sets message to one line naming the problem.
DomeOptionParse ParseDomeOption(const std::vector<std::string>& args, size_t* index, DomeOptions* options,
                                std::string* message);

// Parses a whole argument list of dome options. Arguments that are not dome options go to rest in
// their order when rest is given, and are an error ("unknown option") when it is not.
HostStatus ParseDomeOptions(const std::vector<std::string>& args, DomeOptions* options,
                            std::vector<std::string>* rest = nullptr);

// Writes the given fields into record (little-endian IEEE doubles at their offsets) and leaves
// every other byte as it was.
void PatchDomeRecord(const DomeOptions& options, DomeRecord* record);

// Reads a stored dome record; the file must hold exactly 57 bytes.
HostStatus ReadDomeRecordFile(const std::string& path, DomeRecord* record);
