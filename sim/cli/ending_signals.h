// The signals that end a run early: SIGINT, SIGTERM and SIGHUP from a person
// or a session, SIGPIPE from a reader that stopped reading. A signal only
// marks the run as interrupted; the run stops at its next look, unwinding, so
// that its temporary outputs and any folder it made go and no target is
// replaced (once a target has begun to take its text, the outputs' commit
// finishes instead); then the program ends by that same signal, as a filter
// does: a shell reports 128 + its number, and a script that ran it stops too.
#pragma once

#include <csignal>
#include <stdexcept>
#include <string>

namespace sim {

// Thrown where the run looks and finds a signal; its unwinding removes what
// the run had staged.
class Interrupted : public std::runtime_error {
 public:
  Interrupted() : std::runtime_error("interrupted") {}
};

// From now on the ending signals mark the run instead of ending it, and
// system calls they interrupt fail with EINTR instead of going on; a signal
// the program was started with ignored stays ignored. Starts the thread that
// ends a run which does not stop by itself.
void CatchEndingSignals();

// The ending signal that came, or 0.
int EndingSignal();

// Throws Interrupted when an ending signal came.
void StopIfInterrupted();

// Ends the program by the signal, with its default action.
[[noreturn]] void EndBySignal(int signal);

// How long a run has, once an ending signal came, to stop by itself; one
// that does not (a module that never returns from a callback) is ended from
// a thread of its own: what it left on disk (its leftovers) is removed and
// the program ends by the signal, unless the commit had begun, which ends
// by itself.
inline constexpr int kSecondsToStop = 1;

// A temporary file or a folder the run made, to be removed should the run
// be ended from outside: noted while the lock is held, which is taken
// before the file is made, so that no file is made after the removal.
class Leftovers {
 public:
  Leftovers();
  Leftovers(const Leftovers&) = delete;
  Leftovers& operator=(const Leftovers&) = delete;
  Leftovers(Leftovers&&) = delete;
  Leftovers& operator=(Leftovers&&) = delete;
  ~Leftovers();
  void Note(const std::string& path);
  void Forget(const std::string& path);
};

// The commit has begun: from now on the run ends by itself.
void CommitBegun();

}  // namespace sim
