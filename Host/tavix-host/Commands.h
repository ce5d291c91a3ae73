#pragma once
// tavix-host's commands. Each takes the arguments after its name, prints its help for --help, and
// answers the process's exit status: 0 on success, 1 after one line on stderr that names the problem.
#include <string>
#include <vector>

int InfoCommand(const std::vector<std::string>& args);
int MeshCommand(const std::vector<std::string>& args);
int RenderCommand(const std::vector<std::string>& args);
int GalleryCommand(const std::vector<std::string>& args);
int SceneCommand(const std::vector<std::string>& args);
int DialogCommand(const std::vector<std::string>& args);
