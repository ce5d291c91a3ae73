// tavix-host scene add, list and export: the host's own file of domes, each kept as the record the
// module wrote and made again through the module's load request.
#include <cmath>
#include <cstdio>
#include <memory>

#include "Host/tavix-host/CommandSupport.h"
#include "Host/tavix-host/Commands.h"
#include "Host/tavix-host/HostSession.h"
#include "Host/tavix-host/MeshWriters.h"
#include "Host/tavix-host/SceneFile.h"

namespace {

// Ends with an empty line because SceneCommand prints the dome options straight after it.
const char kSceneUsage[] =
    "usage: tavix-host scene add SCENE [dome options]\n"
    "       tavix-host scene list SCENE [--module PATH]\n"
    "       tavix-host scene export SCENE -o FILE.pov|FILE.png [--size WxH] [--module PATH]\n"
    "\n"
    "A scene file of domes, each stored as the record the module writes for it.\n"
    "  add     makes a dome through the module and adds it (creates SCENE when it does not exist)\n"
    "  list    each dome's name (from the object type's name mask) with its points and triangles\n"
    "  export  all domes side by side, as a POV-Ray scene or rendered to a PNG (640x480 unless\n"
    "          --size is given)\n"
    "\n";

// The record is kept beside the dome made from it, because List and Export read the dome's values
// from the record through DomeValuesOf.
struct LoadedDome {
  std::string name;
  std::unique_ptr<ModuleDome> dome;
  std::vector<uint8_t> record;
};

// The scene's domes, made again through the module; nothing is created unless every record of the
// file passed the checks.
HostStatus LoadScene(HostSession& session, const std::string& path, std::vector<LoadedDome>* loaded) {
  // The steps go from cheap to costly: read the file, check all its records, and only then make
  // domes one by one through the session.
  std::vector<SceneDome> domes;
  HostStatus status = LoadSceneFile(path, &domes);
  if (!status.ok()) return status;
  status = session.CheckScene(domes, path);
  if (!status.ok()) return status;
  for (size_t i = 0; i < domes.size(); ++i) {
    LoadedDome entry;
    // Names come from the position in the file, counted from 1, and are not read from the file.
    // Add numbers a new dome the same way.
    entry.name = session.ObjectName(int(i) + 1);
    entry.record = domes[i].record;
    status = session.DomeFromRecord(domes[i].record, &entry.dome);
    if (!status.ok()) {
      // Drops the domes already made, so the caller gets either the whole scene or an empty list.
      loaded->clear();
      return HostStatus::Fail("'" + path + "': " + entry.name + ": " + status.message());
    }
    loaded->push_back(std::move(entry));
  }
  return HostStatus::Ok();
}

std::string Counts(const CollectedMesh& mesh) {
  return std::to_string(mesh.points.size()) + " points, " + std::to_string(mesh.triangles.size()) + " triangles";
}

// One number when the three scales are equal, otherwise all of them: 2, 2, 2 gives "2", and 2, 2,
// 3 gives "2,2,3".
std::string ScaleText(const DomeValues& v) {
  if (v.scaleX == v.scaleY && v.scaleY == v.scaleZ) return ShortestDouble(v.scaleX);
  return ShortestDouble(v.scaleX) + "," + ShortestDouble(v.scaleY) + "," + ShortestDouble(v.scaleZ);
}

// Makes, builds and saves the dome before the scene file is opened for change, so a dome that
// fails any of these steps leaves the file alone.
int Add(const std::string& path, const std::vector<std::string>& args) {
  DomeOptions options;
  HostStatus status = ParseDomeOptions(args, &options);
  if (!status.ok()) return CommandFailed("scene add", status.message());
  std::unique_ptr<HostSession> session;
  status = HostSession::Open(options.modulePath, &session);
  if (!status.ok()) return CommandFailed("scene add", status.message());

  std::unique_ptr<ModuleDome> dome;
  status = session->MakeDome(options, &dome);
  std::vector<uint8_t> record;
  CollectedMesh mesh;
  // A dome the module cannot build is refused now rather than found in the file later.
  if (status.ok()) status = dome->Build(&mesh);
  // Each step runs only if the one before succeeded, so the single check below reports whichever
  // failed first.
  if (status.ok()) status = dome->Save(&record);
  if (!status.ok()) return CommandFailed("scene add", status.message());
  // So is a dome no scene could show: a coordinate that is not a number poisons every export.
  const DomeValues values = DomeValuesOf(record);
  // Stops at the first bad point; its index in the message counts from 0, unlike the dome numbers.
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    const MeshPoint& p = mesh.points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return CommandFailed("scene add", "'" + path + "': cannot add " + DescribeDome(values) + ", scale " +
                                            ScaleText(values) + ": point " + std::to_string(i) +
                                            " of its mesh has a coordinate that is not a finite number");
  }
  size_t count = 0;
  // The domes already in the file are checked on the very list being changed, and a failed check
  // is returned before the new dome is appended. The slow work on the mesh is done by now, so the
  // callback stays short.
  status = ModifySceneLocked(path, [&](std::vector<SceneDome>* domes) {
    const HostStatus checked = session->CheckScene(*domes, path);
    if (!checked.ok()) return checked;
    domes->push_back({session->TypeName(), record});
    // Taken inside the callback, since the list is out of reach afterwards. It is also the new
    // dome's number, because that dome is the last one.
    count = domes->size();
    return HostStatus::Ok();
  });
  if (!status.ok()) return CommandFailed("scene add", status.message());
  std::printf("%s: added %s (%s: %s); %d dome%s\n", path.c_str(), session->ObjectName(int(count)).c_str(),
              DescribeDome(values).c_str(), Counts(mesh).c_str(), int(count), count == 1 ? "" : "s");
  return 0;
}

