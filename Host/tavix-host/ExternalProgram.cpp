/*
 * Finds programs on PATH and runs them, gathering stdout and stderr in one string. On Windows
 * RunCommand quotes the arguments into one line for _popen; elsewhere posix_spawnp starts the
 * child with both streams on a pipe. Either way the output is read to its end before the exit
 * status is collected, because a child facing a full pipe would block and never exit.
 */
#include "Host/tavix-host/ExternalProgram.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

std::string FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::string();
#ifdef _WIN32
  const char separator = ';';
  const std::string file = program + ".exe";
#else
  const char separator = ':';
  const std::string& file = program;
#endif
  const std::string dirs = path;
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t end = dirs.find(separator, from);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(from, end - from);
    // After the last entry end equals dirs.size(), so from goes one past it and the loop stops.
    from = end + 1;
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + file;
#ifdef _WIN32
    if (_access(candidate.c_str(), 0) == 0) return candidate;
#else
    struct stat info;
    // Directories can carry the execute permission too, so the regular-file test has to come with
    // it.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
#endif
  }
  return std::string();
}

#ifdef _WIN32

// Backslashes are counted and held back until the next character is known, because they are
// special only in front of a quote.
std::string QuoteCommandLineArgument(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1, the last of which escapes the quote: one
    // backslash and a quote turn into three backslashes and a quote.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes end up before the closing quote, so they are doubled to keep them from
  // escaping it.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

int RunCommand(const std::vector<std::string>& argv, std::string* output) {
  output->clear();
  if (argv.empty()) return -1;
  std::string line;
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + QuoteCommandLineArgument(arg);
  // _popen hands the line to cmd.exe, which strips one outer pair of quotes.
  FILE* pipe = _popen(("\"" + line + " 2>&1\"").c_str(), "rb");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  return _pclose(pipe);
}

#else

int RunCommand(const std::vector<std::string>& argv, std::string* output) {
  output->clear();
  if (argv.empty()) return -1;
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> args;
  // The pointers refer to argv's own strings, which must outlive the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end, or the read below would never see the end of the output.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return -1;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n > 0) output->append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR) break;
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit status and gives -1, the same as one that did not start.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

#endif
