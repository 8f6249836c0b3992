// A check's process: the program itself started again with the arguments
// and the channel (channel.h), waited for no longer than its time, and ended
// with the validator, however the validator ends. One file a platform.
#pragma once

#include <string>
#include <vector>

#include "validate/channel.h"

namespace validate {

// The most of a check's standard output and error kept: the end of it.
inline constexpr size_t kOutputTail = size_t{16} << 10;

struct ChildEnd {
  enum class Kind { kExited, kSignalled, kTimedOut, kNotStarted };
  Kind kind = Kind::kNotStarted;
  int code = 0;         // the exit status, or the signal
  ChannelText channel;  // what it left in the channel
  std::string output;   // the last kOutputTail bytes it wrote to standard output and error
};

// Starts this program with the arguments and "--channel VALUE", and waits
// for the process to end, killing it after seconds. Whatever else the
// process started goes with it, and what it still writes is not waited for.
ChildEnd RunSelf(const std::vector<std::string>& arguments, int seconds);

// The program of that name in this program's folder, as a path; the bare
// name when there is none there.
std::string SiblingProgram(const std::string& name);

// How a process that gave no result ended, for a message: "crashed
// (SIGSEGV, Segmentation fault)", "did not end within 120 s".
std::string EndText(const ChildEnd& end, int seconds);
// The crash of a process the signal or exception of that code ended.
std::string CrashText(int code);

}  // namespace validate
