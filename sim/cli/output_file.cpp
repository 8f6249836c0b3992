#include "cli/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string_view>

#include "cli/ending_signals.h"
#include "input/input_error.h"

namespace sim {

namespace {

// As many links as the kernel follows in one path before it gives up.
const int kMaxLinks = 40;
// Bytes copied at a time from a staged text to a device or FIFO.
const size_t kCopyBuffer = 1 << 16;
// How long a wait for a FIFO's reader, or for a reader to read, sleeps
// between looks at the ending signals: no signal, however it falls between a
// look and the wait, holds the program longer.
const int kWaitMilliseconds = 10;

// Paths that name a descriptor the program was given, and the descriptor:
// a prefix followed by its number, or a name of its own.
const char* const kDescriptorFolders[] = {"/dev/fd/", "/proc/self/fd/"};
const std::pair<const char*, int> kDescriptorNames[] = {
    {"-", STDOUT_FILENO}, {"/dev/stdout", STDOUT_FILENO}, {"/dev/stderr", STDERR_FILENO}};

// Where writing an output's path ends up.
struct Target {
  std::string path;  // with every symbolic link followed
  bool exists = false;
  struct stat status {};
  int descriptor = -1;  // the descriptor the program was given that the path names

  // Devices, FIFOs, sockets and the descriptors the program was given are
  // written in place; regular files, old or new, through a temporary file.
  bool InPlace() const { return descriptor >= 0 || (exists && !S_ISREG(status.st_mode)); }
};

// The descriptor the path names as the program was given it, or -1: a file
// reached through it is written through that descriptor, so that a file
// opened to append is appended to and one already written continues.
int GivenDescriptor(const std::string& path) {
  for (const auto& [name, descriptor] : kDescriptorNames) {
    if (path == name) return descriptor;
  }
  for (const std::string_view folder : kDescriptorFolders) {
    if (path.compare(0, folder.size(), folder) != 0) continue;
    int descriptor = -1;
    const char* end = path.data() + path.size();
    const auto result = std::from_chars(path.data() + folder.size(), end, descriptor);
    if (result.ec == std::errc() && result.ptr == end && descriptor >= 0) return descriptor;
  }
  return -1;
}

// Standard output or error, when the file is the one it leads to, or -1.
int StandardDescriptorOf(const struct stat& file) {
  for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat given {};
    if (fstat(descriptor, &given) == 0 && given.st_dev == file.st_dev &&
        given.st_ino == file.st_ino) {
      return descriptor;
    }
  }
  return -1;
}

std::string CannotWrite(const OutputFile& output) {
  return (output.option.empty() ? "" : output.option + ": ") + "cannot write " + output.path;
}

// ": REASON", the system's reason for the error, or nothing when it is not
// known (0).
std::string Reason(int error) { return error != 0 ? ": " + std::string(std::strerror(error)) : ""; }

[[noreturn]] void Fail(const OutputFile& output, int error) {
  throw InputError(CannotWrite(output) + Reason(error));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where writing the output's path ends up. An existing file that is not a
// regular one is opened through the path as given (so that /dev/stdout
// works); a regular file is found through its real path, so that its
// temporary file goes beside it; a path that leads nowhere yet is followed
// link by link to where the new file goes.
Target Resolve(const OutputFile& output) {
  Target target;
  target.path = output.path;
  target.descriptor = GivenDescriptor(output.path);
  if (target.descriptor >= 0) {
    if (fstat(target.descriptor, &target.status) != 0) Fail(output, errno);
    target.exists = true;
    return target;
  }
  if (stat(output.path.c_str(), &target.status) == 0) {
    target.exists = true;
    // Standard output or error under another name (a link to /dev/stdout,
    // /dev//stdout) is the descriptor all the same.
    target.descriptor = StandardDescriptorOf(target.status);
    if (target.descriptor >= 0) return target;
    if (S_ISREG(target.status.st_mode)) {
      std::error_code error;
      target.path = std::filesystem::canonical(output.path, error);
      if (error) Fail(output, error.value());
    }
    return target;
  }
  if (errno != ENOENT) Fail(output, errno);
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (lstat(target.path.c_str(), &target.status) != 0) {
      if (errno != ENOENT) Fail(output, errno);
      return target;
    }
    if (!S_ISLNK(target.status.st_mode)) Fail(output, ENOENT);
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(target.path.c_str(), link.data(), link.size());
    if (length < 0) Fail(output, errno);
    link.resize(static_cast<size_t>(length));
    target.path = link.front() == '/' ? link : FolderOf(target.path) + "/" + link;
  }
  Fail(output, ELOOP);
}

Target CheckedTarget(const OutputFile& output) {
  Target target = Resolve(output);
  if (target.descriptor >= 0) {
    const int flags = fcntl(target.descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) Fail(output, EBADF);
    return target;
  }
  if (target.exists && S_ISDIR(target.status.st_mode)) Fail(output, EISDIR);
  // A socket's name cannot be opened: only one given as a descriptor is
  // written.
  if (target.exists && S_ISSOCK(target.status.st_mode)) {
    throw InputError(CannotWrite(output) +
                     ": a socket is written only as a descriptor given (-, /dev/fd/N)");
  }
  if (target.exists && access(target.path.c_str(), W_OK) != 0) Fail(output, errno);
  if (!target.InPlace() && access(FolderOf(target.path).c_str(), W_OK | X_OK) != 0) {
    Fail(output, errno);
  }
  return target;
}

// The same file, however it is named: its device and inode when it exists,
// else its folder's real path and its name.
std::string Identity(const Target& target) {
  if (target.exists) {
    return std::to_string(target.status.st_dev) + ":" + std::to_string(target.status.st_ino);
  }
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::canonical(FolderOf(target.path), error);
  return (error ? FolderOf(target.path) : folder.string()) + "/" +
         target.path.substr(target.path.rfind('/') + 1);
}

// Writes the whole text to a descriptor opened non-blocking, or to a socket;
// false, with errno, when a write fails or an ending signal came first
// (EINTR): a reader that does not read must not hold the program. A socket
// the program was given is shared with whoever gave it, so each send alone
// is made non-blocking.
bool WriteAll(int descriptor, bool socket, std::string_view text) {
  size_t written = 0;
  while (written < text.size()) {
    if (EndingSignal() != 0) {
      errno = EINTR;
      return false;
    }
    const char* data = text.data() + written;
    const size_t size = text.size() - written;
    const ssize_t count =
        socket ? send(descriptor, data, size, MSG_DONTWAIT) : write(descriptor, data, size);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {descriptor, POLLOUT, 0};
      poll(&ready, 1, kWaitMilliseconds);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

// Opens a target written in place, non-blocking where it can wait. A
// descriptor the program was given is written itself when it is a regular
// file (its offset and appending are the caller's) or a socket, and opened
// anew otherwise (a pipe or terminal made non-blocking for this program
// alone); a pipe given whose reader has gone is what a write would find
// (SIGPIPE, EPIPE). Only a named FIFO without a reader yet is opened again
// until one comes: nothing else waits. -1 with errno when the open fails or
// an ending signal came first (EINTR).
int OpenInPlace(const Target& target) {
  const mode_t type = target.status.st_mode & S_IFMT;
  if (target.descriptor >= 0 && (type == S_IFREG || type == S_IFSOCK)) {
    return fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
  }
  const std::string path =
      target.descriptor >= 0 ? "/proc/self/fd/" + std::to_string(target.descriptor) : target.path;
  const bool waits_for_reader = target.descriptor < 0 && type == S_IFIFO;
  while (EndingSignal() == 0) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    // One that cannot be opened again (another user's pipe, no /proc) is
    // written through as it was given, its writes ended by a signal alone.
    if (descriptor < 0 && target.descriptor >= 0 && errno != ENXIO) {
      return fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
    }
    if (descriptor >= 0 || errno != ENXIO) return descriptor;
    if (target.descriptor >= 0 && type == S_IFIFO) {
      std::raise(SIGPIPE);
      errno = EPIPE;
      return -1;
    }
    if (!waits_for_reader) return -1;
    const timespec pause = {0, kWaitMilliseconds * 1000000L};
    nanosleep(&pause, nullptr);
  }
  errno = EINTR;
  return -1;
}

// Copies what the stream holds, from its start, to the descriptor.
bool CopyAll(std::FILE* stream, int descriptor, bool socket) {
  std::rewind(stream);
  std::string buffer(kCopyBuffer, '\0');
  for (size_t count = 0; (count = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0;) {
    if (!WriteAll(descriptor, socket, std::string_view(buffer.data(), count))) return false;
  }
  return std::ferror(stream) == 0;
}

// The permission bits a regular file gets: the old file's, or the usual ones
// for a new file.
mode_t ModeFor(const Target& target) {
  if (target.exists) return target.status.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// An output on its way: where it goes and the stream that holds its text,
// for a regular file in a temporary file beside its target.
struct StagedOutputs::Staged {
  OutputFile output;
  Target target;
  std::string temporary;  // empty for a target written in place
  std::FILE* stream = nullptr;

  [[noreturn]] void Fail(int error) const { sim::Fail(output, error); }

  // A new temporary file beside the target, with the target's permission
  // bits (and owner, for root) when it exists.
  void OpenTemporary() {
    std::string name = target.path + ".partial-XXXXXX";
    Leftovers leftovers;
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) Fail(errno);
    temporary = name;
    leftovers.Note(temporary);
    // Only root may give a file to someone else; anyone else's replaced file
    // becomes theirs, as with any editor.
    const bool owned = !target.exists || geteuid() != 0 ||
                       fchown(descriptor, target.status.st_uid, target.status.st_gid) == 0;
    if (!owned || fchmod(descriptor, ModeFor(target)) != 0) {
      const int error = errno;
      close(descriptor);
      Fail(error);
    }
    stream = fdopen(descriptor, "w");
    if (stream == nullptr) {
      const int error = errno;
      close(descriptor);
      Fail(error);
    }
  }

  // Flushes the text to its file; a temporary file is synced and closed,
  // once.
  void Finish() {
    if (stream == nullptr) return;
    const int failure = FlushFailure(stream);
    if (failure >= 0) Fail(failure);
    if (temporary.empty()) return;
    const bool synced = fsync(fileno(stream)) == 0;
    const int error = errno;
    const bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    if (!synced || !closed) Fail(synced ? errno : error);
  }

  // Writes the text into the device or FIFO. Opening a FIFO waits for its
  // reader, and a reader may stop reading: an ending signal stops either
  // wait, and a reader that stops early sends one (SIGPIPE). Gives false when
  // a signal stopped the wait for the open; true once the target was open,
  // its text whole or cut short by a signal.
  bool WriteInPlace() const {
    const int descriptor = OpenInPlace(target);
    if (descriptor < 0 && errno == EINTR && EndingSignal() != 0) return false;
    if (descriptor < 0 && errno == EPIPE && EndingSignal() != 0) return true;  // its reader went
    if (descriptor < 0) Fail(errno);
    // A write that an ending signal stopped, or one that a reader who
    // stopped reading broke (SIGPIPE), is the text cut short.
    const bool written =
        CopyAll(stream, descriptor, S_ISSOCK(target.status.st_mode)) || EndingSignal() != 0;
    const int error = errno;
    if (close(descriptor) != 0 || !written) Fail(written ? errno : error);
    return true;
  }
};

bool WrittenInPlace(const std::string& path) {
  struct stat status {};
  return GivenDescriptor(path) >= 0 ||
         (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode));
}

int FlushFailure(std::FILE* stream) {
  if (std::fflush(stream) != 0) return errno;
  return std::ferror(stream) != 0 ? 0 : -1;
}

void StandardOutputFailed(int error) {
  throw InputError("cannot write standard output" + Reason(error));
}

void FlushStandardOutput() {
  const int failure = FlushFailure(stdout);
  if (failure >= 0) StandardOutputFailed(failure);
}

void CheckOutputFiles(const std::vector<OutputFile>& outputs) {
  std::set<std::string> files;
  for (const OutputFile& output : outputs) {
    const Target target = CheckedTarget(output);
    if (!target.InPlace() && !files.insert(Identity(target)).second) {
      throw InputError(CannotWrite(output) + ": another output of this run goes to the same file");
    }
  }
}

StagedOutputs::StagedOutputs() = default;

StagedOutputs::~StagedOutputs() {
  Leftovers leftovers;
  for (const auto& file : staged_) {
    if (file->stream != nullptr) std::fclose(file->stream);
    if (file->temporary.empty()) continue;
    unlink(file->temporary.c_str());
    leftovers.Forget(file->temporary);
  }
}

std::FILE* StagedOutputs::Stage(const OutputFile& output) {
  auto file = std::make_unique<Staged>();
  file->output = output;
  file->target = CheckedTarget(output);
  if (file->target.InPlace()) {
    file->stream = std::tmpfile();
    if (file->stream == nullptr) file->Fail(errno);
  } else {
    file->OpenTemporary();
  }
  staged_.push_back(std::move(file));
  return staged_.back()->stream;
}

void StagedOutputs::Stage(const OutputFile& output, const std::function<void(std::FILE*)>& write) {
  write(Stage(output));
  staged_.back()->Finish();
}

void StagedOutputs::Stage(const OutputFile& output, const std::string& text) {
  Stage(output, [&text](std::FILE* stream) { std::fputs(text.c_str(), stream); });
}

void StagedOutputs::Commit() {
  CommitBegun();
  for (const auto& file : staged_) file->Finish();
  std::string written;  // the targets changed so far, for the message of a late failure
  const auto note = [&written](const Staged& file) {
    if (!written.empty()) written += ", ";
    written += file.output.path;
  };
  // A failure once a target has changed names those that did.
  const auto late = [&written](const std::string& message) {
    return InputError(message + " (already written: " + written + ")");
  };
  // Until a target is open, a signal stops the run with none replaced; from
  // then on the commit finishes, so that the targets agree.
  for (const auto& file : staged_) {
    if (!file->target.InPlace()) continue;
    if (written.empty()) StopIfInterrupted();
    bool opened = false;
    try {
      opened = file->WriteInPlace();
    } catch (const InputError& error) {
      if (written.empty()) throw;
      throw late(error.what());
    }
    if (!opened) {
      if (written.empty()) StopIfInterrupted();
      continue;
    }
    note(*file);
  }
  if (written.empty()) StopIfInterrupted();
  for (const auto& file : staged_) {
    if (file->target.InPlace()) continue;
    if (std::rename(file->temporary.c_str(), file->target.path.c_str()) != 0) {
      const int error = errno;
      if (written.empty()) file->Fail(error);
      throw late(CannotWrite(file->output) + ": " + std::strerror(error));
    }
    Leftovers().Forget(file->temporary);
    file->temporary.clear();
    note(*file);
  }
}

}  // namespace sim
