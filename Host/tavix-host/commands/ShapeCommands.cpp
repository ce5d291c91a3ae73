// tavix-host struts and hubs: the cut list of a shaped dome, and a printable hub for each hub class.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/ShapeKit/CutList.h"
#include "Host/ShapeKit/CutListText.h"
#include "Host/ShapeKit/HubClasses.h"
#include "Host/ShapeKit/HubPrint.h"
#include "Host/tavix-host/commands/CommandSupport.h"
#include "Host/tavix-host/commands/Commands.h"
#include "Host/tavix-host/system/ChildFiles.h"
#include "Host/tavix-host/system/ExternalProgram.h"
#include "Host/tavix-host/system/FileOps.h"
#include "Host/tavix-host/writers/HubScad.h"
#include "Host/tavix-host/dome/MadeDome.h"
#include "Host/tavix-host/dome/MeasuredCutList.h"
#include "Host/tavix-host/dome/ModuleDome.h"
#include "Host/tavix-host/dome/ObjectNames.h"

namespace {

// What struts and hubs read from the command line, each option into its field.
struct CutListArgs {
  DomeOptions options;
  ShapeRequest shape;
  bool json = false;  // struts
};

struct HubsArgs {
  shapekit::HubPrintOptions sizes;
  int facets = kHubScadFacets;
  std::optional<int> jobs;  // default: DefaultJobs()
  std::string output;
};

const CommandSyntax& StrutsSyntax() {
  static const CommandSyntax syntax = {
      "struts",
      "[dome options] [shaping options] [--json]",
      "Makes a dome through the module, shapes it as asked and prints its cut list: the struts grouped\n"
      "by length (A the shortest) with their chord factors and end angles, the hubs by how many struts\n"
      "meet there and by their geometry (mirror twins apart), the faces by their struts, and the\n"
      "totals. Lengths are in the unit of --radius.\n",
      {},
      {DomeOptionGroup(), ShapeOptionGroup(),
       {"output",
        {FlagOption("--json", "print the cut list as one JSON object instead of tables").Into(&CutListArgs::json)}},
       ModuleOptionGroup()},
      "Struts are one class when their lengths differ by at most 1e-9 of the sphere's radius (measured\n"
      "from the dome: its scale times --radius); hubs are one class when their sockets agree within\n"
      "1e-4 degrees.\n"};
  return syntax;
}

const CommandSyntax& HubsSyntax() {
  static const CommandSyntax syntax = {
      "hubs",
      "[dome options] [shaping options] --strut-diameter D [--clearance C] [--socket-depth L] [--wall W] -o DIR",
      "Makes a dome through the module, shapes it as asked and writes a 3-D printable hub for each hub\n"
      "class into DIR (made when missing): DIR/hub-NAME.scad, an OpenSCAD model with a socket along\n"
      "each strut, DIR/hub-NAME.stl made from it by openscad when openscad is installed, and\n"
      "DIR/hubs.csv, how many of each to print. Prints the classes and each strut class's cut length:\n"
      "the length between hub centres less what the two hubs take. Sizes are in the unit of --radius.\n",
      {},
      {DomeOptionGroup(), ShapeOptionGroup(),
       {"hub sizes",
        {DoubleOption("--strut-diameter", "D", 0, HUGE_VAL, "the struts' diameter: {range}")
             .NonZero()
             .Required()
             .Into(&shapekit::HubPrintOptions::strutDiameter),
         DoubleOption("--clearance", "C", 0, HUGE_VAL, "added to D for the bore: {range} (default 0.5)")
             .Into(&shapekit::HubPrintOptions::clearance),
         DoubleOption("--socket-depth", "L", 0, HUGE_VAL, "how far a strut goes into its socket: {range} (default 1.5 D)")
             .NonZero()
             .Into(&shapekit::HubPrintOptions::socketDepth),
         DoubleOption("--wall", "W", 0, HUGE_VAL, "the socket's wall round the bore: {range} (default 3)")
             .NonZero()
             .Into(&shapekit::HubPrintOptions::wall),
         IntOption("--facets", "N", 8, 360,
                   "sides of a round bore in the models, a whole number from {range} (default " +
                       std::to_string(kHubScadFacets) + "); fewer make openscad faster")
             .Into(&HubsArgs::facets)}},
       {"output",
        {PathOption("--output", "DIR", "the folder for the hub files").Alias("-o").Required().Into(&HubsArgs::output),
         IntOption("--jobs", "N", 1, kMaxChildJobs,
                   "openscad runs at most N at once: {range} (default: as many as the machine has "
                   "processors)")
             .Into(&HubsArgs::jobs),
         TimeoutOption("openscad")}},
       ModuleOptionGroup()},
      "The defaults suit a dome of radius 2000 (mm) built from 20 mm dowels: --radius 2000\n"
      "--strut-diameter 20.\n"};
  return syntax;
}

// The shaped dome with its cut list and hub classes.
struct ShapedCutList {
  MadeDome made;
  std::vector<std::string> lines;
  shapekit::CutList list;
  shapekit::HubClassification hubs;
};

// Whether the shaping options go together: the table has checked each value's range. False with
// *exitStatus when the command ends here.
bool ShapingFits(const CommandSyntax& syntax, const CutListArgs& args, int* exitStatus) {
  const std::string fault = ShapeOptionsFault(args.shape, args.options);
  if (fault.empty()) return true;
  *exitStatus = UsageFailed(syntax.name, fault);
  return false;
}

// Makes, shapes and lists the dome; false with *exitStatus when the command ends here.
bool MakeCutList(const CommandSyntax& syntax, const CutListArgs& args, ShapedCutList* out, int* exitStatus) {
  const DomeOptions& options = args.options;
  const shapekit::ShapeOptions& shape = args.shape.options;
  std::unique_ptr<HostSession> session;
  HostStatus status = HostSession::Open(options.modulePath, &session);
  if (status.ok()) status = MakeAndBuild(*session, options, &out->made, shape.frequency);
  std::string line;
  shapekit::ShapedDome shaped;
  if (status.ok()) status = ShapeMadeDome(shape, &out->made, &line, &shaped);
  if (!status.ok()) {
    *exitStatus = CommandFailed(syntax.name, status.message());
    return false;
  }
  out->lines = {out->made.line, line};
  // The sphere's real size (the record's scale times --radius), measured from the shaped dome.
  const DomeRecord& values = out->made.record;
  const bool even = std::fabs(values.scaleX) == std::fabs(values.scaleY) && std::fabs(values.scaleY) == std::fabs(values.scaleZ);
  MeasuredCutList measured;
  status = MeasureCutList(out->made.mesh, SphereRadiusOf(out->made.mesh), even, &measured);
  if (!status.ok()) {
    *exitStatus = CommandFailed(syntax.name, status.message());
    return false;
  }
  out->list = std::move(measured.list);
  out->list.cut = shaped.kept;
  out->hubs = std::move(measured.hubs);
  return true;
}

// A file of the hub set made under a temporary name beside its place, installed there only when the
// whole set is made; until then the previous file stays.
struct PendingFile {
  ReplaceTarget target;
  std::string temp;
  int slot = -1;
  ~PendingFile() {
    if (!temp.empty()) (void)FileOps::System().Remove(temp);
    ReleaseOnSignal(slot);
  }
};

HostStatus StartPending(const std::string& path, const std::string& suffix, PendingFile* file) {
  HostStatus status = PrepareReplace(path, &file->target);
  if (!status.ok()) return status;
  file->temp = TemporaryName(file->target, suffix);
  file->slot = RemoveOnSignal(file->temp);
  return HostStatus::Ok();
}

HostStatus WritePending(const std::string& path, const std::string& suffix, const std::string& bytes,
                        PendingFile* file) {
  HostStatus status = StartPending(path, suffix, file);
  if (!status.ok()) return status;
  FileOps& ops = FileOps::System();
  int handle = -1;
  status = ops.CreateNew(file->temp, &handle);
  if (status.ok()) {
    status = ops.Write(handle, bytes.data(), bytes.size());
    if (status.ok()) status = ops.Sync(handle);
    const HostStatus closed = ops.Close(handle);
    if (status.ok()) status = closed;
  }
  if (!status.ok()) return HostStatus::Fail("cannot write '" + path + "': " + status.message());
  return HostStatus::Ok();
}

HostStatus InstallPending(PendingFile* file) {
  const HostStatus status = InstallReplacement(file->target, file->temp);
  if (status.ok()) file->temp.clear();
  return status;
}

// openscad makes the STL of hub class `name` from its model, as a binary STL under the temporary
// name of stl (openscad chooses the format from the name's extension and --export-format); the
// file is checked whatever openscad's exit status says, since openscad ends with 0 after a write
// error.
HostStatus MakeStl(const std::string& name, const std::string& scadPath, const PendingFile& stl) {
  std::string output;
  const ChildOutcome run = RunProgram({"openscad", "--export-format", "binstl", "-o", stl.temp, scadPath}, &output);
  const std::string what = "cannot make the STL of hub class " + name + " ('" + stl.target.shown + "'): ";
  if (!run.ok()) return HostStatus::Fail(what + EscapedText(DescribeChildFailure("openscad", run, output)));
  std::error_code error;
  if (KindOfPath(stl.temp) == PathKind::Missing)
    return HostStatus::Fail(what + "openscad ended well but made no file (openscad said: " +
                            EscapedText(LastOutputLine(output)) + ")");
  const HostStatus checked = CheckBinaryStl(stl.temp);
  if (!checked.ok())
    return HostStatus::Fail(what + "openscad's file is no sound STL: " + checked.message() + " (openscad said: " +
                            EscapedText(LastOutputLine(output)) + ")");
  return HostStatus::Ok();
}

// openscad runs this many at once unless --jobs says otherwise.
int DefaultJobs() { return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, unsigned(kMaxChildJobs))); }

