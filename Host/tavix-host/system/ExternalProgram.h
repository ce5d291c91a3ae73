#pragma once
// Runs the external programs the host relies on (the renderer, and in tests the mesh checkers).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The full path of program when a directory on PATH holds it (program.exe on Windows), else "".
std::string FindProgram(const std::string& program);

// Runs argv[0] (looked up on PATH) with the other arguments and no shell between; collects what it
// writes to stdout and stderr into output, or hands it to onOutput as it comes when that is given.
// The result is its exit status, or -1 when it could not be started or did not exit. On Linux the
// child ends with the host: when a signal stops the host, and when the host dies in any other way.
int RunCommand(const std::vector<std::string>& argv, std::string* output,
               const std::function<void(const char* data, size_t size)>& onOutput = nullptr);

#ifdef _WIN32
// One argument quoted so that the C run-time's command-line splitting gives it back unchanged.
std::string QuoteCommandLineArgument(const std::string& arg);
#endif
