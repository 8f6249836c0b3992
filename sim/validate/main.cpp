// vantrel-validate: checks any vessel module built for this host without
// knowing what it does, the way plug-in validators check audio plug-ins.
//
// Each check runs in a process of its own, this program started again with
// --child, so that a crash, a hang or an abort fails that check alone; its
// outcome comes back through a channel of its own (channel.h), never through
// what the module may write. The command-line contract: one line a check
// and a summary on standard output; every error one line
// "vantrel-validate: ..." on standard error; exit status 0 when no check
// failed, 1 when one did or the module cannot be loaded, 2 for a usage
// error.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "cli/usage_message.h"
#include "input/input_error.h"
#include "validate/channel.h"
#include "validate/checks.h"
#include "validate/child_process.h"
#include "validate/module_call.h"
#include "validate/options.h"
#include "validate/report.h"
#include "validate/repro.h"
#include "validate/results_file.h"
#include "validate/thrown.h"

namespace {

const int kExitFailed = 1;
const int kExitUsage = 2;
// The check a child runs to see that the module loads at all, and the name
// its failure has among the results.
const char kLoadOnly[] = "(load)";
const char kLoadCheckName[] = "load";

// The check, run in this process; an exception that leaves it, named with
// the callback it left.
validate::Outcome RunHere(const validate::Options& options) {
  const validate::CheckContext context{options.module, options.level, options.seed};
  try {
    if (options.child == kLoadOnly) {
      std::string error;
      if (validate::Harness::Open(options.module, error) == nullptr) return validate::Fail(error);
      return validate::Pass();
    }
    validate::Outcome outcome = validate::FindCheck(options.child)->run(context);
    // Whatever the check itself looked at, a callback that changed its
    // caller's floating-point environment fails it.
    if (outcome.verdict != validate::Outcome::Verdict::kFail &&
        !validate::FloatingPointFault().empty()) {
      outcome = validate::Fail(validate::FloatingPointFault());
    }
    if (outcome.verdict == validate::Outcome::Verdict::kFail && !options.repro.empty() &&
        (!outcome.block.empty() || !outcome.timeline.empty())) {
      outcome.message +=
          "; to see it: " + validate::WriteRepro(options.repro, options.child, options.module,
                                                 outcome.block, outcome.timeline);
    }
    return outcome;
  } catch (...) {
    return validate::Fail(validate::ThrownText());
  }
}

// The child's side: runs one check and writes its outcome to the channel.
int RunChild(const validate::Options& options) {
  if (!validate::OpenChannel(options.channel)) {
    throw sim::UsageError("--channel: " + options.channel + " is no channel of this program");
  }
  if (options.child != kLoadOnly && validate::FindCheck(options.child) == nullptr) {
    throw sim::UsageError(validate::UnknownCheck(options.child));
  }
  const validate::Outcome outcome = RunHere(options);
  const char* verdict = outcome.verdict == validate::Outcome::Verdict::kPass   ? "PASS"
                        : outcome.verdict == validate::Outcome::Verdict::kFail ? "FAIL"
                                                                               : "SKIP";
  validate::WriteOutcome(std::string(verdict) + " " + outcome.message);
  // Ends here: what the process holds at its end is the check's business,
  // done by now, not the leak checker's of a sanitizer build.
  std::fflush(stdout);
  std::_Exit(0);
}

// The child's arguments for the check; the module after "--", whatever it
// starts with.
std::vector<std::string> ChildArguments(const validate::Options& options,
                                        const std::string& check) {
  std::vector<std::string> arguments = {"--child", check,
                                        "--level", std::to_string(options.level),
                                        "--seed",  std::to_string(options.seed)};
  if (!options.repro.empty()) arguments.insert(arguments.end(), {"--repro", options.repro});
  arguments.insert(arguments.end(), {"--", options.module});
  return arguments;
}

// Where a process that gave no result was: ", in clbkKeyEvent (...), block 3".
std::string Where(const validate::ChannelText& channel) {
  std::string where;
  if (!channel.place.empty()) where += ", in " + channel.place;
  if (!channel.stage.empty()) where += ", " + channel.stage;
  return where;
}

// Runs the check in a child and reads its outcome.
validate::CheckResult RunCheck(const validate::Options& options, const std::string& check) {
  const int seconds = options.timeout > 0 ? options.timeout
                                          : validate::kSecondsPerCheck * ((options.level + 4) / 5);
  const auto start = std::chrono::steady_clock::now();
  const validate::ChildEnd end = validate::RunSelf(ChildArguments(options, check), seconds);
  validate::CheckResult result{check == kLoadOnly ? kLoadCheckName : check,
                               validate::Outcome::Verdict::kFail, "", 0.0, end.output};
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string& outcome = end.channel.outcome;
  if (end.kind == validate::ChildEnd::Kind::kExited && end.code == 0 && outcome.size() >= 4) {
    const std::string verdict = outcome.substr(0, 4);
    result.message = outcome.size() > 5 ? outcome.substr(5) : "";
    result.verdict = verdict == "PASS"   ? validate::Outcome::Verdict::kPass
                     : verdict == "SKIP" ? validate::Outcome::Verdict::kSkip
                                         : validate::Outcome::Verdict::kFail;
  } else {
    result.message = validate::EndText(end, seconds) + Where(end.channel);
    if (!options.repro.empty() && end.channel.attempted) {
      result.message +=
          "; to see it: " + validate::WriteRepro(options.repro, check, options.module,
                                                 end.channel.block, end.channel.timeline);
    }
  }
  if (result.verdict != validate::Outcome::Verdict::kFail) result.output.clear();
  return result;
}

// The JUnit and JSON files asked for.
void WriteResultsFiles(const validate::Options& options,
                       const std::vector<validate::CheckResult>& results) {
  if (!options.junit.empty()) {
    validate::WriteResultsFile("--junit", options.junit,
                               validate::JUnitXml(options.module, options.seed, results));
  }
  if (!options.json.empty()) {
    validate::WriteResultsFile("--json", options.json,
                               validate::JsonReport(options.module, options.seed, results));
  }
}

int Validate(const validate::Options& options) {
  // JSON on standard output stands alone there.
  const bool lines = options.json != "-";
  const validate::CheckResult loaded = RunCheck(options, kLoadOnly);
  std::vector<validate::CheckResult> results;
  if (loaded.verdict != validate::Outcome::Verdict::kPass) {
    // The reason names the file already when the loader gave it.
    const bool named = loaded.message.rfind(options.module + ":", 0) == 0;
    results.push_back(loaded);
    WriteResultsFiles(options, results);
    throw sim::InputError(validate::OneLine((named ? "" : options.module + ": ") + loaded.message));
  }
  for (const validate::Check& check : validate::Checks()) {
    if (!options.only.empty() &&
        std::find(options.only.begin(), options.only.end(), check.name) == options.only.end()) {
      continue;
    }
    results.push_back(RunCheck(options, check.name));
    if (lines) std::printf("%s", validate::ResultLines(results.back(), options.seed).c_str());
    std::fflush(stdout);
  }
  if (lines) std::printf("%s\n", validate::Summary(results).c_str());
  validate::FlushResults();
  WriteResultsFiles(options, results);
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
  if (!validate::ParseOptions(app, options, argc, argv)) {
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
  if (!options.child.empty()) return RunChild(options);
  if (!options.seed_given) options.seed = std::random_device()();
  if (!options.junit.empty()) validate::CheckResultsFile("--junit", options.junit);
  if (!options.json.empty()) validate::CheckResultsFile("--json", options.json);
  if (!options.repro.empty()) validate::CheckReproFolder(options.repro);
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
