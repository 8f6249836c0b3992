// vantrel-sim's command line: its options as the user gives them, defined on
// the parser with their placeholders, defaults and the help text.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace sim {

struct Options {
  std::string scenario;
  std::string root;  // empty: the program's own add-on root
  std::string timeline;
  std::vector<std::string> events;
  std::string save;
  std::string hud;
  std::string hud_size = "1280x720";
  std::string polar;
  std::string mach = "0.5";
  std::string table = "text";
  std::string trace;
  std::string ring;
  std::string mass_plot;
  std::string hud_dir;
  std::string mesh;
  bool version = false;
};

// The program's description, for the parser.
extern const char kDescription[];

// Defines every option on the parser, bound to the fields of options, and
// the help's footer: the events, key names, exit status and examples.
void DefineOptions(CLI::App& app, Options& options);

}  // namespace sim
