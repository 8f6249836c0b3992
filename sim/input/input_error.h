// A problem with what the user gave the stand-in: a file, a line of it, a
// module, or an output that cannot be written. Its text names the file and
// line where there is one.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sim {

// A line's number in its file, from 1: no file has more lines than it counts.
using LineNumber = std::uint64_t;

class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
  InputError(const std::string& file, LineNumber line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

// "PATH: cannot read the WHAT: REASON", the reason the system's for error.
inline InputError CannotRead(const std::string& path, const std::string& what, int error) {
  return InputError(path + ": cannot read the " + what + ": " + std::strerror(error));
}

// A problem with the command line itself: an unknown option, an option
// without its value or with a malformed one.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace sim
