/*
 * Runs a program to its end and returns its exit status with what it wrote to standard output and
 * standard error. RunChild sends the two streams to files in the given folder, waits, then reads
 * and deletes them, so a child that writes a lot does not block on a full pipe. RunHost puts the
 * path of the host program in front of the arguments, and Host does the same with a scratch
 * directory as the folder. A status is stored only when the child ran and its exit code could be
 * read; otherwise ChildResult keeps its initial one.
 */
#include "tests/host/ChildProcess.h"

#include "Host/HostKit/ModuleLoader.h"
#include "Host/tavix-host/system/ExternalProgram.h"
#include "tests/host/HostTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include "Host/tavix-host/system/WideNames.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare environ.
extern char** environ;
#endif

namespace hosttest {

namespace {

std::string ReadAndRemove(const std::string& path) {
  std::string text;
  {
    // The inner block closes the file before the removal, which Windows would refuse while the
    // stream is open. A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return text;
}

#ifdef _WIN32
HANDLE Inheritable(const std::string& path) {
  // TRUE makes the handle inheritable; without it the child could not write through it.
  SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
  return CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& folder) {
  ChildResult result;
  static int counter = 0;
  const std::string base = (std::filesystem::path(folder) / ("child-" + std::to_string(counter++))).string();
  const std::string outPath = base + ".out", errPath = base + ".err";
#ifdef _WIN32
  std::string line;
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + QuoteCommandLineArgument(arg);
  HANDLE out = Inheritable(outPath), err = Inheritable(errPath);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  // Wide, as a person's shell starts it: a name outside the code page reaches the program intact.
  std::wstring command = Widen(line);
  // CreateProcessW may write into the command line, so it gets a mutable buffer with its own
  // terminator.
  command.push_back(L'\0');
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
      CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result.status = int(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
#else
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // posix_spawn does not search PATH, so the first argument has to be a usable path to the
  // program.
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    // A child killed by a signal has no exit code, so the status stays as it was.
    if (waited == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
#endif
  result.out = ReadAndRemove(outPath);
  result.err = ReadAndRemove(errPath);
#ifdef _WIN32
  // A Windows program writes its text streams with CR LF line ends; compare lines as lines.
  for (std::string* text : {&result.out, &result.err}) {
    std::string lines;
    for (size_t i = 0; i < text->size(); ++i) {
      // Only a CR right before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
      if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')) lines += (*text)[i];
    }
    *text = lines;
  }
#endif
  return result;
}

// The name is appended without a separator, so the string from ExecutableFolder has to end in one.
std::string HostProgram() {
#ifdef _WIN32
  return ExecutableFolder() + "tavix-host.exe";
#else
  return ExecutableFolder() + "tavix-host";
#endif
}

ChildResult RunHost(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> argv = {HostProgram()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunChild(argv, folder);
}

ChildResult Host(const std::vector<std::string>& args, const ScratchDir& dir) { return RunHost(args, dir.File("")); }

std::string DescribeHost(const std::vector<std::string>& args) {
  std::string text = "tavix-host";
  for (const std::string& a : args) text += " " + a;
  return text;
}

}  // namespace hosttest
