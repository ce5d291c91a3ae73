#pragma once
// Runs a program as a child process, the way a person runs tavix-host from a shell: no shell in
// between, stdout and stderr kept apart (each into a file, so a chatty child never blocks).
#include <string>
#include <vector>

namespace hosttest {

struct ChildResult {
  int status = -1;  // the exit status, or -1 when the program could not be started or did not exit
  std::string out, err;  // line ends as LF on every build
};

// argv[0] is a path to the program. The two capture files go into folder and are removed.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& folder);

// The built tavix-host beside the test program.
std::string HostProgram();
// tavix-host with these arguments, its capture files in folder.
ChildResult RunHost(const std::vector<std::string>& args, const std::string& folder);
// tavix-host with these arguments, its capture files in the test's scratch directory.
class ScratchDir;
ChildResult Host(const std::vector<std::string>& args, const ScratchDir& dir);
// "tavix-host arg arg ...", for a failure message.
std::string DescribeHost(const std::vector<std::string>& args);

}  // namespace hosttest
