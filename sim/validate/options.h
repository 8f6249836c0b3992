// vantrel-validate's command line: its options as the user gives them,
// defined on the parser with their placeholders, defaults and help text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace validate {

inline constexpr char kDescription[] =
    "Checks a vessel module built for this host, without knowing what it does:\n"
    "each check loads the module in a process of its own and drives it as the\n"
    "simulator may.";

// The level, and the time a check may take at the default level: twice as
// long up to level 10.
inline constexpr int kDefaultLevel = 5;
inline constexpr int kSecondsPerCheck = 120;

struct Options {
  std::string module;             // MODULE
  std::vector<std::string> only;  // --only NAME, each
  int level = kDefaultLevel;      // --level
  std::uint64_t seed = 0;         // --seed, or drawn when none is given
  bool seed_given = false;
  int timeout = 0;       // --timeout SECONDS, or 0 for the level's
  std::string junit;     // --junit FILE
  std::string json;      // --json FILE, or - for standard output
  std::string repro;     // --repro DIR
  bool list = false;     // --list
  bool version = false;  // --version
  std::string child;     // the check a child process runs (not in --help)
  std::string channel;   // the child's channel to the validator (not in --help)
};

void DefineOptions(CLI::App& app, Options& options);

// Parses the command line into the options and holds them to what they
// mean together: false when the help was asked for and printed. Throws
// UsageError. A module named without a folder is a file of the current
// folder, never one the system's library path finds.
bool ParseOptions(CLI::App& app, Options& options, int argc, char** argv);

// "unknown check NAME, not one --list names".
std::string UnknownCheck(const std::string& name);

}  // namespace validate