// Each STL from its model, `jobs` openscad runs at a time (no more than there are models). Every
// model is tried; the failure reported is that of the first model in order that failed.
HostStatus MakeStls(const std::vector<std::string>& names, const std::vector<std::string>& scads,
                    std::vector<PendingFile>& stls, int jobs) {
  std::vector<HostStatus> results(scads.size(), HostStatus::Ok());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next++; i < scads.size(); i = next++) results[i] = MakeStl(names[i], scads[i], stls[i]);
  };
  std::vector<std::thread> workers;
  const size_t count = std::min(scads.size(), size_t(std::max(jobs, 1)));
  for (size_t w = 1; w < count; ++w) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  for (const HostStatus& result : results)
    if (!result.ok()) return result;
  return HostStatus::Ok();
}

// Writes the hub set into dir. With openscad, the list, the models and the STLs are all made under
// temporary names first and put in place together once every STL is checked, so a failure leaves
// the folder's previous set exactly as it was. Without openscad, the list and the models are
// written and the STLs of these classes from an earlier run are removed: an STL never stays beside
// a model it was not made from.
HostStatus WriteHubSet(const shapekit::HubPrintPlan& plan, const std::filesystem::path& dir, int facets, int jobs,
                       bool openscad, int* removedStls) {
  std::vector<std::string> names, scadBytes;
  for (size_t i = 0; i < plan.hubs.size(); ++i) {
    names.push_back(plan.hubs[i].name);
    StringSink sink;
    SinkStream stream(sink);
    WriteHubScad(plan, i, stream, facets);
    stream.flush();
    scadBytes.push_back(sink.Text());
  }
  const auto pathOf = [&](const std::string& name, const char* ext) {
    return NameFromPath(dir / PathFromName("hub-" + name + ext));
  };
  if (!openscad) {
    HostStatus status = WriteFileAtomically(NameFromPath(dir / "hubs.csv"), HubsCsv(plan));
    for (size_t i = 0; i < names.size() && status.ok(); ++i)
      status = WriteFileAtomically(pathOf(names[i], ".scad"), scadBytes[i]);
    for (size_t i = 0; i < names.size() && status.ok(); ++i) {
      const std::string stl = pathOf(names[i], ".stl");
      std::error_code error;
      if (!std::filesystem::exists(std::filesystem::symlink_status(PathFromName(stl), error))) continue;
      const HostStatus removed = FileOps::System().Remove(stl);
      if (!removed.ok())
        status = HostStatus::Fail("cannot remove the old '" + stl + "', which its new model no longer matches: " +
                                  removed.message());
      else ++*removedStls;
    }
    return status;
  }
  std::vector<PendingFile> csv(1), scads(names.size()), stls(names.size());
  HostStatus status = WritePending(NameFromPath(dir / "hubs.csv"), ".csv", HubsCsv(plan), &csv[0]);
  std::vector<std::string> scadTemps;
  for (size_t i = 0; i < names.size() && status.ok(); ++i) {
    status = WritePending(pathOf(names[i], ".scad"), ".scad", scadBytes[i], &scads[i]);
    scadTemps.push_back(scads[i].temp);
    if (status.ok()) status = StartPending(pathOf(names[i], ".stl"), ".stl", &stls[i]);
  }
  if (status.ok()) status = MakeStls(names, scadTemps, stls, jobs);
  for (size_t i = 0; i < names.size() && status.ok(); ++i) status = InstallPending(&stls[i]);
  for (size_t i = 0; i < names.size() && status.ok(); ++i) status = InstallPending(&scads[i]);
  if (status.ok()) status = InstallPending(&csv[0]);
  return status;
}

}  // namespace

