#pragma once
// Runs the external programs the host relies on (the renderer, the hub modeller, and in tests the
// mesh checkers).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The full path of program when a directory on PATH holds it (program.exe on Windows), else "".
std::string FindProgram(const std::string& program);

// Of what a child writes, the host keeps at most this many bytes (the last ones: a program's error
// comes at its end); a child that floods its output cannot run the host out of memory.
inline constexpr size_t kChildOutputKept = size_t(1) << 20;
// How long a child may run unless --timeout says otherwise: far longer than any picture or hub the
// host asks for takes (the largest picture of the largest dome renders in about a minute).
inline constexpr int kDefaultChildTimeoutSeconds = 3600;

// The time limit of every child started from now on, in seconds (0: none); the commands that run
// children set it from --timeout.
void SetChildTimeoutSeconds(int seconds);
int ChildTimeoutSeconds();

// How a child's run ended.
struct ChildOutcome {
  enum class End { Exited, NotStarted, Killed, TimedOut, Stopped };
  End end = End::NotStarted;
  int exitStatus = -1;  // Exited: its status
  int signal = 0;       // Killed: the signal that ended it
  int limitSeconds = 0;  // TimedOut: the time limit it ran into
  std::string error;    // NotStarted: why
  bool outputCut = false;  // it wrote more than kChildOutputKept bytes; the first ones were dropped
  bool ok() const { return end == End::Exited && exitStatus == 0; }
};

// Runs argv[0] (looked up on PATH unless it names a path) with the other arguments and no shell
// between, stdin empty, in a process group of its own; collects the last kChildOutputKept bytes of
// what it writes to stdout and stderr into output, and hands everything to onOutput as it comes
// when that is given. The child (and every process it started in its group) is ended when it runs
// longer than ChildTimeoutSeconds(), when a signal stops the host (Ctrl-C on Windows) and, on
// Linux, when the host dies in any other way; what its group still runs when it exits is ended
// too, so nothing it started outlives the run.
ChildOutcome RunProgram(const std::vector<std::string>& argv, std::string* output,
                        const std::function<void(const char* data, size_t size)>& onOutput = nullptr);

// One line for a run that did not end with status 0, naming program: why it could not start, the
// signal or the time limit that ended it, or its exit status with the last line it wrote.
std::string DescribeChildFailure(const std::string& program, const ChildOutcome& outcome, const std::string& output);

// The last line of a child's output that says something ("no output" when none does).
std::string LastOutputLine(const std::string& output);

// As RunProgram; the result is the exit status, or -1 when it could not be started or did not exit.
int RunCommand(const std::vector<std::string>& argv, std::string* output,
               const std::function<void(const char* data, size_t size)>& onOutput = nullptr);

#ifdef _WIN32
// One argument quoted so that the C run-time's command-line splitting gives it back unchanged.
std::string QuoteCommandLineArgument(const std::string& arg);
#endif
