// Output files of a run, written so that they never destroy anything: a
// symbolic link is followed and its target written; an existing target that
// is not a regular file (a device, a FIFO, a socket) is written in place, as
// is a descriptor the program was given ("-" and /dev/stdout for standard
// output, /dev/stderr, /dev/fd/N): a file it leads to is written through it,
// appended to when it was opened so; any other regular file is replaced
// whole, through a temporary file beside it that is renamed over it, and
// keeps its permission bits.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct OutputFile {
  std::string option;  // the option that asked for it, for messages: "--save"
  std::string path;    // as the user gave it
};

// Whether the path is written in place rather than named as a file: a
// descriptor the program was given, or an existing device, FIFO or socket.
// Such a path needs no file name's extension.
bool WrittenInPlace(const std::string& path);

// Checks, before anything is written, that each output can be: its folder
// exists and may be written, it is not a folder, and no two outputs go to the
// same file. Throws InputError "OPTION: cannot write PATH: REASON".
void CheckOutputFiles(const std::vector<OutputFile>& outputs);

// Flushes the stream: gives -1 when every write to it succeeded, else the
// system's reason for the failure, or 0 when an earlier write failed and its
// reason is no longer known.
int FlushFailure(std::FILE* stream);

// Standard output is an output too: throws InputError "cannot write
// standard output: REASON", with the system's reason when it is known (not 0).
[[noreturn]] void StandardOutputFailed(int error);
// Flushes standard output; throws as above when a write to it failed.
void FlushStandardOutput();

// A run's outputs on their way. Each one's text goes to a file of its own
// while the run makes it: a temporary file beside a regular file's target, an
// unnamed one for a device or FIFO, so that memory does not grow with the
// text. Nothing reaches a target before Commit; destroyed without it, the
// staged outputs leave no file behind.
class StagedOutputs {
 public:
  StagedOutputs();
  StagedOutputs(const StagedOutputs&) = delete;
  StagedOutputs& operator=(const StagedOutputs&) = delete;
  StagedOutputs(StagedOutputs&&) = delete;
  StagedOutputs& operator=(StagedOutputs&&) = delete;
  ~StagedOutputs();

  // Starts an output; gives the stream for its text, which the staged outputs
  // own and which stays open until Commit. Throws InputError as above.
  std::FILE* Stage(const OutputFile& output);
  // Stages an output whose text write writes whole; once written, a temporary
  // file is flushed, synced and closed, so that a run of many outputs holds
  // few files open. Throws InputError as above.
  void Stage(const OutputFile& output, const std::function<void(std::FILE*)>& write);
  // Stages an output whose whole text is at hand, as above.
  void Stage(const OutputFile& output, const std::string& text);

  // Every staged text is flushed to its file and synced, its write errors
  // checked; then the devices and FIFOs are written; only then are the
  // temporary files renamed over their targets, one by one. A failure before
  // the first rename changes no target. A rename can still fail after
  // another succeeded: then the error names the outputs already written.
  // Throws InputError. An ending signal that comes before the first target
  // is open throws Interrupted, no target changed; one that comes later cuts
  // short the device or FIFO being written (a wait for a reader never holds
  // the program) and the commit finishes.
  void Commit();

 private:
  struct Staged;
  std::vector<std::unique_ptr<Staged>> staged_;
};

}  // namespace sim
