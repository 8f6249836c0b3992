// vantrel-sim: flies a scenario with the real vessel module in the stand-in
// simulator, headless, and prints what happens.
//
// The command-line contract: every error is one line "vantrel-sim: ..." on
// standard error; the exit status is 0 when the run and every output,
// standard output among them, succeeded, 1 for bad input (a scenario,
// timeline, configuration or module) or an output that cannot be written, 2
// for a usage error. SIGINT, SIGTERM, SIGHUP and SIGPIPE end the run with
// nothing left behind, and the program by the same signal.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/ending_signals.h"
#include "cli/fly.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/usage_message.h"
#include "cli/version.h"
#include "input/input_error.h"

namespace {

const int kExitBadInput = 1;
const int kExitUsage = 2;

// The options parsed, then the version printed or the run flown.
int Run(int argc, char** argv) {
  CLI::App app(sim::kDescription, "vantrel-sim");
  sim::Options options;
  sim::DefineOptions(app, options);
  if (!sim::ParseCommandLine(app, argc, argv)) {
    sim::FlushStandardOutput();
    return 0;
  }
  if (options.version) {
    sim::PrintVersion(options);
  } else {
    sim::Fly(options);
  }
  sim::FlushStandardOutput();
  return 0;
}

int Fail(const char* message, int status) {
  std::fflush(stdout);
  std::fprintf(stderr, "vantrel-sim: %s\n", message);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  sim::CatchEndingSignals();
  std::string message = "failed";
  int status = kExitBadInput;
  try {
    status = Run(argc, argv);
  } catch (const sim::UsageError& error) {
    message = error.what();
    status = kExitUsage;
  } catch (const std::bad_alloc&) {
    message = "out of memory";
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
  }
  // The run has unwound: its temporary files and folder are gone.
  if (sim::EndingSignal() != 0) sim::EndBySignal(sim::EndingSignal());
  return status == 0 ? 0 : Fail(message.c_str(), status);
}
