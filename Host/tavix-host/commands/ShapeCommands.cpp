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
#include "Host/ShapeKit/MeshCheck.h"
#include "Host/ShapeKit/Units.h"
#include "Host/tavix-host/commands/CommandSupport.h"
#include "Host/tavix-host/commands/Commands.h"
#include "Host/tavix-host/system/ExternalProgram.h"
#include "Host/tavix-host/system/FileOps.h"
#include "Host/tavix-host/writers/HubScad.h"
#include "Host/tavix-host/writers/MeshWriters.h"
#include "Host/tavix-host/dome/MadeDome.h"
#include "Host/tavix-host/dome/ObjectNames.h"
#include "Host/tavix-host/commands/ShapedCutList.h"

// Shapes a dome made by the module into a cut list, then either prints it (struts) or turns its
// hub classes into files to print (hubs). Both commands parse their options, check the shaping
// with ShapingFits and call MakeCutList, which fills one ShapedCutList. HubsCommand goes on to
// plan the hubs, write a model and a table, run openscad through MakeStls, measure the STLs and,
// with --plate, pack them on beds. Vectors indexed by hub class run through these steps side by
// side, so plan.hubs must keep its order throughout. A failing step sets or returns an exit status
// and ends the command.
bool ShapingFits(const CommandSyntax& syntax, const CutListArgs& args, int* exitStatus) {
  const std::string fault = ShapeOptionsFault(args.shape, args.options);
  if (fault.empty()) return true;
  *exitStatus = UsageFailed(syntax.name, fault);
  return false;
}

// Returns true with out filled, or false with exitStatus set. exitStatus is left alone on success,
// and out may be partly filled on failure, so callers must not read it then.
bool MakeCutList(const CommandSyntax& syntax, const CutListArgs& args, ShapedCutList* out, int* exitStatus) {
  const DomeOptions& options = args.options;
  const shapekit::ShapeOptions& shape = args.shape.options;
  std::unique_ptr<HostSession> session;
  // Each step runs only if the one before it succeeded, so status holds the first failure and a
  // single check after the chain reports it.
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
  out->list = shapekit::BuildCutList(out->made.mesh, shape.radius);
  // Set after BuildCutList, whose result replaces the whole list and would wipe an earlier value,
  // and before ClassifyHubs, which reads the list.
  out->list.cut = shaped.kept;
  out->hubs = shapekit::ClassifyHubs(out->made.mesh, out->list);
  return true;
}

namespace {

// Print beds from 20 mm to 2 m a side; hubs on a plate stand this far apart.
constexpr int kMinPlateSide = 20, kMaxPlateSide = 2000;
// The closing text of HubsSyntax states this gap as a literal 2 mm, so a change here needs one
// there.
constexpr double kPlateGapMm = 2;

struct PlateSize {
  int width = 0, depth = 0;  // mm
};

// The optional fields tell an option that was left out from one given with its default value.
// sizes is handed to the parser as a target of its own, because the size options are bound to
// members of HubPrintOptions rather than of HubsArgs.
struct HubsArgs {
  shapekit::HubPrintOptions sizes;
  int facets = kHubScadFacets;
  std::optional<int> jobs;  // default: DefaultJobs()
  std::string output;
  std::optional<PlateSize> plate;
  // Being optional, it lets HubsCommand refuse even an explicit --spares 0 when there is no
  // --plate.
  std::optional<int> spares;  // with plate
};

// The table is built on the first call and the same object is returned from then on, so it does
// not depend on the order in which static objects of other source files are set up.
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
      "Struts are one class when their lengths differ by at most 1e-9 of the radius; hubs are one class\n"
      "when their sockets agree within 1e-4 degrees.\n"};
  return syntax;
}

