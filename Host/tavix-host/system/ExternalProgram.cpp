#include "Host/tavix-host/system/ExternalProgram.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "Host/tavix-host/system/FileOps.h"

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
    from = end + 1;
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + file;
#ifdef _WIN32
    if (_access(candidate.c_str(), 0) == 0) return candidate;
#else
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
#endif
  }
  return std::string();
}

#ifdef _WIN32

std::string QuoteCommandLineArgument(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

int RunCommand(const std::vector<std::string>& argv, std::string* output,
               const std::function<void(const char* data, size_t size)>& onOutput) {
  output->clear();
  if (argv.empty() || StopRequested()) return -1;
  std::string line;
  for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + QuoteCommandLineArgument(arg);
  // _popen hands the line to cmd.exe, which strips one outer pair of quotes.
  FILE* pipe = _popen(("\"" + line + " 2>&1\"").c_str(), "rb");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (onOutput) onOutput(buffer, n);
    else output->append(buffer, n);
  }
  return _pclose(pipe);
}

#else

int RunCommand(const std::vector<std::string>& argv, std::string* output,
               const std::function<void(const char* data, size_t size)>& onOutput) {
  output->clear();
  if (argv.empty() || StopRequested()) return -1;
  // Everything the child needs is made before the fork: after it, only system calls.
  const std::string program = argv[0].find('/') == std::string::npos ? FindProgram(argv[0]) : argv[0];
  if (program.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Both pipes close on exec, so that a child another thread starts meanwhile holds neither end
  // (the write end dup'ed onto this child's stdout and stderr does not).
  int fds[2], failed[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  // Closed by a successful exec; a failed one writes its errno there.
  if (pipe2(failed, O_CLOEXEC) != 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    for (const int fd : {fds[0], fds[1], failed[0], failed[1]}) close(fd);
    return -1;
  }
  if (pid == 0) {
    // The child is killed when the host dies, however it dies; if it already has, the child stops.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    close(failed[0]);
    execv(program.c_str(), args.data());
    const int error = errno;
    (void)!write(failed[1], &error, sizeof error);
    _exit(127);
  }
  const int childSlot = EndChildOnSignal(pid);
  close(fds[1]);
  close(failed[1]);
  int execError = 0;
  ssize_t got;
  while ((got = read(failed[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  close(failed[0]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
    if (n > 0) {
      if (onOutput) onOutput(buffer, static_cast<size_t>(n));
      else output->append(buffer, static_cast<size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  ReleaseChildOnSignal(childSlot);
  if (waited < 0) return -1;
  if (got > 0) return -1;  // the program could not be started
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

#endif
