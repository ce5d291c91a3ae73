// tavix-host: the reference host. It loads the dome module, and reaches it only through the module's
// two exports and the tables they fill, as a modelling program does.
#include <cstdio>
#include <string>
#include <vector>

#include "Host/tavix-host/Commands.h"

namespace {

const char kUsage[] =
    "usage: tavix-host <command> [options]\n"
    "\n"
    "commands:\n"
    "  info      the module's information record, its interfaces and its object type\n"
    "  mesh      make a dome and write its mesh (.obj, .ply, .off, .stl, .pov)\n"
    "  render    make a dome and render it to a PNG with povray\n"
    "  gallery   one picture of every base solid at divisions 0 to 4 and some random domes\n"
    "  scene     a scene file of domes: scene add, scene list, scene export\n"
    "  dialog    the module's parameter dialog in a host window, with a dome bound\n"
    "\n"
    "tavix-host <command> --help describes a command and its options.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("tavix-host: give a command (tavix-host --help lists them)\n", stderr);
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "info") return InfoCommand(args);
  if (command == "mesh") return MeshCommand(args);
  if (command == "render") return RenderCommand(args);
  if (command == "gallery") return GalleryCommand(args);
  if (command == "scene") return SceneCommand(args);
  if (command == "dialog") return DialogCommand(args);
  std::fprintf(stderr, "tavix-host: unknown command '%s' (tavix-host --help lists the commands)\n", command.c_str());
  return 1;
}
