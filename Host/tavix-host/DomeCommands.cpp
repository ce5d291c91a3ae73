// tavix-host mesh, render and gallery: domes made through the module, written as meshes or pictures.
#include <cstdio>
#include <memory>
#include <optional>

#include "Host/tavix-host/CommandSupport.h"
#include "Host/tavix-host/Commands.h"
#include "Host/tavix-host/FileOps.h"
#include "Host/tavix-host/HostSession.h"
#include "Host/tavix-host/MeshWriters.h"

namespace {

OptionGroup OutputGroup(OptionSpec output, bool takesSize, const std::string& defaultSize) {
  OptionGroup group = {"output", {output.Alias("-o").Required()}};
  if (takesSize) group.options.push_back(PictureSizeOption(defaultSize));
  return group;
}

std::string FormatList() {
  std::string text;
  for (const MeshFormatInfo& info : MeshFormats()) text += "  " + std::string(info.extension) + "  " + info.help + "\n";
  return text;
}

const CommandSpec& MeshSpec() {
  static const CommandSpec spec = {
      "mesh",
      "[dome options] -o FILE",
      "Makes a dome through the module and writes its mesh; the extension of FILE chooses the format:\n" +
          FormatList() +
          "Points keep the module's numbering and triangles its order. Prints the solid, division,\n"
          "points, triangles and the time the module took.\n",
      {},
      {DomeOptionGroup(),
       OutputGroup(PathOption("--output", "FILE", "the mesh file: {range}").Extensions(MeshExtensions()), false, ""),
       ModuleOptionGroup()},
      ""};
  return spec;
}

const CommandSpec& RenderSpec() {
  static const CommandSpec spec = {
      "render",
      "[dome options] -o FILE.png [--size WxH]",
      "Makes a dome through the module and renders it with povray (camera, lights, faceted material,\n"
      "the dome's mesh2 and the module's print output) to a PNG.\n",
      {},
      {DomeOptionGroup(),
       OutputGroup(PathOption("--output", "FILE.png", "the picture: {range}").Extensions({".png"}), true, "640x480"),
       ModuleOptionGroup()},
      ""};
  return spec;
}

const CommandSpec& GallerySpec() {
  static const CommandSpec spec = {
      "gallery",
      "-o FILE.png [--size WxH] [--module PATH]",
      "Renders one labelled picture of every base solid at divisions 0 to 4 (a row per solid) and a\n"
      "row of random domes, each made through the module.\n",
      {},
      {OutputGroup(PathOption("--output", "FILE.png", "the picture: {range}").Extensions({".png"}), true, "800x1330"),
       ModuleOptionGroup()},
      ""};
  return spec;
}

const CommandSpec& RecordSpec() {
  static const CommandSpec spec = {
      "record",
      "[dome options] -o FILE",
      "Makes a dome through the module and writes the 57-byte record the module saves for it: the\n"
      "file that --record reads back. A dome the module builds no mesh for is refused.\n",
      {},
      {DomeOptionGroup(), OutputGroup(PathOption("--output", "FILE", "the record file"), false, ""),
       ModuleOptionGroup()},
      ""};
  return spec;
}

struct DomeCommandArgs {
  DomeOptions options;
  std::string output;
  int width = kDefaultPictureWidth, height = kDefaultPictureHeight;
};

// The command line read against the command's table; false with *exitStatus set when the command
// is not to run (its help, or a usage fault).
bool ReadArgs(const CommandSpec& spec, const std::vector<std::string>& args, DomeCommandArgs* parsed,
              int* exitStatus) {
  ParsedArgs given;
  if (!ParseCommandLine(spec, args, &given, exitStatus)) return false;
  parsed->options = DomeOptionsFrom(given);
  parsed->output = *given.Text("--output");
  PictureSizeFrom(given, &parsed->width, &parsed->height);
  return true;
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
  std::vector<uint8_t> record;  // as the module saved it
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
  made->record = std::move(record);
  return HostStatus::Ok();
}

}  // namespace

int MeshCommand(const std::vector<std::string>& args) {
  DomeCommandArgs parsed;
  int exitStatus = 0;
  if (!ReadArgs(MeshSpec(), args, &parsed, &exitStatus)) return exitStatus;
  HostStatus status = CheckOutputWritable(parsed.output);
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
  DomeCommandArgs parsed;
  int exitStatus = 0;
  if (!ReadArgs(RenderSpec(), args, &parsed, &exitStatus)) return exitStatus;
  HostStatus status = CheckOutputWritable(parsed.output);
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
  DomeCommandArgs parsed;
  parsed.width = 800;
  parsed.height = 1330;
  int exitStatus = 0;
  if (!ReadArgs(GallerySpec(), args, &parsed, &exitStatus)) return exitStatus;
  HostStatus status = CheckOutputWritable(parsed.output);
  if (!status.ok()) return CommandFailed("gallery", status.message());

  PovSceneSettings settings;
  settings.width = parsed.width;
  settings.height = parsed.height;
  settings.columns = kGalleryColumns;
  settings.fontPath = FindLabelFont();
  if (settings.fontPath.empty())
    return CommandFailed("gallery", std::string("the labels need a TrueType font and none was found (install the package ") +
                                        kLabelFontPackage + ")");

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

int RecordCommand(const std::vector<std::string>& args) {
  DomeCommandArgs parsed;
  int exitStatus = 0;
  if (!ReadArgs(RecordSpec(), args, &parsed, &exitStatus)) return exitStatus;
  std::unique_ptr<HostSession> session;
  HostStatus status = HostSession::Open(parsed.options.modulePath, &session);
  if (!status.ok()) return CommandFailed("record", status.message());
  MadeDome made;
  // Built as well as saved: a record of a dome the module refuses is refused now, not when it is read.
  status = MakeAndBuild(*session, parsed.options, &made);
  if (!status.ok()) return CommandFailed("record", status.message());
  const std::string bytes(made.record.begin(), made.record.end());
  status = WriteFileAtomically(parsed.output, bytes);
  if (!status.ok()) return CommandFailed("record", status.message());
  std::printf("wrote %s (%d bytes): %s\n", parsed.output.c_str(), int(bytes.size()), made.line.c_str());
  return 0;
}