// Built once on first use, like StrutsSyntax. Its options write into HubsArgs and HubPrintOptions
// as well as the shared dome and shaping structures, so HubsCommand has to register a target for
// each of them.
const CommandSyntax& HubsSyntax() {
  static const CommandSyntax syntax = {
      "hubs",
      "[dome options] [shaping options] --strut-diameter D [--clearance C] [--socket-depth L] [--wall W] [--unit U] "
      "[--plate WxD [--spares N]] -o DIR",
      "Makes a dome through the module, shapes it as asked and writes a 3-D printable hub for each hub\n"
      "class into DIR (made when missing): DIR/hub-NAME.scad, an OpenSCAD model with a socket along\n"
      "each strut, laid as it prints (a base hub on its seat, a ring hub on its outer face), in\n"
      "millimetres; DIR/hub-NAME.stl made from it by openscad when openscad is installed; with --plate,\n"
      "DIR/plate-N.stl, the hubs the dome needs laid out on print beds; and DIR/hubs.csv, how many of\n"
      "each to print, on which face and plate, and whether it needs supports. Prints the classes and each\n"
      "strut class's cut length: the length between hub centres less what the two hubs take. Sizes are\n"
      "in --unit, that of --radius.\n",
      {},
      {DomeOptionGroup(), ShapeOptionGroup(),
       {"hub sizes",
        {DoubleOption("--strut-diameter", "D", 0, HUGE_VAL, "the struts' diameter: {range}")
             .NonZero()
             .Required()
             .Into(&shapekit::HubPrintOptions::strutDiameter),
         DoubleOption("--clearance", "C", 0, HUGE_VAL, "added to D for the bore: {range} (default 0.5 mm in --unit)")
             .Into(&shapekit::HubPrintOptions::clearance),
         DoubleOption("--socket-depth", "L", 0, HUGE_VAL, "how far a strut goes into its socket: {range} (default 1.5 D)")
             .NonZero()
             .Into(&shapekit::HubPrintOptions::socketDepth),
         DoubleOption("--wall", "W", 0, HUGE_VAL, "the socket's wall round the bore: {range} (default 3 mm in --unit)")
             .NonZero()
             .Into(&shapekit::HubPrintOptions::wall),
         UnitOption().Into(&shapekit::HubPrintOptions::unit,
                           [](const OptionValue& value) { return static_cast<shapekit::Unit>(value.choice); }),
         IntOption("--facets", "N", 8, 360,
                   "sides of a round bore in the models, a whole number from {range} (default " +
                       std::to_string(kHubScadFacets) + "); fewer make openscad faster")
             .Into(&HubsArgs::facets)}},
       {"output",
        {PathOption("--output", "DIR", "the folder for the hub files").Alias("-o").Required().Into(&HubsArgs::output),
         SizeOption("--plate", kMinPlateSide, kMaxPlateSide,
                    "also lay the hubs out on print beds of this size in millimetres, {range}, as "
                    "DIR/plate-1.stl, ... (needs openscad)")
             .Writes<HubsArgs>([](const OptionValue& value, HubsArgs& args) {
               // The second number of WxD arrives as height and is kept as depth: 220x200 gives
               // width 220 and depth 200.
               args.plate = PlateSize{value.width, value.height};
             }),
         IntOption("--spares", "N", 0, 1000, "with --plate, N more of each class: {range} (default 0)")
             .Into(&HubsArgs::spares),
         IntOption("--jobs", "N", 1, kMaxChildJobs,
                   "openscad runs at most N at once: {range} (default: as many as the machine has "
                   "processors; 1 on Windows)")
             .Into(&HubsArgs::jobs)}},
       ModuleOptionGroup()},
      "The defaults suit a dome of radius 2000 (mm) built from 20 mm dowels: --radius 2000\n"
      "--strut-diameter 20; in metres, --radius 2 --unit m --strut-diameter 0.02. Hubs on a plate stand\n"
      "at least 2 mm apart.\n"};
  return syntax;
}

