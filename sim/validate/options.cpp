/*
 * Defines vantrel-validate's command line on a CLI11 parser and parses it. Options bound to a
 * field are stored by the parser. The number options are stored by their own validators, which
 * parse with from_chars and write into Options as they check. ParseOptions then holds the options
 * to their combined rules: --version and --list stand alone, MODULE is required, and --child needs
 * --channel. It also rejects a module argument that is really a check's name, and gives a bare
 * file name a folder.
 */
#include "validate/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>

#include "cli/usage_message.h"
#include "input/input_error.h"
#include "validate/checks.h"

namespace validate {

namespace {

// Printed after the option list in --help.
const char kFooter[] =
    "Each check prints one line: PASS NAME (TIME), FAIL NAME: WHAT WENT WRONG or\n"
    "SKIP NAME: WHY; then a line N passed, M failed, K skipped. A failure names the\n"
    "seed that reproduces it, and is followed by the last lines the check's\n"
    "process wrote, indented.\n"
    "\n"
    "Exit status: 0 when every check passed or was skipped, 1 when one failed or\n"
    "the module cannot be loaded, 2 for a usage error.\n"
    "\n"
    "Examples:\n"
    "  vantrel-validate build/default/Modules/vantrel.so\n"
    "  vantrel-validate --only state-fuzz --level 10 --seed 42 Modules/mine.so\n"
    "  vantrel-validate --junit results.xml --repro repro Modules/mine.so\n"
    "  vantrel-validate --json - Modules/mine.so\n"
    "  vantrel-validate --list\n";

// A whole number in decimal, from min to max; "" when it is one, else what
// is wrong with it.
template <typename Number>
std::string WholeNumber(const std::string& text, Number min, Number max, Number& value) {
  const char* last = text.data() + text.size();
  // The whole text must parse. "5x" stops at 'x' and fails on past != last, and a leading '+' or
  // space fails outright. For --level, "11" parses but exceeds max, giving "11 is not a whole
  // number from 1 to 10".
  const auto [past, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || past != last || value < min || value > max) {
    return text + " is not a whole number from " + std::to_string(min) + " to " +
           std::to_string(max);
  }
  return "";
}

// A validator of whole numbers from min to max, each stored in value.
template <typename Number>
CLI::Validator WholeNumberFrom(Number min, Number max, Number& value) {
  // In CLI11 an empty returned string means the value is valid. Because this validator stores the
  // value itself, --level, --seed and --timeout need no bound variable.
  return CLI::Validator(
      [min, max, &value](std::string& text) { return WholeNumber(text, min, max, value); }, "");
}

// Whether the path names a folder: else the system's library path may find it.
bool HasFolder(const std::string& path) {
  // On Windows a backslash or a drive's colon also marks a folder. For example, "mine.so" has none
  // and is searched for, while "Modules/mine.so" is opened as given.
  return path.find('/') != std::string::npos
#if defined(_WIN32)
         || path.find('\\') != std::string::npos || path.find(':') != std::string::npos
#endif
      ;
}

}  // namespace

std::string UnknownCheck(const std::string& name) {
  return "unknown check " + name + ", not one --list names";
}

void DefineOptions(CLI::App& app, Options& options) {
  app.footer(kFooter);
  app.get_formatter()->column_width(24);
  app.add_option("MODULE", options.module, "The module file to check")
      ->check(sim::NotEmptyValue())
      ->type_name("");
  app.add_option("--only", options.only,
                 "Run only the check NAME; give it again for more\n(default: every check)")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->check([](const std::string& name) {
        return FindCheck(name) != nullptr ? std::string() : UnknownCheck(name);
      });
  app.add_option(
         "--level",
         "How hard to try, 1 to 10: repetitions and input\ncounts grow with it (default: 5)")
      ->type_name("N")
      ->check(WholeNumberFrom(1, 10, options.level));
  app.add_option("--seed",
                 "The seed of every random input, 0 to 2^64-1\n(default: drawn, and named with a "
                 "failure)")
      ->type_name("N")
      ->check(WholeNumberFrom<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max(),
                                             options.seed))
      ->each([&options](const std::string& /*value*/) { options.seed_given = true; });
  app.add_option("--timeout",
                 "Fail a check that runs longer than SECONDS (default:\n120 up to level 5, 240 "
                 "above)")
      ->type_name("SECONDS")
      ->check(WholeNumberFrom(1, 86400, options.timeout));
  app.add_option("--junit", options.junit, "Also write the results to FILE as JUnit XML")
      ->check(sim::NotEmptyValue())
      ->type_name("FILE");
  app.add_option("--json", options.json,
                 "Also write the results to FILE as JSON, a record a\ncheck; - for standard "
                 "output, in place of the lines")
      ->check(sim::NotEmptyValue())
      ->type_name("FILE");
  app.add_option("--repro", options.repro,
                 "For each failing check that a flight shows, write\ninto DIR a scenario and "
                 "timeline that vantrel-sim\nflies to show the same fault")
      ->check(sim::NotEmptyValue())
      ->type_name("DIR");
  app.add_flag("--list", options.list, "Name every check and what it does to the module");
  app.add_flag("--version", options.version, "Print the program's version");
  // These options are hidden from --help and are meant for the check processes the validator
  // starts.
  app.add_option("--child", options.child)->group("");
  app.add_option("--channel", options.channel)->group("");
}

bool ParseOptions(CLI::App& app, Options& options, int argc, char** argv) {
  // A check's name where the module goes was meant for --only.
  const auto module_is_a_check = [&options] {
    // "vantrel-validate state-fuzz" names a check with no folder, so it is taken as a misplaced
    // --only. "./state-fuzz" has a folder and stays a file.
    return FindCheck(options.module) != nullptr && !HasFolder(options.module);
  };
  const std::string meant_for_only =
      " is a check: give --only before each check's name (see --help)";
  try {
    if (!sim::ParseCommandLine(app, argc, argv)) return false;
  } catch (const sim::UsageError&) {
    if (module_is_a_check()) throw sim::UsageError(options.module + meant_for_only);
    throw;
  }
  // This counts every argument after the program's name. "--list" alone is 1, while "--list
  // --level 3" is 3 and is rejected.
  const size_t given = static_cast<size_t>(argc) - 1;
  if ((options.version || options.list) && given > 1) {
    throw sim::UsageError(std::string(options.version ? "--version" : "--list") +
                          " takes nothing else (see --help)");
  }
  if (options.version || options.list) return true;
  if (options.module.empty()) throw sim::UsageError("MODULE is required (see --help)");
  // A child process must be given both the check it runs and its channel, and neither may be
  // empty.
  if (app.count("--child") > 0 && (options.child.empty() || options.channel.empty())) {
    throw sim::UsageError("--child: only the validator starts a check's process");
  }
  if (module_is_a_check()) throw sim::UsageError(options.module + meant_for_only);
  // For example, "mine.so" becomes "./mine.so".
  if (!HasFolder(options.module)) options.module = "./" + options.module;
  return true;
}

}  // namespace validate
