/*
 * Runs programs for the tests through posix_spawnp, giving each child /dev/null as standard input,
 * a file as standard error, standard output where a caller-given action puts it, and the source
 * tree as working directory. Start and StartIntoPipe only choose where standard output goes; Wait
 * then reaps the child blocking, while EndedInTime polls until kTimeToEnd and kills it, and
 * SignalThatEnded and StatusInTime read its status from there. A child can be reaped only once, so
 * each process id is handed to only one of these. RunOnTerminal instead forks onto a
 * pseudo-terminal and reads until the child's side closes.
 */
#include "support/process.h"

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A file that cannot be opened yields no characters, so the result is empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement.
  std::ofstream(path, std::ios::binary) << text;
}

pid_t Spawn(const std::vector<std::string>& command, const OutAction& out_action,
            const fs::path& err, const std::vector<std::string>& environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // File actions run in the child in the order they were added, so this one comes between the
  // standard input and standard error opens.
  out_action(actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Added last, so the opens above resolve relative paths against the parent's working directory,
  // not the source tree.
  posix_spawn_file_actions_addchdir_np(&actions, VANTREL_SOURCE_DIR);
  // The words and settings as the call takes them: copies it may change.
  std::vector<std::string> words = command;
  std::vector<std::string> settings = environment;
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::vector<char*> variables;
  // The child gets the parent's whole environment, with the added settings after it.
  for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
  for (std::string& setting : settings) variables.push_back(setting.data());
  variables.push_back(nullptr);
  pid_t process = -1;
  // posix_spawnp searches PATH for a command word without a slash, and returns an error number
  // rather than setting errno.
  const int error =
      posix_spawnp(&process, arguments[0], &actions, nullptr, arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? process : -1;
}

pid_t Start(const std::vector<std::string>& command, const fs::path& out, const fs::path& err,
            const std::vector<std::string>& environment) {
  return Spawn(
      command,
      [&out](posix_spawn_file_actions_t& actions) {
        // Truncated, so output from an earlier run into the same file is not left behind.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
      },
      err, environment);
}

pid_t StartIntoPipe(const std::vector<std::string>& command, const int (&ends)[2],
                    const fs::path& err) {
  return Spawn(command,
               [&ends](posix_spawn_file_actions_t& actions) {
                 // Both pipe descriptors are closed in the child once the write end is copied to
                 // standard output, so the child holds no reading end of its own.
                 posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
                 posix_spawn_file_actions_addclose(&actions, ends[0]);
                 posix_spawn_file_actions_addclose(&actions, ends[1]);
               },
               err, {});
}

Result RunCommand(const std::vector<std::string>& command, const fs::path& folder,
                  const std::vector<std::string>& environment) {
  const fs::path out = folder / "stdout.txt";
  const fs::path err = folder / "stderr.txt";
  Result result;
  // A failed start makes Wait give -1, and the files are read and removed even then; this wait has
  // no time limit.
  result.status = Wait(Start(command, out, err, environment));
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

const std::chrono::seconds kTimeToEnd(20);

bool EndedInTime(pid_t process, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeToEnd;
  pid_t ended = 0;
  // Polls every 10 ms: waitpid with WNOHANG gives 0 while the child runs, its id once it has
  // ended, and -1 on error.
  while ((ended = waitpid(process, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(10000);
  }
  const bool in_time = ended == process;
  // Only a child still running at the deadline is killed and then reaped; after a waitpid error
  // nothing is killed.
  if (ended == 0) {
    kill(process, SIGKILL);
    ended = waitpid(process, &status, 0);
  }
  // No wait status was obtained, so status is set to -1 and the callers report neither an exit nor
  // a signal.
  if (ended != process) status = -1;
  return in_time;
}

int SignalThatEnded(pid_t process) {
  int status = -1;
  if (process >= 0) EndedInTime(process, status);
  return status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

int StatusInTime(pid_t process) {
  int status = -1;
  const bool in_time = process >= 0 && EndedInTime(process, status);
  return in_time && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool StillRunning(pid_t process) {
  int status = 0;
  // Gives false for a process that is not an unreaped child; if the child has ended, this call
  // reaps it, so later waits on it fail.
  return waitpid(process, &status, WNOHANG) == 0;
}

bool WaitUntilBlockedIn(pid_t process, std::initializer_list<long> system_calls) {
  // The first field of this file is the number of the system call the process is blocked in; while
  // it runs the field is text, so reading a number fails.
  const std::string file = "/proc/" + std::to_string(process) + "/syscall";
  // 1000 tries 10 ms apart come to about ten seconds.
  for (int wait = 0; wait < 1000; ++wait) {
    std::ifstream status(file);
    long number = -1;
    if (status >> number &&
        std::find(system_calls.begin(), system_calls.end(), number) != system_calls.end()) {
      return true;
    }
    usleep(10000);
  }
  return false;
}

bool WaitForFile(const fs::path& folder, const std::string& prefix) {
  const auto there = [&] {
    return std::any_of(fs::directory_iterator(folder), fs::directory_iterator(),
                       [&](const fs::directory_entry& entry) {
                         return entry.path().filename().string().rfind(prefix, 0) == 0;
                       });
  };
  // 2000 tries of 10 ms come to about twenty seconds; the check after the loop counts a file that
  // appears during the last wait.
  for (int wait = 0; wait < 2000 && !there(); ++wait) usleep(10000);
  return there();
}

std::string RunOnTerminal(const std::vector<std::string>& command) {
  // The argument array is built before forkpty, so the child only changes directory and execs.
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // The child gets the pseudo-terminal as its controlling terminal and as standard input, output
  // and error; terminal is the parent's end.
  const pid_t process = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (process == 0) {
    // execv does no PATH search, so the first word must be a path; 127 is the exit status if the
    // chdir or the exec fails.
    if (chdir(VANTREL_SOURCE_DIR) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  std::string text;
  if (process < 0) return text;
  char buffer[4096];
  // Reading the parent's end gives 0 or -1 once the child's side is closed, and the loop stops on
  // either.
  for (ssize_t count = 0; (count = read(terminal, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(count));
  }
  close(terminal);
  // The child is reaped only after its output is drained; its status is dropped.
  waitpid(process, nullptr, 0);
  return text;
}

int Wait(pid_t process) {
  int status = 0;
  if (process < 0 || waitpid(process, &status, 0) != process) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Succeeds(const std::vector<std::string>& command, const fs::path& out) {
  // Standard error is thrown away.
  return Wait(Start(command, out, "/dev/null")) == 0;
}