// The last line openscad wrote that says something, for a one-line error.
std::string LastLine(const std::string& output) {
  // end is one past the last character still under consideration; trailing line ends and spaces
  // are cut off by moving it back.
  size_t end = output.size();
  while (end > 0) {
    while (end > 0 && (output[end - 1] == '\n' || output[end - 1] == '\r' || output[end - 1] == ' ')) --end;
    // The search starts at the last kept character and finds the line end before it. For
    // "a\nERROR\n \n" the trimming brings end from 10 to 7, the search finds the line end at 1,
    // from becomes 2, and the five characters "ERROR" are returned.
    const size_t start = output.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    if (end > from) return output.substr(from, end - from);
    end = from;
  }
  return "no output";
}

// openscad makes stlPath from scadPath under a temporary name, renamed into place when it succeeds.
HostStatus MakeStl(const std::string& scadPath, const std::string& stlPath) {
  // The STL appears under its final name only after openscad has succeeded, so a failed or
  // interrupted run does not leave half a file there. Several threads may be in here at once, each
  // with its own pair of paths.
  ReplaceTarget target;
  HostStatus status = PrepareReplace(stlPath, &target);
  if (!status.ok()) return status;
  // openscad chooses the format from the name's extension.
  const std::string temp = TemporaryName(target, ".stl");
  // Registered before openscad starts, so that an interrupt during the run also removes the
  // temporary file. Every path below must release the slot, and does so only after the file has
  // been removed or renamed.
  const int slot = RemoveOnSignal(temp);
  std::string output;
  const int exit = RunCommand({"openscad", "-o", temp, scadPath}, &output);
  // An exit status of 0 is not enough: without a file at temp there would be nothing to install,
  // so that counts as a failure too.
  if (exit != 0 || !std::filesystem::exists(temp)) {
    (void)FileOps::System().Remove(temp);
    ReleaseOnSignal(slot);
    if (exit == -1)
      return HostStatus::Fail("cannot make '" + stlPath + "': openscad could not be started or was stopped");
    // Covers a nonzero exit status other than -1 as well as status 0 without a file; the last line
    // openscad wrote serves as the reason.
    return HostStatus::Fail("openscad could not make '" + stlPath + "': " + EscapedText(LastLine(output)));
  }
  // When the rename fails the temporary file is still there and has to be removed here.
  status = InstallReplacement(target, temp);
  if (!status.ok()) (void)FileOps::System().Remove(temp);
  ReleaseOnSignal(slot);
  return status;
}

// openscad runs this many at once unless --jobs says otherwise. On Windows one: a child started
// through the C run-time's pipe inherits every inheritable handle, the other children's pipes
// among them, so side by side each would wait for the others to end.
int DefaultJobs() {
#ifdef _WIN32
  return 1;
#else
  // hardware_concurrency may return 0 when the number is unknown, which the lower bound turns into
  // 1. The explicit unsigned gives clamp one type for all three arguments.
  return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, unsigned(kMaxChildJobs)));
#endif
}

// Each STL from its model, `jobs` openscad runs at a time (no more than there are models). Every
// model is tried; the failure reported is that of the first model in order that failed, and the STLs
// that were made stay.
HostStatus MakeStls(const std::vector<std::string>& scads, const std::vector<std::string>& stls, int jobs) {
  // Sized up front with one slot per model. Each index is handed to one thread only, so the
  // threads write to different elements and need no lock, and the vector must not grow while they
  // run.
  std::vector<HostStatus> results(scads.size(), HostStatus::Ok());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands out the next model, so a thread that finishes early takes more
    // work. With 3 models and 2 threads, indexes 0 and 1 go out first, whichever thread ends first
    // takes 2, and the later draws of 3 and 4 end both loops. stls must be as long as scads.
    for (size_t i = next++; i < scads.size(); i = next++) results[i] = MakeStl(scads[i], stls[i]);
  };
  std::vector<std::thread> workers;
  const size_t count = std::min(scads.size(), size_t(std::max(jobs, 1)));
  // Starts at 1 because the calling thread is a worker too: 5 models with jobs 3 start two
  // threads. With one job or no models no thread is started.
  for (size_t w = 1; w < count; ++w) workers.emplace_back(work);
  work();
  // The threads use this function's locals by reference, so all must have ended before results is
  // read and before the function returns.
  for (std::thread& worker : workers) worker.join();
  for (const HostStatus& result : results)
    if (!result.ok()) return result;
  return HostStatus::Ok();
}

}  // namespace

