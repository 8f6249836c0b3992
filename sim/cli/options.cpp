/*
 * Defines each command-line option on the CLI11 parser, bound to a field of Options, and builds
 * the help's footer from the timeline events, the key and modifier names, the rules for output
 * files, the exit status and the examples. Option descriptions pass through Help, which wraps them
 * to the 50 columns that remain after the 30-column name column. The footer's name lists are
 * wrapped to the full 80 columns. Wrapped does both kinds of wrapping; it only swaps a blank for a
 * line break and never adds or drops a character.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/usage_message.h"
#include "run/timeline.h"

namespace sim {

namespace {

// --help fits a terminal of 80 columns: the options' names in the first 30,
// their descriptions wrapped in the rest.
const size_t kHelpWidth = 80;
// Passed to the formatter as the name column's width and subtracted from kHelpWidth, so each
// description is wrapped to 80 - 30 = 50 columns.
const size_t kOptionColumn = 30;

const char kExitStatus[] =
    "Exit status: 0 when the run and every output, standard output among them,\n"
    "succeeded, 1 for bad input or an output that cannot be written,\n"
    "2 for a usage error. Every error is one line on standard error; no output\n"
    "file is left when one occurs, unless the line names the outputs already\n"
    "written. SIGINT, SIGTERM, SIGHUP and SIGPIPE (a reader that stopped) end\n"
    "the run the same way, quietly, and the program by that signal\n"
    "(status 128 + its number).";

const char kOutputs[] =
    "An output FILE may be - for standard output, /dev/fd/N for a descriptor given\n"
    "(a pipe, a socket), or an existing device or FIFO: each is written in place\n"
    "after the run, a FIFO once its reader comes. A socket's name is refused.";

const char kExamples[] =
    "Examples:\n"
    "  vantrel-sim examples/demo.scn --timeline examples/demo.timeline\n"
    "  vantrel-sim examples/demo.scn --do 'key j' --do 'step 10 0.1' --save out.scn";

// Text broken into lines of at most width characters at blanks; existing line
// breaks stay.
std::string Wrapped(const std::string& text, size_t width) {
  std::string wrapped;
  size_t line_start = 0;
  size_t word_start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // Only a blank, a line break or the end of text closes a word; other characters are skipped
    // until then.
    if (i < text.size() && text[i] != ' ' && text[i] != '\n') continue;
    // The line so far, from line_start to just before this separator, is too long and holds an
    // earlier word. The blank before this word, already appended, becomes the break. For "ab cd
    // ef" at width 5: at i = 8, 8 - 0 > 5 and word_start = 6, so wrapped[5] becomes '\n', giving
    // "ab cd\nef".
    if (i - line_start > width && word_start > line_start) {
      // A single word longer than width has word_start equal to line_start and stays whole on its
      // own line.
      wrapped[word_start - 1] = '\n';
      line_start = word_start;
    }
    if (i < text.size()) {
      wrapped.append(text, word_start, i + 1 - word_start);
      // A break already in the text starts a new line, so the next width check counts from there.
      if (text[i] == '\n') line_start = i + 1;
    } else {
      // At the end there is no separator to append, only the last word.
      wrapped += text.substr(word_start);
    }
    word_start = i + 1;
  }
  return wrapped;
}

// An option's description, wrapped to the help's second column.
std::string Help(const std::string& text) { return Wrapped(text, kHelpWidth - kOptionColumn); }

// Names separated by single blanks, with no leading blank; an empty list gives an empty string.
std::string Joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::string_view name : names) text += (text.empty() ? "" : " ") + std::string(name);
  return text;
}

std::string Footer() {
  // The step limit is written from kMaxStepsInRun rather than as a fixed number.
  const std::string events =
      "Timeline events, one a line of FILE or one an --do EVENT:\n"
      "  step COUNT LENGTH           COUNT steps of LENGTH seconds (at most " +
      std::to_string(kMaxStepsInRun) +
      "\n"
      "                              steps in a run, each LENGTH finite, above 0)\n"
      "  key NAME [MODIFIER]...      press and release key NAME, modifiers held\n"
      "  hud WxH [MODE]              one HUD frame of W x H pixels in HUD mode MODE\n\n";
  // The name lists are not under an option, so they are wrapped to the whole width and not to the
  // description column.
  return events + Wrapped("Key names (any case): " + Joined(KeyNames()), kHelpWidth) + "\n" +
         Wrapped("Modifiers (any case): " + Joined(ModifierNames()), kHelpWidth) + "\n\n" +
         kOutputs + "\n\n" + kExitStatus + "\n\n" + kExamples;
}

}  // namespace

const char kDescription[] =
    "Flies a scenario with the vantrel payload ring module in a stand-in simulator,\n"
    "headless. Prints a table of the run: time, event, what the ring answered, its\n"
    "selected port, the payload on it, its empty mass and the payloads attached.";

void DefineOptions(CLI::App& app, Options& options) {
  app.get_formatter()->column_width(kOptionColumn);
  app.footer(Footer());
  app.set_help_flag("-h,--help", Help("Print this help and exit"));
  app.add_flag("--version", options.version,
               Help("Print the program's version and each module's date and version "
                    "under the add-on root, and exit"));
  app.add_option("SCENARIO", options.scenario,
                 Help("Scenario file to fly, - for standard input (default: one ring named "
                      "Ring, without payloads)"))
      ->check(NotEmptyValue())
      ->type_name("");
  app.add_option("--root", options.root,
                 Help("Add-on root holding Modules/ and Config/Vessels/ (default: the "
                      "program's folder when it holds Modules/, else the one above)"))
      ->check(NotEmptyValue())
      ->type_name("DIR");
  app.add_option("-t,--timeline", options.timeline, Help("Timeline: one event a line"))
      ->check(NotEmptyValue())
      ->type_name("FILE");
  app.add_option("-e,--do", options.events,
                 Help("One more event, after the timeline's (repeatable)"))
      ->check(NotEmptyValue())
      ->type_name("EVENT");
  app.add_option("--save", options.save, Help("Write the scenario as it is after the run"))
      ->check(NotEmptyValue())
      ->type_name("FILE");
  CLI::Option* hud =
      app.add_option("--hud", options.hud, Help("Draw a HUD frame after the run as an SVG picture"))
          ->check(NotEmptyValue())
          ->type_name("FILE.svg");
  // The needs call makes the parser refuse --hud-size when --hud is not given. The option_text
  // call shows WxH in place of the usual placeholder, so the default is given in the description
  // instead.
  app.add_option("--hud-size", options.hud_size,
                 Help("Size of that HUD frame in pixels, with --hud (default: 1280x720)"))
      ->check(NotEmptyValue())
      ->needs(hud)
      ->option_text("WxH");
  CLI::Option* polar =
      app.add_option(
             "--polar", options.polar,
             Help("Write the lift, moment and drag coefficients of the ring's airfoils "
                  "at every degree of angle of attack, a half turn either way, and their drag "
                  "over Mach 0 to 3, as a chart "
                  "(.svg) or a table (.csv, and on a device or standard output)"))
          ->check(NotEmptyValue())
          ->type_name("FILE.svg|.csv");
  // Like --hud-size, --mach is accepted only together with --polar, and M is shown in place of the
  // usual placeholder.
  app.add_option("--mach", options.mach,
                 Help("Mach number of the polar, with --polar; finite and not negative "
                      "(default: 0.5)"))
      ->check(NotEmptyValue())
      ->needs(polar)
      ->option_text("M");
  app.add_option("--table", options.table,
                 Help("Format of the run's table on standard output: text, csv or json "
                      "(default: text)"))
      ->check(NotEmptyValue())
      ->type_name("FORMAT");
  app.add_option("--trace", options.trace, Help("Write the ring's state after every time step"))
      ->check(NotEmptyValue())
      ->type_name("FILE.csv");
  app.add_option("--ring", options.ring,
                 Help("Draw the ring's ports, payloads and releases after the run"))
      ->check(NotEmptyValue())
      ->type_name("FILE.svg");
  app.add_option("--mass-plot", options.mass_plot, Help("Plot the ring's empty mass against time"))
      ->check(NotEmptyValue())
      ->type_name("FILE.svg");
  app.add_option("--mesh", options.mesh,
                 Help("Draw the ring's mesh, read from the add-on root's Meshes/, from two "
                      "viewpoints with its ports named"))
      ->check(NotEmptyValue())
      ->type_name("FILE.svg");
  app.add_option("--hud-dir", options.hud_dir,
                 Help("Write each hud event's frame to DIR/hud-N.svg, with a caption"))
      ->check(NotEmptyValue())
      ->type_name("DIR");
}

}  // namespace sim
