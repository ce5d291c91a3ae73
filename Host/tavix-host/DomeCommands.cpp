// tavix-host mesh, render and gallery: domes made through the module, written as meshes or pictures.
#include <cstdio>
#include <memory>
#include <optional>

#include "Host/tavix-host/CommandSupport.h"
#include "Host/tavix-host/Commands.h"
#include "Host/tavix-host/HostSession.h"
#include "Host/tavix-host/MeshWriters.h"

namespace {

const char kMeshUsage[] =
    "usage: tavix-host mesh [dome options] -o FILE\n"
    "\n"
    "Makes a dome through the module and writes its mesh. The extension chooses the format: .obj,\n"
    ".ply (binary, double coordinates), .off, .stl (binary) or .pov (a POV-Ray mesh2 holding the\n"
    "module's own print output). Points keep the module's numbering and triangles its order; text\n"
    "formats keep every coordinate exactly. Prints the solid, division, points, triangles and the\n"
    "time the module took.\n"
    "\n";

const char kRenderUsage[] =
    "usage: tavix-host render [dome options] -o FILE.png [--size WxH]\n"
    "\n"
    "Makes a dome through the module and renders it with povray (camera, lights, faceted material,\n"
    "the dome's mesh2 and the module's print output) to a PNG, 640x480 unless --size is given.\n"
    "\n";

const char kGalleryUsage[] =
    "usage: tavix-host gallery -o FILE.png [--size WxH] [--module PATH]\n"
    "\n"
    "Renders one labelled picture of every base solid at divisions 0 to 4 (a row per solid) and a\n"
    "row of random domes, each made through the module. The size is 800x1330 unless --size is given.\n";

struct DomeCommandArgs {
  DomeOptions options;
  std::string output;
  int width = kDefaultPictureWidth, height = kDefaultPictureHeight;
};

// Dome options, -o FILE and, where the command takes it, --size WxH, in any order.
HostStatus ParseArgs(const std::vector<std::string>& args, bool domeOptions, bool takesSize, DomeCommandArgs* parsed) {
  bool sizeGiven = false;
  for (size_t i = 0; i < args.size();) {
    if (domeOptions) {
      std::string message;
      const DomeOptionParse dome = ParseDomeOption(args, &i, &parsed->options, &message);
      if (dome == DomeOptionParse::Error) return HostStatus::Fail(message);
      if (dome == DomeOptionParse::Parsed) continue;
    }
    const std::string& arg = args[i];
    if (arg == "-o" || arg == "--output" || (takesSize && arg == "--size") || (!domeOptions && arg == "--module")) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return HostStatus::Fail(arg + " needs a value");
      const std::string& value = args[i + 1];
      if (arg == "--size") {
        if (sizeGiven) return HostStatus::Fail("--size is given twice");
        sizeGiven = true;
        const HostStatus size = ParsePictureSize(value, &parsed->width, &parsed->height);
        if (!size.ok()) return size;
      } else if (arg == "--module") {
        if (parsed->options.modulePath) return HostStatus::Fail("--module is given twice");
        parsed->options.modulePath = value;
      } else {
        if (!parsed->output.empty()) return HostStatus::Fail(arg + " is given twice");
        parsed->output = value;
      }
      i += 2;
      continue;
    }
    return HostStatus::Fail(arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'");
  }
  if (parsed->output.empty()) return HostStatus::Fail("give the output file with -o FILE");
  return HostStatus::Ok();
}

std::string MeshLine(const DomeValues& values, const CollectedMesh& mesh, double milliseconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f ms", milliseconds);
  return DescribeDome(values) + ": " + std::to_string(mesh.points.size()) + " points, " +
         std::to_string(mesh.triangles.size()) + " triangles, " + time;
}

// A dome made, built and printed through the module.
struct MadeDome {
  CollectedMesh mesh;
  std::string printOutput;
  std::string line;  // the mesh line
};

HostStatus MakeAndBuild(HostSession& session, const DomeOptions& options, MadeDome* made) {
  std::unique_ptr<ModuleDome> dome;
  HostStatus status = session.MakeDome(options, &dome);
  if (!status.ok()) return status;
  std::vector<uint8_t> record;
  status = dome->Save(&record);
  if (!status.ok()) return status;
  double milliseconds = 0;
  status = dome->Build(&made->mesh, &milliseconds);
  if (!status.ok()) return status;
  // The module keeps its corner order under any scale; the files face outward.
  const DomeValues values = DomeValuesOf(record);
  if (ScalesMirror(values.scaleX, values.scaleY, values.scaleZ)) ReverseCorners(&made->mesh);
  made->printOutput = dome->PrintPOV();
  made->line = MeshLine(values, made->mesh, milliseconds);
  return HostStatus::Ok();
}

}  // namespace

