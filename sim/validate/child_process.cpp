/*
 * Words how a check's process ended, for a message; a normal exit falls through the switch to the
 * text that names its status.
 */
#include "validate/child_process.h"

namespace validate {

std::string EndText(const ChildEnd& end, int seconds) {
  switch (end.kind) {
    case ChildEnd::Kind::kNotStarted:
      return "its process could not be started";
    case ChildEnd::Kind::kTimedOut:
      return "did not end within " + std::to_string(seconds) + " s";
    case ChildEnd::Kind::kSignalled:
      return CrashText(end.code);
    case ChildEnd::Kind::kExited:
      break;
  }
  return "ended with exit status " + std::to_string(end.code) + " without a result";
}

}  // namespace validate
