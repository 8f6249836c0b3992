#include "cli/ending_signals.h"

#include <csignal>
#include <cstdlib>

namespace sim {

namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t ending_signal = 0;

void MarkEnding(int signal) {
  if (ending_signal == 0) ending_signal = signal;
}

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

void CatchEndingSignals() {
  struct sigaction action = {};
  action.sa_handler = MarkEnding;
  action.sa_mask = EndingSignals();
  action.sa_flags = 0;  // no SA_RESTART: a blocked read, write or open gives up
  for (const int signal : kEndingSignals) {
    // One the program was started with ignored (nohup, `cmd &` in a script)
    // stays ignored: whoever started it asked for that.
    struct sigaction inherited = {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

int EndingSignal() { return ending_signal; }

void StopIfInterrupted() {
  if (ending_signal != 0) throw Interrupted();
}

void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);  // in case the default action is to go on
}

}  // namespace sim