int MeshCommand(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::fputs(kMeshUsage, stdout);
    std::fputs(kDomeOptionsHelp, stdout);
    return 0;
  }
  DomeCommandArgs parsed;
  HostStatus status = ParseArgs(args, true, false, &parsed);
  if (!status.ok()) return CommandFailed("mesh", status.message());
  if (!MeshFormatFromPath(parsed.output)) {
    const std::string ext = LowerExtension(parsed.output);
    return CommandFailed("mesh", "cannot write '" + parsed.output + "': " +
                                     (ext.empty() ? std::string("the name has no extension")
                                                  : "unknown mesh format '" + ext + "'") +
                                     " (use .obj, .ply, .off, .stl or .pov)");
  }
  status = CheckOutputWritable(parsed.output);
  if (status.ok() && parsed.options.recordFile) status = CheckNotSameFile(*parsed.options.recordFile, parsed.output);
  if (!status.ok()) return CommandFailed("mesh", status.message());

  std::unique_ptr<HostSession> session;
  status = HostSession::Open(parsed.options.modulePath, &session);
  if (!status.ok()) return CommandFailed("mesh", status.message());
  MadeDome made;
  status = MakeAndBuild(*session, parsed.options, &made);
  if (!status.ok()) return CommandFailed("mesh", status.message());
  status = WriteMeshFile(parsed.output, made.mesh, made.printOutput);
  if (!status.ok()) return CommandFailed("mesh", status.message());
  std::printf("%s\n", made.line.c_str());
  return 0;
}

int RenderCommand(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::fputs(kRenderUsage, stdout);
    std::fputs(kDomeOptionsHelp, stdout);
    return 0;
  }
  DomeCommandArgs parsed;
  HostStatus status = ParseArgs(args, true, true, &parsed);
  if (!status.ok()) return CommandFailed("render", status.message());
  if (LowerExtension(parsed.output) != ".png")
    return CommandFailed("render", "cannot write '" + parsed.output + "': render makes PNG pictures (name it FILE.png)");
  status = CheckOutputWritable(parsed.output);
  if (status.ok() && parsed.options.recordFile) status = CheckNotSameFile(*parsed.options.recordFile, parsed.output);
  if (!status.ok()) return CommandFailed("render", status.message());

  std::unique_ptr<HostSession> session;
  status = HostSession::Open(parsed.options.modulePath, &session);
  if (!status.ok()) return CommandFailed("render", status.message());
  MadeDome made;
  status = MakeAndBuild(*session, parsed.options, &made);
  if (!status.ok()) return CommandFailed("render", status.message());
  PovSceneSettings settings;
  settings.width = parsed.width;
  settings.height = parsed.height;
  status = RenderDomes({{&made.mesh, made.printOutput, std::string()}}, settings, parsed.output);
  if (!status.ok()) return CommandFailed("render", status.message());
  std::printf("%s\n", made.line.c_str());
  std::printf("rendered %s (%dx%d)\n", parsed.output.c_str(), parsed.width, parsed.height);
  return 0;
}

int GalleryCommand(const std::vector<std::string>& args) {
  if (WantsHelp(args)) {
    std::fputs(kGalleryUsage, stdout);
    return 0;
  }
  DomeCommandArgs parsed;
  parsed.width = 800;
  parsed.height = 1330;
  HostStatus status = ParseArgs(args, false, true, &parsed);
  if (!status.ok()) return CommandFailed("gallery", status.message());
  if (LowerExtension(parsed.output) != ".png")
    return CommandFailed("gallery", "cannot write '" + parsed.output + "': the gallery is a PNG picture (name it FILE.png)");
  status = CheckOutputWritable(parsed.output);
  if (!status.ok()) return CommandFailed("gallery", status.message());

  PovSceneSettings settings;
  settings.width = parsed.width;
  settings.height = parsed.height;
  settings.columns = kGalleryColumns;
  settings.fontPath = FindLabelFont();
  if (settings.fontPath.empty())
    return CommandFailed("gallery", "the labels need a TrueType font and none was found (install the package fonts-povray)");

  std::unique_ptr<HostSession> session;
  status = HostSession::Open(parsed.options.modulePath, &session);
  if (!status.ok()) return CommandFailed("gallery", status.message());
  const std::vector<GalleryEntry> entries = GalleryEntries();
  std::vector<MadeDome> made(entries.size());
  std::vector<PovDome> domes;
  for (size_t i = 0; i < entries.size(); ++i) {
    DomeOptions options;
    options.platonic = entries[i].platonic;
    options.division = entries[i].division;
    options.points = entries[i].points;
    status = MakeAndBuild(*session, options, &made[i]);
    if (!status.ok()) return CommandFailed("gallery", entries[i].label + ": " + status.message());
    domes.push_back({&made[i].mesh, made[i].printOutput, entries[i].label});
  }
  PovSceneReport report;
  status = RenderDomes(domes, settings, parsed.output, &report);
  if (!status.ok()) return CommandFailed("gallery", status.message());
  if (report.labelsOmitted) std::fprintf(stderr, "tavix-host gallery: %s\n", LabelsOmittedNote(settings).c_str());
  std::printf("rendered %s (%d domes, %dx%d)\n", parsed.output.c_str(), int(domes.size()), parsed.width, parsed.height);
  return 0;
}
