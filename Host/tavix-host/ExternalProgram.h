#pragma once
// Runs the external programs the host relies on (the renderer, and in tests the mesh checkers).
#include <string>
#include <vector>

// The full path of program when a directory on PATH holds it (program.exe on Windows), else "".
std::string FindProgram(const std::string& program);

// Runs argv[0] (looked up on PATH) with the other arguments and no shell between; collects what it
// writes to stdout and stderr into output. The result is its exit status, or -1 when it could not
// be started.
int RunCommand(const std::vector<std::string>& argv, std::string* output);

#ifdef _WIN32
// One argument quoted so that the C run-time's command-line splitting gives it back unchanged.
std::string QuoteCommandLineArgument(const std::string& arg);
#endif