// Returns the process's exit status. The shaping check stands after the parse in the same
// condition, so it sees only options that parsed.
int StrutsCommand(const std::vector<std::string>& args) {
  CutListArgs parsed;
  int exitStatus = 0;
  if (!ParseCommandLine(StrutsSyntax(), args, OptionTargets().Add(&parsed).Add(&parsed.options).Add(&parsed.shape),
                        &exitStatus) ||
      !ShapingFits(StrutsSyntax(), parsed, &exitStatus))
    return exitStatus;
  ShapedCutList shaped;
  if (!MakeCutList(StrutsSyntax(), parsed, &shaped, &exitStatus)) return exitStatus;
  // The lines describing the dome are left out with --json, so that the output stays a single JSON
  // object.
  if (parsed.json) {
    std::printf("%s\n", shapekit::CutListJson(shaped.list, shaped.hubs).c_str());
  } else {
    for (const std::string& line : shaped.lines) std::printf("%s\n", line.c_str());
    std::printf("%s", shapekit::CutListText(shaped.list, shaped.hubs).c_str());
  }
  return 0;
}

// The option, folder and openscad checks come before the dome is made, so a mistake in them costs
// no module run. The folder is created only once the hubs are planned, so a dome that cannot be
// printed leaves no empty folder behind.
int HubsCommand(const std::vector<std::string>& args) {
  CutListArgs parsed;
  HubsArgs hubs;
  int exitStatus = 0;
  // Holds pointers to parsed and hubs, which the parser fills in place; the nested structures are
  // added separately because options are bound to their members directly.
  const OptionTargets targets =
      OptionTargets().Add(&parsed).Add(&parsed.options).Add(&parsed.shape).Add(&hubs).Add(&hubs.sizes);
  if (!ParseCommandLine(HubsSyntax(), args, targets, &exitStatus)) return exitStatus;
  // The table has checked every size's range; PlanPrintableHubs checks them again for its other callers.
  const shapekit::HubPrintOptions& sizes = hubs.sizes;
  const shapekit::Unit unit = sizes.unit;
  const auto length = [unit](double v, int finer = 0) { return shapekit::FormatLength(v, unit, finer); };
  const std::optional<PlateSize> plate = hubs.plate;
  if (hubs.spares && !plate) return UsageFailed("hubs", "--spares needs --plate");
  const int spares = hubs.spares.value_or(0);
  const int facets = hubs.facets;
  const std::filesystem::path dir = hubs.output;
  std::error_code error;
  // With an error_code these calls return false on failure instead of throwing.
  const bool exists = std::filesystem::exists(dir, error);
  if (exists && !std::filesystem::is_directory(dir, error))
    return CommandFailed("hubs", "'" + dir.string() + "' is not a folder: -o names the folder the hub files go into");
  // Looked up once, and the answer steers the rest of the command: without openscad a run with
  // --plate stops here, while one without it still writes the models and the list.
  const bool openscad = !FindProgram("openscad").empty();
  if (plate && !openscad)
    return CommandFailed("hubs", "--plate lays out the hubs' STL files, which openscad makes, and openscad was not "
                                 "found on PATH (install the package openscad)");

  ShapedCutList shaped;
  if (!ShapingFits(HubsSyntax(), parsed, &exitStatus) || !MakeCutList(HubsSyntax(), parsed, &shaped, &exitStatus))
    return exitStatus;
  shapekit::HubPrintPlan plan;
  // An empty string means the plan succeeded; anything else is the reason it did not.
  const std::string planFault =
      shapekit::PlanPrintableHubs(shaped.made.mesh, shaped.list, shaped.hubs, sizes, &plan);
  if (!planFault.empty()) return CommandFailed("hubs", "cannot plan the hubs: " + planFault);

  // create_directories returns false for a folder that is already there, so it is called only when
  // the folder is missing.
  if (!exists && !std::filesystem::create_directories(dir, error))
    return CommandFailed("hubs", "cannot make the folder '" + dir.string() + "': " + error.message());
  // The list first, its measured columns empty, so that a run stopped while openscad works leaves the
  // models and the list; it is written again once the STLs are measured.
  const std::string csv = (dir / "hubs.csv").string();
  HostStatus status = WriteFileAtomically(csv, HubsCsv(plan, {}));
  std::vector<std::string> scads;
  // The status test skips the models when the list could not be written and stops at the first
  // model that fails. After a full pass scads[i] belongs to plan.hubs[i], which the STL names and
  // MakeStls rely on.
  for (size_t i = 0; i < plan.hubs.size() && status.ok(); ++i) {
    scads.push_back((dir / ("hub-" + plan.hubs[i].name + ".scad")).string());
    status = WriteFileAtomically(scads.back(), [&](ByteSink& out) {
      SinkStream stream(out);
      WriteHubScad(plan, i, stream, facets);
      return HostStatus::Ok();
    });
  }
  if (!status.ok()) return CommandFailed("hubs", status.message());
  // A missing openscad is no failure here: the note goes to standard error, the tables below are
  // still printed and the command returns 0.
  if (!openscad)
    std::fprintf(stderr,
                 "tavix-host hubs: note: openscad was not found on PATH (install the package openscad): wrote "
                 "the .scad models, no STL, so no overhangs are measured\n");
  // One row per hub class, in plan order. measured is set only after an STL has been read back and
  // checked, and the final printout depends on it.
  std::vector<PrintedHubRow> rows(plan.hubs.size());
  std::vector<std::vector<int>> held;  // per class, how many each plate holds
  int plates = 0;
  if (openscad) {
    std::vector<std::string> stls;
    for (const shapekit::PrintHub& hub : plan.hubs) stls.push_back((dir / ("hub-" + hub.name + ".stl")).string());
    // A failure in any model ends the command, but only after all have been tried; the first
    // hubs.csv and the finished STLs stay in the folder.
    status = MakeStls(scads, stls, hubs.jobs.value_or(DefaultJobs()));
    if (!status.ok()) return CommandFailed("hubs", status.message());
    // What the slicer will see: each STL read back, seated on the bed, its steepest overhang.
    std::vector<CollectedMesh> meshes(plan.hubs.size());
    std::vector<shapekit::PrintedShape> shapes(plan.hubs.size());
    for (size_t i = 0; i < plan.hubs.size(); ++i) {
      std::string bytes, fault;
      // Accepts at most 2 GiB. The cast comes before the shift because 1 << 31 does not fit a
      // 32-bit int.
      status = ReadRegularFile(stls[i], uint64_t(1) << 31, &bytes);
      if (!status.ok()) return CommandFailed("hubs", status.message());
      if (!ReadStl(bytes, &meshes[i], &fault))
        return CommandFailed("hubs", "openscad's '" + stls[i] + "' cannot be read back: " + fault);
      // The STL is in millimetres while the plan is in --unit, so the depth is converted first:
      // 0.001 in metres becomes 1 mm.
      shapes[i] = shapekit::MeasurePrinted(meshes[i], plan.hubs[i].nameDepth * shapekit::MillimetresPer(unit));
      // Checks both directions, since a hub that floats or sinks by more than 0.01 mm would not
      // sit on the bed as the plan laid it.
      if (std::fabs(shapes[i].low.z) > 0.01)
        return CommandFailed("hubs", "openscad's '" + stls[i] + "' does not stand on z = 0 (its lowest point is at " +
                                         std::to_string(shapes[i].low.z) + " mm)");
      rows[i].measured = true;
      rows[i].steepestOverhang = shapes[i].steepestOverhang;
    }
    if (plate) {
      // Packing works on single hubs, not classes: footprints has one entry per hub to print, and
      // classOf gives the class of the same entry. Counts of 2 and 1 with one spare each give
      // classOf 0, 0, 0, 1, 1.
      std::vector<std::pair<double, double>> footprints;
      std::vector<size_t> classOf;
      for (size_t i = 0; i < plan.hubs.size(); ++i)
        for (int k = 0; k < plan.hubs[i].count + spares; ++k) {
          footprints.push_back({shapes[i].high.x - shapes[i].low.x, shapes[i].high.y - shapes[i].low.y});
          classOf.push_back(i);
        }
      std::vector<std::vector<shapekit::PlatePlace>> laid;
      size_t tooLarge = 0;
      // On failure tooLarge is the index of a single hub, so its class name has to be looked up
      // through classOf.
      if (!shapekit::PackPlates(footprints, plate->width, plate->depth, kPlateGapMm, &laid, &tooLarge)) {
        // snprintf cuts the message to the buffer and still ends it, so a long class name cannot
        // overrun it.
        char text[200];
        std::snprintf(text, sizeof text, "hub %s is %.1f x %.1f mm on the bed, larger than the %d x %d mm plate: give "
                      "a larger --plate", plan.hubs[classOf[tooLarge]].name.c_str(), footprints[tooLarge].first,
                      footprints[tooLarge].second, plate->width, plate->depth);
        return CommandFailed("hubs", text);
      }
      // Indexed by class, then by plate, starting from zero. Plates count from 0 here and from 1
      // in file names and printed text.
      held.assign(plan.hubs.size(), std::vector<int>(laid.size(), 0));
      for (size_t n = 0; n < laid.size(); ++n) {
        std::vector<MeshPoint> points;
        std::vector<MeshTriangle> triangles;
        for (const shapekit::PlatePlace& place : laid[n]) {
          const size_t i = classOf[place.item];
          ++held[i][n];
          // Moves the hub's low corner to its place on the plate and its lowest point to z = 0.
          // With low.x at -15 and place.x at 42 the shift is 57, which puts the left edge at 42.
          const MeshPoint shift{place.x - shapes[i].low.x, place.y - shapes[i].low.y, -shapes[i].low.z};
          // Must be taken before this hub's points are added. Triangles refer to points by index,
          // so in the joined mesh they move up by the points already there: with 100 present,
          // triangle 0, 1, 2 becomes 100, 101, 102.
          const int32_t first = int32_t(points.size());
          for (const MeshPoint& q : meshes[i].points) points.push_back({q.x + shift.x, q.y + shift.y, q.z + shift.z});
          for (const MeshTriangle& t : meshes[i].triangles)
            triangles.push_back({t.first + first, t.second + first, t.third + first});
        }
        // Plates are written one at a time, so a failure here leaves the earlier plate files in
        // place and the list without its measured columns.
        status = WriteMeshFile((dir / ("plate-" + std::to_string(n + 1) + ".stl")).string(),
                               shapekit::MakeMesh(std::move(points), std::move(triangles)), std::string());
        if (!status.ok()) return CommandFailed("hubs", status.message());
      }
      // Plates that hold none of a class are skipped: counts of 4, 0 and 2 give "plate-1:4
      // plate-3:2".
      for (size_t i = 0; i < plan.hubs.size(); ++i)
        for (size_t n = 0; n < laid.size(); ++n)
          if (held[i][n] > 0)
            rows[i].plates += (rows[i].plates.empty() ? "" : " ") + std::string("plate-") + std::to_string(n + 1) +
                              ":" + std::to_string(held[i][n]);
      // Stays 0 without --plate, which keeps the later loop from touching the empty held.
      plates = int(laid.size());
    }
  }
  // Replaces the first list now that overhangs and plates are known. Without openscad there is
  // nothing to add, and status is still good from the steps above.
  if (openscad) status = WriteFileAtomically(csv, HubsCsv(plan, rows));
  if (!status.ok()) return CommandFailed("hubs", status.message());

  // The report starts only after every file has been written, so a run that fails earlier returns
  // before printing any of it.
  for (const std::string& line : shaped.lines) std::printf("%s\n", line.c_str());
  // Sums the hubs the dome itself needs; spares are not included.
  int points = 0;
  for (const shapekit::PrintHub& hub : plan.hubs) points += hub.count;
  // The strings made by length live until the end of the whole call, so their c_str pointers stay
  // valid while printf reads them.
  std::printf("%d hub classes for %d hubs (bore %s, tube %s across, sockets start %s from the centre; tightest "
              "angle %.4f degrees):\n",
              int(plan.hubs.size()), points, length(plan.boreDiameter).c_str(), length(2 * plan.outerRadius).c_str(),
              length(plan.socketStart).c_str(), plan.tightestAngle);
  for (size_t i = 0; i < plan.hubs.size(); ++i) {
    const shapekit::PrintHub& hub = plan.hubs[i];
    std::string printed;
    if (rows[i].measured) {
      char text[80];
      // The text spells out 45 while the comparison uses kSupportOverhang, so changing the
      // constant means changing the text. An overhang exactly at the limit prints "no".
      std::snprintf(text, sizeof text, ", steepest overhang %.1f degrees, supports at 45: %s",
                    rows[i].steepestOverhang, rows[i].steepestOverhang > shapekit::kSupportOverhang ? "yes" : "no");
      printed = text;
    }
    std::printf("  %-12s print %4d  %s, struts %s, on its %s%s%s\n", hub.name.c_str(), hub.count,
                hub.base ? "base" : "ring", shapekit::SocketLabels(hub, plan.cutLengths.size()).c_str(),
                BedFace(hub), hub.mirror.empty() ? "" : (", mirror of " + hub.mirror).c_str(), printed.c_str());
  }
  std::printf("Strut cut lengths (centre to centre less the two hubs):\n");
  // Fine enough that classes read apart, though no finer than a quarter of the tape's step (a random
  // dome's classes may differ by far less than anyone can cut).
  std::vector<double> centres;
  for (const shapekit::StrutClass& c : shaped.list.strutClasses) centres.push_back(c.length);
  // Takes the finer of the two results for both columns, so that centre lengths and cut lengths
  // are printed to the same precision.
  const int finer = std::max(shapekit::FinerToTellApart(centres, unit, 2),
                             shapekit::FinerToTellApart(plan.cutLengths, unit, 2));
  // plan.cutLengths is read by the strut class's index, so it must follow the order of
  // strutClasses.
  for (size_t i = 0; i < shaped.list.strutClasses.size(); ++i) {
    const shapekit::StrutClass& c = shaped.list.strutClasses[i];
    std::printf("  %-6s %6d  centres %s  cut %s\n", c.label.c_str(), c.count, length(c.length, finer).c_str(),
                length(plan.cutLengths[i], finer).c_str());
  }
  // Reads held the other way round, plate by plate, to list what each file contains: classes P and
  // Q with 4 and 2 hubs on a plate print as "P x4, Q x2".
  for (size_t n = 0; n < size_t(plates); ++n) {
    std::string list;
    for (size_t i = 0; i < plan.hubs.size(); ++i)
      if (held[i][n] > 0) list += (list.empty() ? "" : ", ") + plan.hubs[i].name + " x" + std::to_string(held[i][n]);
    std::printf("plate-%d.stl: %s\n", int(n + 1), list.c_str());
  }
  // The number of models is the number of hub classes, since each class has one .scad file however
  // many copies are to be printed.
  std::printf("wrote %s: hubs.csv and %d models%s%s\n", dir.string().c_str(), int(plan.hubs.size()),
              openscad ? ", each as .scad and .stl" : " (.scad)",
              plates > 0 ? (", " + std::to_string(plates) + " plates").c_str() : "");
  return 0;
}
