// A check's process: the program itself started again with the arguments,
// its standard output taken whole, waited for no longer than its time. One
// file a platform.
#pragma once

#include <string>
#include <vector>

namespace validate {

struct ChildEnd {
  enum class Kind { kExited, kSignalled, kTimedOut, kNotStarted };
  Kind kind = Kind::kNotStarted;
  int code = 0;     // the exit status, or the signal
  std::string out;  // all the process wrote to standard output
};

// Starts this program with the arguments and waits for its end, killing it
// after seconds.
ChildEnd RunSelf(const std::vector<std::string>& arguments, int seconds);

// How a process that gave no result ended, for a message: "crashed
// (SIGSEGV, Segmentation fault)", "did not end within 120 s".
std::string EndText(const ChildEnd& end, int seconds);
// The crash of a process the signal or exception of that code ended.
std::string CrashText(int code);

}  // namespace validate
