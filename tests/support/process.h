// Programs run for real by the tests: started with their words as they are,
// no shell between, in the source tree, reading nothing; then waited for,
// for a bounded time where a test must not hang on a program that does.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// What a program that ended wrote and its exit status (-1 when it did not
// start or exit).
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Starts a command, its words passed as they are with no shell between, in
// the source tree, reading nothing, its standard error to the file and its
// standard output where out_action puts it; environment adds "NAME=value"
// settings. Gives its process id, or -1.
using OutAction = std::function<void(posix_spawn_file_actions_t&)>;
pid_t Spawn(const std::vector<std::string>& command, const OutAction& out_action,
            const std::filesystem::path& err, const std::vector<std::string>& environment);

// Starts a command as Spawn does, its standard output to the file out and its standard
// error to the file err; environment adds "NAME=value" settings. Gives its
// process id, or -1.
pid_t Start(const std::vector<std::string>& command, const std::filesystem::path& out,
            const std::filesystem::path& err, const std::vector<std::string>& environment = {});

// Starts a command as Start does, its standard output into a pipe: ends[1]
// is its writing end, ends[0] the reading end, closed in the command.
pid_t StartIntoPipe(const std::vector<std::string>& command, const int (&ends)[2],
                    const std::filesystem::path& err);

// Runs a command to its end: its exit status and all it wrote, through
// files in the folder, which are removed again.
Result RunCommand(const std::vector<std::string>& command, const std::filesystem::path& folder,
                  const std::vector<std::string>& environment = {});

// How long a signalled program may take to end before it is taken to be
// stuck.
extern const std::chrono::seconds kTimeToEnd;

// Waits for a started command for at most kTimeToEnd, then kills it and
// waits for that; gives its wait status, and whether it ended in time. False
// with status -1 when it could not be waited for.
bool EndedInTime(pid_t process, int& status);

// The signal that ended a started command; 0 when it exited or did not start,
// and SIGKILL when it was still running after kTimeToEnd and was killed.
int SignalThatEnded(pid_t process);

// The exit status of a started command, within kTimeToEnd; -1 when it did
// not start or exit, or was still running then and was killed.
int StatusInTime(pid_t process);

// Whether the process is still running: not ended, or ended and not yet
// waited for.
bool StillRunning(pid_t process);

// Waits until the process is blocked in one of the system calls of those
// numbers (as /proc shows it), for at most ten seconds; gives whether it was.
bool WaitUntilBlockedIn(pid_t process, std::initializer_list<long> system_calls);

// Waits until the folder holds a file whose name starts with the prefix, for
// at most twenty seconds; gives whether it did.
bool WaitForFile(const std::filesystem::path& folder, const std::string& prefix);

// Runs the command on a new pseudo-terminal, as its standard output and
// error both, in the source tree; gives all it wrote there.
std::string RunOnTerminal(const std::vector<std::string>& command);

// The exit status of a started command; -1 when it did not start or exit.
int Wait(pid_t process);

// Whether a tool succeeds; its standard output goes to out.
bool Succeeds(const std::vector<std::string>& command,
              const std::filesystem::path& out = "/dev/null");
