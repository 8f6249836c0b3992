// vantrel-validate: checks any vessel module built for this host without
// knowing what it does, the way plug-in validators check audio plug-ins.
//
// Each check runs in a process of its own, this program started again with
// --child, so that a crash, a hang or an abort fails that check alone. The
// command-line contract: one line a check and a summary on standard output;
// every error one line "vantrel-validate: ..." on standard error; exit status
// 0 when no check failed, 1 when one did or the module cannot be loaded, 2
// for a usage error.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "cli/usage_message.h"
#include "input/input_error.h"
#include "validate/checks.h"
#include "validate/child_process.h"
#include "validate/options.h"
#include "validate/report.h"
#include "validate/repro.h"
#include "validate/results_file.h"

namespace {

const int kExitFailed = 1;
const int kExitUsage = 2;
// What a child writes before its outcome, so that what the module prints
// cannot pass for one.
const char kOutcomeMark[] = "vantrel-validate-outcome ";
// The check a child runs to see that the module loads at all.
const char kLoadOnly[] = "(load)";

// The child's side: runs one check and writes its outcome on a line of its
// own, with the repro when it failed and one was asked for.
int RunChild(const validate::Options& options) {
  const validate::CheckContext context{options.module, options.level, options.seed};
  validate::Outcome outcome;
  if (options.child == kLoadOnly) {
    std::string error;
    if (validate::Harness::Open(options.module, error) == nullptr) outcome = validate::Fail(error);
  } else if (validate::FindCheck(options.child) == nullptr) {
    throw sim::UsageError("unknown check " + options.child + " (see --list)");
  } else {
    const std::string attempts = options.repro.empty() ? "" : options.repro + "/" + options.child;
    validate::SetAttemptFolder(attempts);
    outcome = validate::FindCheck(options.child)->run(context);
    validate::ForgetAttempts();
    if (outcome.verdict == validate::Outcome::Verdict::kFail && !options.repro.empty() &&
        (!outcome.block.empty() || !outcome.timeline.empty())) {
      outcome.message +=
          "; to see it: " + validate::WriteRepro(options.repro, options.child, options.module,
                                                 outcome.block, outcome.timeline);
    }
  }
  const char* verdict = outcome.verdict == validate::Outcome::Verdict::kPass   ? "PASS"
                        : outcome.verdict == validate::Outcome::Verdict::kFail ? "FAIL"
                                                                               : "SKIP";
  std::printf("\n%s%s %s\n", kOutcomeMark, verdict, outcome.message.c_str());
  // Ends here: what the process holds at its end is the check's business,
  // done by now, not the leak checker's of a sanitizer build.
  std::fflush(stdout);
  std::_Exit(0);
}

// The child's arguments for the check.
std::vector<std::string> ChildArguments(const validate::Options& options,
                                        const std::string& check) {
  std::vector<std::string> arguments = {"--child",     check,
                                        "--level",     std::to_string(options.level),
                                        "--seed",      std::to_string(options.seed),
                                        options.module};
  if (!options.repro.empty()) arguments.insert(arguments.end(), {"--repro", options.repro});
  return arguments;
}

// Runs the check in a child and reads its outcome.
validate::CheckResult RunCheck(const validate::Options& options, const std::string& check) {
  const int seconds = options.timeout > 0 ? options.timeout
                                          : validate::kSecondsPerCheck * ((options.level + 4) / 5);
  const auto start = std::chrono::steady_clock::now();
  const validate::ChildEnd end = validate::RunSelf(ChildArguments(options, check), seconds);
  validate::CheckResult result{check, validate::Outcome::Verdict::kFail, "", 0.0};
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const size_t mark = end.out.rfind(std::string("\n") + kOutcomeMark);
  if (end.kind == validate::ChildEnd::Kind::kExited && end.code == 0 && mark != std::string::npos) {
    const std::string line = end.out.substr(mark + 1 + sizeof kOutcomeMark - 1);
    const std::string verdict = line.substr(0, 4);
    result.message = line.size() > 5 ? line.substr(5, line.find('\n') - 5) : "";
    result.verdict = verdict == "PASS"   ? validate::Outcome::Verdict::kPass
                     : verdict == "SKIP" ? validate::Outcome::Verdict::kSkip
                                         : validate::Outcome::Verdict::kFail;
  } else {
    result.message = validate::EndText(end, seconds);
    if (!options.repro.empty() && check != kLoadOnly) {
      const std::string command =
          validate::WriteReproOfAttempt(options.repro, check, options.module);
      if (!command.empty()) result.message += "; to see it: " + command;
    }
  }
  if (result.verdict == validate::Outcome::Verdict::kFail) {
    result.message += " (seed " + std::to_string(options.seed) + ")";
  }
  return result;
}

int Validate(const validate::Options& options) {
  const validate::CheckResult loaded = RunCheck(options, kLoadOnly);
  if (loaded.verdict != validate::Outcome::Verdict::kPass) {
    const std::string reason = loaded.message.substr(0, loaded.message.rfind(" (seed "));
    throw sim::InputError(options.module + ": " + reason);
  }
  std::vector<validate::CheckResult> results;
  for (const validate::Check& check : validate::Checks()) {
    if (!options.only.empty() &&
        std::find(options.only.begin(), options.only.end(), check.name) == options.only.end()) {
      continue;
    }
    results.push_back(RunCheck(options, check.name));
    std::printf("%s\n", validate::ResultLine(results.back()).c_str());
    std::fflush(stdout);
  }
  std::printf("%s\n", validate::Summary(results).c_str());
  if (!options.junit.empty()) {
    validate::WriteResultsFile(options.junit, validate::JUnitXml(options.module, results));
  }
  validate::FlushResults();
  for (const validate::CheckResult& result : results) {
    if (result.verdict == validate::Outcome::Verdict::kFail) return kExitFailed;
  }
  return 0;
}

void PrintList() {
  for (const validate::Check& check : validate::Checks()) {
    std::printf("%-21s %s\n", check.name, check.description);
  }
  validate::FlushResults();
}

int Run(int argc, char** argv) {
  CLI::App app(validate::kDescription, "vantrel-validate");
  validate::Options options;
  validate::DefineOptions(app, options);
  // Paths start with "/": never an option of Windows' style.
  app.allow_windows_style_options(false);
  if (!sim::ParseCommandLine(app, argc, argv)) {
    validate::FlushResults();
    return 0;
  }
  if (options.version) {
    std::printf("vantrel-validate %s\n", VANTREL_VERSION);
    validate::FlushResults();
    return 0;
  }
  if (options.list) {
    PrintList();
    return 0;
  }
  if (options.module.empty()) throw sim::UsageError("MODULE is required (see --help)");
  if (!options.child.empty()) return RunChild(options);
  if (!options.seed_given) options.seed = std::random_device()();
  if (!options.junit.empty()) validate::CheckResultsFile(options.junit);
  return Validate(options);
}

}  // namespace

int main(int argc, char** argv) {
  std::string message = "failed";
  int status = kExitFailed;
  try {
    return Run(argc, argv);
  } catch (const sim::UsageError& error) {
    message = error.what();
    status = kExitUsage;
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
  }
  std::fflush(stdout);
  std::fprintf(stderr, "vantrel-validate: %s\n", message.c_str());
  return status;
}
