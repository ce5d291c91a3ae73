#include "Host/tavix-host/CommandSupport.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>


#include "Host/tavix-host/FileOps.h"

namespace {

bool ParseSide(const std::string& text, int* side) {
  if (text.empty() || text.size() > 5) return false;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  *side = std::atoi(text.c_str());
  return true;
}

}  // namespace

const char kDomeOptionsHelp[] =
    "dome options (a dome starts from the module's defaults; only what you give is changed):\n"
    "  --solid NAME     tetrahedron, octahedron, icosahedron, dodecahedron, cube or octahexacube\n"
    "  --random         a random dome (points repelled on a sphere, covered by their hull)\n"
    "  --platonic V     the raw base-solid value (0 to 5 a solid, 99 a random dome)\n"
    "  --division D     subdivision levels of a geodesic dome (the dialog allows 0 to 4)\n"
    "  --points N       points of a random dome (the dialog allows 4 to 99)\n"
    "  --rand R         shortens a random dome's relaxation (0 to 20)\n"
    "  --scale S        scales the dome by S, or --scale X,Y,Z by each axis; an odd number of\n"
    "                   negative scales mirrors it, and the files turn its triangles to face outward\n"
    "  --record FILE    start from a stored 57-byte dome record instead of the defaults\n"
    "  --module PATH    the module to load (default: the one beside tavix-host)\n";

int CommandFailed(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "tavix-host %s: %s\n", command.c_str(), message.c_str());
  return 1;
}

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

HostStatus ParsePictureSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find_first_of("xX");
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseSide(text.substr(0, x), &w) || !ParseSide(text.substr(x + 1), &h))
    return HostStatus::Fail("--size: '" + text + "' is not WIDTHxHEIGHT (for example 640x480)");
  if (w < 16 || h < 16 || w > 16384 || h > 16384)
    return HostStatus::Fail("--size: " + text + " is out of range (16 to 16384 each side)");
  *width = w;
  *height = h;
  return HostStatus::Ok();
}

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

HostStatus CheckOutputWritable(const std::string& path) {
  // The writers replace path by renaming a file made beside it: try that folder now, under the
  // name a temporary of path would have.
  ReplaceTarget target;
  const HostStatus replaceable = PrepareReplace(path, &target);
  if (!replaceable.ok()) return replaceable;
  const std::string probe = TemporaryName(target);
  FileOps& ops = FileOps::System();
  int handle = -1;
  const HostStatus created = ops.CreateNew(probe, &handle);
  if (!created.ok()) return HostStatus::Fail("cannot write '" + path + "': " + created.message());
  (void)ops.Close(handle);
  (void)ops.Remove(probe);
  return HostStatus::Ok();
}

HostStatus RenderDomes(size_t count, const PovDomeSource& source, const PovSceneSettings& settings,
                       const std::string& pngPath, PovSceneReport* report) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = ".";
  // Named as a temporary of one file in the temporary folder, so that the scenes of hosts killed
  // mid-render are removed by the next render.
  ReplaceTarget target;
  HostStatus status = PrepareReplace((folder / "tavix-host-scene.pov").string(), &target);
  if (!status.ok()) return status;
  const std::string scene = TemporaryName(target, ".pov");
  const int slot = RemoveOnSignal(scene);
  status = WritePovScene(scene, count, settings, source, report);
  if (status.ok()) status = RenderPovScene(scene, pngPath, settings.width, settings.height, "the scene of " + pngPath);
  (void)FileOps::System().Remove(scene);
  ReleaseOnSignal(slot);
  return status;
}

HostStatus RenderDomes(const std::vector<PovDome>& domes, const PovSceneSettings& settings, const std::string& pngPath,
                       PovSceneReport* report) {
  return RenderDomes(
      domes.size(),
      [&](size_t i, PovDome* dome) {
        *dome = domes[i];
        return HostStatus::Ok();
      },
      settings, pngPath, report);
}

std::string LabelsOmittedNote(const PovSceneSettings& settings) {
  return "note: labels left out: at " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
         " their letters would be under " + std::to_string(static_cast<int>(kMinLabelPixels)) +
         " pixels high (give a larger --size)";
}
