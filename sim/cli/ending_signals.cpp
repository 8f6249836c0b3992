#include "cli/ending_signals.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

namespace sim {

namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t ending_signal = 0;
// Posted by the first ending signal, for the thread that ends a run that
// does not stop.
sem_t signalled;
std::atomic<bool> commit_begun{false};

// The run's leftovers: temporary files, and folders removed after them.
std::mutex leftovers_lock;
std::set<std::string>& LeftoverPaths() {
  static std::set<std::string> paths;
  return paths;
}

void MarkEnding(int signal) {
  if (ending_signal != 0) return;
  ending_signal = signal;
  sem_post(&signalled);
}

// Waits for the first ending signal, then for the run to stop by itself;
// when it has not, removes its leftovers and ends the program by the signal.
// Holds the lock from then on: nothing more is made.
void EndAStuckRun() {
  while (sem_wait(&signalled) != 0) {
  }
  std::this_thread::sleep_for(std::chrono::seconds(kSecondsToStop));
  if (commit_begun) return;
  leftovers_lock.lock();
  // Deepest first: a folder's files before the folder.
  for (auto path = LeftoverPaths().rbegin(); path != LeftoverPaths().rend(); ++path) {
    std::remove(path->c_str());
  }
  EndBySignal(ending_signal);
}

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kEndingSignals) sigaddset(&signals, signal);
  return signals;
}

}  // namespace

void CatchEndingSignals() {
  // The thread takes no ending signal: they interrupt the run's own waits.
  sem_init(&signalled, 0, 0);
  sigset_t ending = EndingSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  std::thread(EndAStuckRun).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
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

Leftovers::Leftovers() { leftovers_lock.lock(); }

Leftovers::~Leftovers() { leftovers_lock.unlock(); }

void Leftovers::Note(const std::string& path) { LeftoverPaths().insert(path); }

void Leftovers::Forget(const std::string& path) { LeftoverPaths().erase(path); }

void CommitBegun() { commit_begun = true; }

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
