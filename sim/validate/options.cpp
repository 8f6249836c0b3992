#include "validate/options.h"

#include <CLI/CLI.hpp>

#include "validate/checks.h"

namespace validate {

namespace {

const char kFooter[] =
    "Each check prints one line: PASS NAME (TIME), FAIL NAME: WHAT WENT WRONG or\n"
    "SKIP NAME: WHY; then a line N passed, M failed, K skipped. A failure names the\n"
    "seed that reproduces it.\n"
    "\n"
    "Exit status: 0 when every check passed or was skipped, 1 when one failed or\n"
    "the module cannot be loaded, 2 for a usage error.\n"
    "\n"
    "Examples:\n"
    "  vantrel-validate build/default/Modules/vantrel.so\n"
    "  vantrel-validate --only state-fuzz --level 10 --seed 42 Modules/mine.so\n"
    "  vantrel-validate --junit results.xml --repro repro Modules/mine.so\n"
    "  vantrel-validate --list\n";

}  // namespace

void DefineOptions(CLI::App& app, Options& options) {
  app.footer(kFooter);
  app.get_formatter()->column_width(24);
  app.add_option("MODULE", options.module, "The module file to check")->type_name("");
  app.add_option("--only", options.only,
                 "Run only the check NAME; give it again for more\n(default: every check)")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->check([](const std::string& name) {
        return FindCheck(name) != nullptr ? std::string()
                                          : "unknown check " + name + " (see --list)";
      });
  app.add_option(
         "--level", options.level,
         "How hard to try, 1 to 10: repetitions and input\ncounts grow with it (default: 5)")
      ->type_name("N")
      ->check(CLI::Range(1, 10).description(""));
  app.add_option("--seed", options.seed,
                 "The seed of every random input (default: drawn,\nand named with a failure)")
      ->type_name("N")
      ->each([&options](const std::string& /*value*/) { options.seed_given = true; });
  app.add_option(
         "--timeout", options.timeout,
         "Fail a check that runs longer than SECONDS (default:\n120 up to level 5, 240 above)")
      ->type_name("SECONDS")
      ->check(CLI::Range(1, 86400).description(""));
  app.add_option("--junit", options.junit, "Also write the results to FILE as JUnit XML")
      ->type_name("FILE");
  app.add_option("--repro", options.repro,
                 "For each failing check that a flight shows, write\ninto DIR a scenario and "
                 "timeline that vantrel-sim\nflies to show the same fault")
      ->type_name("DIR");
  app.add_flag("--list", options.list, "Name every check and what it does to the module");
  app.add_flag("--version", options.version, "Print the program's version");
  app.add_option("--child", options.child)->group("");
}

}  // namespace validate
