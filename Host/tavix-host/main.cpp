// tavix-host: the reference host. It loads the dome module, and reaches it only through the module's
// two exports and the tables they fill, as a modelling program does.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Host/HostKit/ModuleLoader.h"
#include "Host/HostKit/PluginHost.h"

namespace {

const char kUsage[] =
    "usage: tavix-host <command> [options]\n"
    "\n"
    "commands:\n"
    "  info [--module PATH]   the module's information record, its interfaces and its object type\n"
    "\n"
    "tavix-host <command> --help describes a command.\n";

const char kInfoUsage[] =
    "usage: tavix-host info [--module PATH]\n"
    "\n"
    "Loads the module (by default the one beside tavix-host), prints its information record, binds\n"
    "each interface to a table of its kind and shows the object type that the factory describes.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "tavix-host: %s\n", message.c_str());
  return 1;
}

const char* KindName(int32_t kind) {
  switch (kind) {
    case 1: return "object factory";
    case 2: return "scene interface";
    default: return "unknown kind";
  }
}

// A text field of the record, never read past its width.
std::string Field(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

int Info(const std::vector<std::string>& args) {
  std::string modulePath = DefaultModulePath();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kInfoUsage, stdout);
      return 0;
    }
    if (args[i] == "--module") {
      if (i + 1 >= args.size()) return Fail("--module needs a path");
      modulePath = args[++i];
    } else {
      return Fail("info: unknown option " + args[i]);
    }
  }
  std::string error;
  auto host = PluginHost::Open(modulePath, &error);
  if (!host) return Fail(error);
  const DLLInfo& info = host->Info();
  std::printf("module       %s\n", modulePath.c_str());
  std::printf("plug-in      %s\n", Field(info.pluginName, sizeof info.pluginName).c_str());
  std::printf("description  %s\n", Field(info.description, sizeof info.description).c_str());
  std::printf("notice       %s\n", Field(info.notice, sizeof info.notice).c_str());
  std::printf("contact      %s\n", Field(info.contact, sizeof info.contact).c_str());
  std::printf("web          %s\n", Field(info.webAddress, sizeof info.webAddress).c_str());
  std::printf("icon         %s\n", info.icon ? "loaded" : "none");
  std::printf("interfaces   %d\n", int(info.interfaceCount));
  for (int32_t i = 0; i < info.interfaceCount; ++i) {
    const bool bound = i == host->FactoryIndex() || i == host->SceneIndex();
    std::printf("  %d: kind %d (%s), version %d: %s\n", int(i), int(info.interfaces[i].kind),
                KindName(info.interfaces[i].kind), int(info.interfaces[i].version), bound ? "bound" : "not bound");
  }
  const FactoryTable& factory = host->Factory();
  std::printf("object type  name \"%s\", mask \"%s\", attributes %d (0x%04X), bitmap %d\n",
              Field(factory.objectName, sizeof factory.objectName).c_str(),
              Field(factory.objectMask, sizeof factory.objectMask).c_str(), int(factory.objectAttributes),
              unsigned(factory.objectAttributes), int(factory.bitmapID));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "info") return Info(args);
  return Fail("unknown command " + command + " (tavix-host --help lists the commands)");
}
