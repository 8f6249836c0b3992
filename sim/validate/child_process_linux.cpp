// The program is /proc/self/exe, forked and executed so that the process
// can be tied to this one before it runs: it is killed when this process
// ends (a parent-death signal), and it leads a process group of its own,
// killed whole when the check ends, so that nothing it started outlives it.
// The channel is a memory file handed over as a descriptor; standard output
// and error come through a pipe whose end is kept, read while the process
// runs. The process's end is what is waited for, through a descriptor of the
// process where the kernel gives one: a descendant that holds the pipe open
// holds nothing.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "validate/child_process.h"

namespace validate {

namespace {

// How often the end is looked for where the kernel gives no descriptor of
// the process.
constexpr int kLookMilliseconds = 10;
// The most read of what is still in the pipe once the process ended.
constexpr size_t kDrainLimit = size_t{1} << 20;

// Keeps the end of what is read.
void Keep(std::string& output, const char* bytes, size_t count) {
  output.append(bytes, count);
  if (output.size() > 2 * kOutputTail) output.erase(0, output.size() - kOutputTail);
}

// Reads what the pipe holds now, up to kDrainLimit bytes; false at its end.
bool ReadSome(int pipe, std::string& output) {
  char buffer[4096];
  for (size_t read_so_far = 0; read_so_far < kDrainLimit;) {
    const ssize_t count = read(pipe, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count < 0 && errno == EAGAIN;
    Keep(output, buffer, static_cast<size_t>(count));
    read_so_far += static_cast<size_t>(count);
  }
  return true;
}

// Whether the process has ended, left to be reaped.
bool Ended(pid_t child) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

}  // namespace

ChildEnd RunSelf(const std::vector<std::string>& arguments, int seconds) {
  ChildEnd end;
  const int channel = memfd_create("vantrel-validate-channel", MFD_CLOEXEC);
  if (channel < 0 || ftruncate(channel, kChannelSize) != 0) {
    if (channel >= 0) close(channel);
    return end;
  }
  int output[2] = {-1, -1};
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(channel);
    return end;
  }
  std::vector<std::string> words = {"/proc/self/exe", "--channel", std::to_string(channel)};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // Only what is safe between fork and exec.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    setpgid(0, 0);
    fcntl(channel, F_SETFD, 0);
    dup2(output[1], STDOUT_FILENO);
    dup2(output[1], STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(output[1]);
  if (child < 0) {
    close(output[0]);
    close(channel);
    return end;
  }
  setpgid(child, child);
  fcntl(output[0], F_SETFL, O_NONBLOCK);
  const int process = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool pipe_open = true;
  bool timed_out = false;
  while (!Ended(child)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd ready[2] = {{pipe_open ? output[0] : -1, POLLIN, 0}, {process, POLLIN, 0}};
    const int wait = process >= 0
                         ? static_cast<int>(left.count())
                         : static_cast<int>(std::min<long>(left.count(), kLookMilliseconds));
    poll(ready, process >= 0 ? 2 : 1, wait);
    if (pipe_open && ready[0].revents != 0) pipe_open = ReadSome(output[0], end.output);
  }
  // The process and all it started end here; what they left in the pipe is
  // read, as much as is there.
  kill(-child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (pipe_open) ReadSome(output[0], end.output);
  if (end.output.size() > kOutputTail) end.output.erase(0, end.output.size() - kOutputTail);
  close(output[0]);
  if (process >= 0) close(process);
  void* region = mmap(nullptr, kChannelSize, PROT_READ, MAP_SHARED, channel, 0);
  if (region != MAP_FAILED) {
    end.channel = ReadChannel(static_cast<const char*>(region));
    munmap(region, kChannelSize);
  }
  close(channel);
  if (timed_out) {
    end.kind = ChildEnd::Kind::kTimedOut;
  } else if (WIFSIGNALED(status)) {
    end.kind = ChildEnd::Kind::kSignalled;
    end.code = WTERMSIG(status);
  } else {
    end.kind = ChildEnd::Kind::kExited;
    end.code = WEXITSTATUS(status);
  }
  return end;
}

char* MapChannel(const std::string& handle) {
  int descriptor = -1;
  const char* last = handle.data() + handle.size();
  const auto [past, error] = std::from_chars(handle.data(), last, descriptor);
  if (error != std::errc() || past != last || descriptor < 0) return nullptr;
  void* region = mmap(nullptr, kChannelSize, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  // Closed once mapped: nothing the module starts inherits it.
  close(descriptor);
  return region == MAP_FAILED ? nullptr : static_cast<char*>(region);
}

std::string SiblingProgram(const std::string& name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path sibling = self.parent_path() / name;
  return !error && access(sibling.c_str(), X_OK) == 0 ? sibling.string() : name;
}

std::string CrashText(int code) {
  return std::string("crashed (SIG") + sigabbrev_np(code) + ", " + strsignal(code) + ")";
}

}  // namespace validate