int StrutsCommand(const std::vector<std::string>& args) {
  CutListArgs parsed;
  int exitStatus = 0;
  if (!ParseCommandLine(StrutsSyntax(), args, OptionTargets().Add(&parsed).Add(&parsed.options).Add(&parsed.shape),
                        &exitStatus) ||
      !ShapingFits(StrutsSyntax(), parsed, &exitStatus))
    return exitStatus;
  ShapedCutList shaped;
  if (!MakeCutList(StrutsSyntax(), parsed, &shaped, &exitStatus)) return exitStatus;
  if (parsed.json) {
    std::printf("%s\n", shapekit::CutListJson(shaped.list, shaped.hubs).c_str());
  } else {
    for (const std::string& line : shaped.lines) std::printf("%s\n", line.c_str());
    std::printf("%s", shapekit::CutListText(shaped.list, shaped.hubs).c_str());
  }
  return 0;
}

int HubsCommand(const std::vector<std::string>& args) {
  CutListArgs parsed;
  HubsArgs hubs;
  int exitStatus = 0;
  const OptionTargets targets =
      OptionTargets().Add(&parsed).Add(&parsed.options).Add(&parsed.shape).Add(&hubs).Add(&hubs.sizes);
  if (!ParseCommandLine(HubsSyntax(), args, targets, &exitStatus)) return exitStatus;
  // The table has checked every size's range; PlanPrintableHubs checks them again for its other callers.
  const shapekit::HubPrintOptions& sizes = hubs.sizes;
  const int facets = hubs.facets;
  const std::filesystem::path dir = PathFromName(hubs.output);
  const std::string dirName = hubs.output;
  std::error_code error;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(dir, error)) &&
      !std::filesystem::exists(std::filesystem::status(dir, error)))
    return CommandFailed("hubs", "'" + EscapedText(dirName) + "' is a symbolic link to '" +
                                     EscapedText(NameFromPath(std::filesystem::read_symlink(dir, error))) +
                                     "', which does not exist: -o names the folder the hub files go into");
  const bool exists = std::filesystem::exists(dir, error);
  if (exists && !std::filesystem::is_directory(dir, error))
    return CommandFailed("hubs", "'" + EscapedText(dirName) + "' is not a folder: -o names the folder the hub files go into");

  ShapedCutList shaped;
  if (!ShapingFits(HubsSyntax(), parsed, &exitStatus) || !MakeCutList(HubsSyntax(), parsed, &shaped, &exitStatus))
    return exitStatus;
  shapekit::HubPrintPlan plan;
  const std::string planFault =
      shapekit::PlanPrintableHubs(shaped.made.mesh, shaped.list, shaped.hubs, sizes, &plan);
  if (!planFault.empty()) return CommandFailed("hubs", "cannot plan the hubs: " + planFault);

  if (!exists && !std::filesystem::create_directories(dir, error))
    return CommandFailed("hubs", "cannot make the folder '" + EscapedText(dirName) + "': " + error.message());
  const bool openscad = !FindProgram("openscad").empty();
  int removedStls = 0;
  const HostStatus status =
      WriteHubSet(plan, dir, facets, hubs.jobs.value_or(DefaultJobs()), openscad, &removedStls);
  if (!status.ok()) return CommandFailed("hubs", status.message());
  if (!openscad)
    std::fprintf(stderr,
                 "tavix-host hubs: note: openscad was not found on PATH (install the package openscad): wrote "
                 "the .scad models, no STL%s\n",
                 removedStls > 0 ? ("; removed " + std::to_string(removedStls) +
                                    " STLs of an earlier run that the new models replace")
                                       .c_str()
                                 : "");

  for (const std::string& line : shaped.lines) std::printf("%s\n", line.c_str());
  int points = 0;
  for (const shapekit::PrintHub& hub : plan.hubs) points += hub.count;
  std::printf("%d hub classes for %d hubs (bore %g, tube %g across, sockets start %.4f from the centre; tightest "
              "angle %.4f degrees):\n",
              int(plan.hubs.size()), points, plan.boreDiameter, 2 * plan.outerRadius, plan.socketStart,
              plan.tightestAngle);
  for (const shapekit::PrintHub& hub : plan.hubs) {
    std::string labels;
    for (const shapekit::PrintSocket& s : hub.sockets) labels += s.label;
    std::printf("  %-12s print %4d  %s, struts %s%s\n", hub.name.c_str(), hub.count, hub.base ? "base" : "ring",
                labels.c_str(), hub.mirror.empty() ? "" : (", mirror of " + hub.mirror).c_str());
  }
  std::printf("Strut cut lengths (centre to centre less the two hubs):\n");
  for (size_t i = 0; i < shaped.list.strutClasses.size(); ++i) {
    const shapekit::StrutClass& c = shaped.list.strutClasses[i];
    std::printf("  %-6s %6d  centres %.4f  cut %.4f\n", c.label.c_str(), c.count, c.length, plan.cutLengths[i]);
  }
  std::printf("wrote %s: hubs.csv and %d models%s\n", EscapedText(dirName).c_str(), int(plan.hubs.size()),
              openscad ? ", each as .scad and .stl" : " (.scad)");
  return 0;
}
