#include "Host/tavix-host/CommandSupport.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "Host/tavix-host/FileOps.h"

const char kExitStatusHelp[] =
    "exit status: 0 success; 1 the command failed (one line on stderr names the problem, and an\n"
    "output file is as it was before); 2 the command line is wrong (one line on stderr; nothing was\n"
    "read or written).\n";

namespace {

int Report(const std::string& command, const std::string& message, int status) {
  if (command.empty()) std::fprintf(stderr, "tavix-host: %s\n", message.c_str());
  else std::fprintf(stderr, "tavix-host %s: %s\n", command.c_str(), message.c_str());
  return status;
}

}  // namespace

int CommandFailed(const std::string& command, const std::string& message) {
  return Report(command, message, kExitFailure);
}

int UsageFailed(const std::string& command, const std::string& message) { return Report(command, message, kExitUsage); }

bool ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& args, ParsedArgs* parsed,
                      int* exitStatus) {
  std::string message;
  switch (ParseArgs(spec, args, parsed, &message)) {
    case ParseOutcome::Run: return true;
    case ParseOutcome::Help:
      std::fputs(HelpText(spec).c_str(), stdout);
      *exitStatus = kExitSuccess;
      return false;
    case ParseOutcome::UsageError: break;
  }
  *exitStatus = UsageFailed(spec.name, message);
  return false;
}

OptionSpec PictureSizeOption(const std::string& defaultSize) {
  return SizeOption("--size", kMinPictureSide, kMaxPictureSide,
                    "the picture's size in pixels: {range} (default " + defaultSize + ")");
}

void PictureSizeFrom(const ParsedArgs& parsed, int* width, int* height) {
  if (const OptionValue* size = parsed.Find("--size")) {
    *width = size->width;
    *height = size->height;
  }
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
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR)
    return HostStatus::Fail("cannot write '" + path + "': it is a folder");
  // The writers replace path by renaming a file made beside it: try that folder now.
  const std::string probe = path + ".probe-" + std::to_string(CurrentProcessId());
  FileOps& ops = FileOps::System();
  int handle = -1;
  const HostStatus created = ops.CreateNew(probe, &handle);
  if (!created.ok()) return HostStatus::Fail("cannot write '" + path + "': " + created.message());
  (void)ops.Close(handle);
  (void)ops.Remove(probe);
  return HostStatus::Ok();
}

HostStatus RenderDomes(const std::vector<PovDome>& domes, const PovSceneSettings& settings, const std::string& pngPath) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = ".";
  static unsigned counter = 0;
  const std::string scene =
      (folder / ("tavix-host-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(counter++) + ".pov")).string();
  HostStatus status = WritePovScene(scene, domes, settings);
  if (status.ok()) status = RenderPovScene(scene, pngPath, settings.width, settings.height);
  (void)FileOps::System().Remove(scene);
  return status;
}