// --module PATH and, for export, -o FILE and --size WxH.
HostStatus ParseSceneArgs(const std::vector<std::string>& args, bool exporting, std::optional<std::string>* module,
                          std::string* output, int* width, int* height) {
  // A flag is needed because width and height already hold the caller's defaults, so their values
  // cannot show whether --size was given.
  bool sizeGiven = false;
  // Every option takes one value, so the arguments are read in pairs.
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& arg = args[i];
    // For list, -o and --size count as unknown options, which is why its output and size variables
    // stay unchanged.
    const bool known = arg == "--module" || (exporting && (arg == "-o" || arg == "--output" || arg == "--size"));
    if (!known)
      return HostStatus::Fail(arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'");
    // Refusing empty values lets an empty output mean "not given yet" below.
    if (i + 1 >= args.size() || args[i + 1].empty()) return HostStatus::Fail(arg + " needs a value");
    const std::string& value = args[i + 1];
    if (arg == "--module") {
      if (*module) return HostStatus::Fail("--module is given twice");
      *module = value;
    } else if (arg == "--size") {
      if (sizeGiven) return HostStatus::Fail("--size is given twice");
      sizeGiven = true;
      const HostStatus size = ParsePictureSize(value, width, height);
      if (!size.ok()) return size;
    } else {
      // Both spellings share one field, so "-o a.pov --output b.pov" is refused as given twice.
      if (!output->empty()) return HostStatus::Fail(arg + " is given twice");
      *output = value;
    }
  }
  if (exporting && output->empty()) return HostStatus::Fail("give the output file with -o FILE.pov or -o FILE.png");
  return HostStatus::Ok();
}

int List(const std::string& path, const std::vector<std::string>& args) {
  std::optional<std::string> module;
  std::string output;
  int width = 0, height = 0;
  HostStatus status = ParseSceneArgs(args, false, &module, &output, &width, &height);
  if (!status.ok()) return CommandFailed("scene list", status.message());
  std::unique_ptr<HostSession> session;
  status = HostSession::Open(module, &session);
  if (!status.ok()) return CommandFailed("scene list", status.message());
  // Declared after the session, so the domes are destroyed before the session that made them.
  // Export keeps the same order.
  std::vector<LoadedDome> domes;
  status = LoadScene(*session, path, &domes);
  if (!status.ok()) return CommandFailed("scene list", status.message());
  std::printf("%s: %d dome%s\n", path.c_str(), int(domes.size()), domes.size() == 1 ? "" : "s");
  for (LoadedDome& entry : domes) {
    CollectedMesh mesh;
    // A dome that does not build gets "no mesh" and the reason on its own line; the list goes on
    // and the command still succeeds.
    const HostStatus built = entry.dome->Build(&mesh);
    std::printf("%s  %s  (%s)\n", entry.name.c_str(), built.ok() ? Counts(mesh).c_str() : ("no mesh: " + built.message()).c_str(),
                DescribeDome(DomeValuesOf(entry.record)).c_str());
  }
  return 0;
}

