#pragma once
// What the commands share: the error line, help, picture sizes, output checks and rendering a set of
// domes to a picture.
#include <string>
#include <vector>

#include "Host/tavix-host/HostStatus.h"
#include "Host/tavix-host/PovScene.h"

// Writes "tavix-host <command>: <message>" to stderr and answers the exit status 1.
int CommandFailed(const std::string& command, const std::string& message);

// True when the arguments ask for the command's help (--help or -h anywhere).
bool WantsHelp(const std::vector<std::string>& args);

// The option text that every command making a dome takes, for the help texts.
extern const char kDomeOptionsHelp[];

inline constexpr int kDefaultPictureWidth = 640, kDefaultPictureHeight = 480;

// "WxH", each side a whole number from 16 to 16384.
HostStatus ParsePictureSize(const std::string& text, int* width, int* height);

// The extension of path in lower case, with its dot ("" when there is none).
std::string LowerExtension(const std::string& path);

// Fails with a line naming path when no file can be created there (a missing folder, no
// permission, a folder in the way), before any work is done for it. Leaves nothing behind.
HostStatus CheckOutputWritable(const std::string& path);

// Writes the scene of domes to a temporary POV-Ray file and renders it to pngPath; the temporary
// file is removed whatever happens (a signal that stops the host included).
HostStatus RenderDomes(const std::vector<PovDome>& domes, const PovSceneSettings& settings, const std::string& pngPath,
                       PovSceneReport* report = nullptr);
HostStatus RenderDomes(size_t count, const PovDomeSource& source, const PovSceneSettings& settings,
                       const std::string& pngPath, PovSceneReport* report = nullptr);

// The note a command prints when the picture was too small for its labels.
std::string LabelsOmittedNote(const PovSceneSettings& settings);
