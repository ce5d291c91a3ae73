// tavix-host info: what the module says about itself and its object type.
#include <cstdio>
#include <cstring>

#include "Host/HostKit/PluginHost.h"
#include "Host/tavix-host/commands/CommandSupport.h"
#include "Host/tavix-host/options/DomeOptions.h"
#include "Host/tavix-host/commands/Commands.h"
#include "Host/tavix-host/dome/HostSession.h"
#include "Host/tavix-host/dome/ObjectNames.h"

namespace {

// Opens a session on the module and prints what it reports: its information record, its interfaces
// and the object type described by the factory table. InfoCommand reads the command line against a
// table holding only the module option, then works through the session's PluginHost in one pass.
// No dome is made and no file is written, so a failure after parsing can come only from opening
// the module.
const CommandSyntax& InfoSyntax() {
  static const CommandSyntax syntax = {
      "info",
      "[--module PATH]",
      "Loads the module (by default the one beside tavix-host), prints its information record, binds\n"
      "each interface to a table of its kind and shows the object type that the factory describes.\n",
      {},
      {ModuleOptionGroup()},
      ""};
  return syntax;
}

// A kind this host does not know gets a name as well, so the interface is still listed, with its
// raw number beside it.
const char* KindName(int32_t kind) {
  switch (kind) {
    case kFactoryKind: return "object factory";
    case kSceneKind: return "scene interface";
    default: return "unknown kind";
  }
}
}  // namespace

int InfoCommand(const std::vector<std::string>& args) {
  DomeOptions module;  // --module only
  int exitStatus = 0;
  if (!ParseCommandLine(InfoSyntax(), args, OptionTargets().Add(&module), &exitStatus)) return exitStatus;
  std::unique_ptr<HostSession> session;
  const HostStatus opened = HostSession::Open(module.modulePath, &session);
  if (!opened.ok()) return CommandFailed("info", opened.message());
  // Belongs to the session, which therefore has to stay in scope until the last line is printed.
  PluginHost* host = &session->Host();
  const std::string& path = session->ModulePath();
  const DLLInfo& info = host->Info();
  std::printf("module       %s\n", path.c_str());
  std::printf("plug-in      %s\n", FieldText(info.pluginName).c_str());
  std::printf("description  %s\n", FieldText(info.description).c_str());
  std::printf("notice       %s\n", FieldText(info.notice).c_str());
  std::printf("contact      %s\n", FieldText(info.contact).c_str());
  std::printf("web          %s\n", FieldText(info.webAddress).c_str());
  std::printf("icon         %s\n", info.icon ? "loaded" : "none");
  std::printf("interfaces   %d\n", int(info.interfaceCount));
  for (int32_t i = 0; i < info.interfaceCount; ++i) {
    // Bound is decided by position, not by kind: a second factory at an index other than
    // FactoryIndex is listed as not bound.
    const bool bound = i == host->FactoryIndex() || i == host->SceneIndex();
    std::printf("  %d: kind %d (%s), version %d: %s\n", int(i), int(info.interfaces[i].kind),
                KindName(info.interfaces[i].kind), int(info.interfaces[i].version), bound ? "bound" : "not bound");
  }
  const FactoryTable& factory = host->Factory();
  // The attributes appear in decimal and in hex so that single flags can be read off; 18, for
  // instance, prints as 18 (0x0012).
  std::printf("object type  name \"%s\", mask \"%s\", attributes %d (0x%04X), bitmap %d\n",
              FieldText(factory.objectName).c_str(),
              FieldText(factory.objectMask).c_str(), int(factory.objectAttributes),
              unsigned(factory.objectAttributes), int(factory.bitmapID));
  std::printf("first names  %s, %s, ...\n", session->ObjectName(1).c_str(), session->ObjectName(2).c_str());
  return 0;
}