int Export(const std::string& path, const std::vector<std::string>& args) {
  std::optional<std::string> module;
  std::string output;
  // The defaults must be set before parsing, which writes them only when --size is given.
  int width = kDefaultPictureWidth, height = kDefaultPictureHeight;
  HostStatus status = ParseSceneArgs(args, true, &module, &output, &width, &height);
  if (!status.ok()) return CommandFailed("scene export", status.message());
  // Compared in lower case, so OUT.PNG is accepted. After this check the extension alone chooses
  // between writing and rendering.
  const std::string ext = LowerExtension(output);
  if (ext != ".pov" && ext != ".png")
    return CommandFailed("scene export", "cannot write '" + output + "': export writes FILE.pov or FILE.png");
  // Output problems are found before the module is opened and any dome is made. The second check
  // keeps an export from replacing the scene file it reads.
  status = CheckOutputWritable(output);
  if (status.ok()) status = CheckNotSameFile(path, output);
  if (!status.ok()) return CommandFailed("scene export", status.message());
  std::unique_ptr<HostSession> session;
  status = HostSession::Open(module, &session);
  if (!status.ok()) return CommandFailed("scene export", status.message());
  std::vector<LoadedDome> loaded;
  status = LoadScene(*session, path, &loaded);
  if (!status.ok()) return CommandFailed("scene export", status.message());
  if (loaded.empty()) return CommandFailed("scene export", "'" + path + "' holds no domes");

  // Up to 5 domes stand in one row. With 6, columns is 0 and the layout chooses: 3 columns and 2
  // rows.
  PovSceneSettings settings;
  settings.width = width;
  settings.height = height;
  // Side by side in one row; a large scene goes into a near-square grid.
  settings.columns = loaded.size() <= 5 ? int(loaded.size()) : 0;
  // Labels when a font is at hand; the scene is whole without them.
  settings.fontPath = FindLabelFont();
  // One dome's mesh at a time: each is built when the writer comes to it and written out at once.
  CollectedMesh mesh;
  // This and mesh live outside the callback because the PovDome it fills points to mesh. Each call
  // overwrites both, so a dome handed out earlier must not be used after the next call.
  std::string printOutput;
  const PovDomeSource source = [&](size_t i, PovDome* dome) {
    mesh = CollectedMesh{};
    const HostStatus built = loaded[i].dome->Build(&mesh);
    if (!built.ok()) return HostStatus::Fail("'" + path + "': " + loaded[i].name + ": " + built.message());
    const DomeValues values = DomeValuesOf(loaded[i].record);
    // Mirroring turns the winding of every triangle around, as a scale of -1, 1, 1 does. Reversing
    // the corners turns it back, so the faces keep pointing the same way.
    if (ScalesMirror(values.scaleX, values.scaleY, values.scaleZ)) ReverseCorners(&mesh);
    printOutput = loaded[i].dome->PrintPOV();
    *dome = {&mesh, printOutput, settings.fontPath.empty() ? "" : loaded[i].name};
    return HostStatus::Ok();
  };
  PovSceneReport report;
  status = ext == ".pov" ? WritePovScene(output, loaded.size(), settings, source, &report)
                         : RenderDomes(loaded.size(), source, settings, output, &report);
  if (!status.ok()) return CommandFailed("scene export", status.message());
  // Missing labels are only a note on stderr; the picture exists and the command succeeds.
  if (report.labelsOmitted) std::fprintf(stderr, "tavix-host scene export: %s\n", LabelsOmittedNote(settings).c_str());
  std::printf("%s %s (%d dome%s)\n", ext == ".pov" ? "wrote" : "rendered", output.c_str(), int(loaded.size()),
              loaded.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace

int SceneCommand(const std::vector<std::string>& args) {
  if (args.empty()) return CommandFailed("scene", "give a scene command: add, list or export (see tavix-host scene --help)");
  // Asked before the command name and the scene are checked, so help does not need a complete
  // command line.
  if (WantsHelp(args)) {
    std::fputs(kSceneUsage, stdout);
    std::fputs(kDomeOptionsHelp, stdout);
    return 0;
  }
  const std::string& sub = args[0];
  if (sub != "add" && sub != "list" && sub != "export")
    return CommandFailed("scene", "unknown scene command '" + sub + "' (add, list or export)");
  // A leading "-" means the scene was forgotten: in "scene list --module X" the option must not be
  // taken for a file name.
  if (args.size() < 2 || args[1].empty() || args[1].rfind("-", 0) == 0)
    return CommandFailed("scene " + sub, "give the scene file first: tavix-host scene " + sub + " SCENE ...");
  // Valid only because the check above guarantees at least two arguments.
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (sub == "add") return Add(args[1], rest);
  if (sub == "list") return List(args[1], rest);
  return Export(args[1], rest);
}
