/*
 * Turns the options into a Plan before anything loads: it finds the add-on root, parses the Mach
 * number and the HUD size, checks each output path's extension and reads the timeline. Every bad
 * value throws UsageError, while a timeline file's own faults come from ReadTimelineFile. The
 * timeline is read last, so a wrong option is reported before any file is opened.
 */
#include "cli/run_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/output_file.h"
#include "input/input_error.h"
#include "input/text.h"
#include "run/addon_layout.h"

namespace sim {

namespace {

std::vector<TimelineEvent> Timeline(const Options& options) {
  std::vector<TimelineEvent> events;
  // The file's events come first, and the --do events are appended after them in the order given.
  if (!options.timeline.empty()) events = ReadTimelineFile(options.timeline);
  for (size_t i = 0; i < options.events.size(); ++i) {
    try {
      if (auto event =
              ParseTimelineLine(options.events[i], "--do", static_cast<LineNumber>(i + 1))) {
        events.push_back(std::move(*event));
      }
    } catch (const InputError& error) {
      // A --do event comes from the command line, so its fault becomes a usage error.
      throw UsageError(error.what());
    }
  }
  // Checked over the whole timeline, file and --do events together.
  CheckRunLength(events);
  return events;
}

// A Mach number: a whole decimal number, finite and not negative.
double MachNumber(const std::string& text) {
  double mach = 0.0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, mach);
  // from_chars takes no leading "+" or spaces and accepts "inf" and "nan", which isfinite then
  // refuses; ptr != end refuses trailing text, as in "0.8x".
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(mach) || mach < 0.0) {
    throw UsageError("--mach: \"" + Echoed(text) +
                     "\" is no Mach number (expected a finite number, not negative)");
  }
  return mach;
}

// Whether the path names a file without the extension its option needs: a
// device, FIFO or standard output has no name to check.
bool LacksExtension(const std::string& path, std::initializer_list<const char*> extensions) {
  // An empty path means the option was not given; "--hud -" passes, while "--hud out.png" lacks
  // .svg.
  return !path.empty() && !WrittenInPlace(path) &&
         std::none_of(extensions.begin(), extensions.end(),
                      [&path](const char* extension) { return EndsWith(path, extension); });
}

}  // namespace

std::string AddonRoot(const Options& options) {
  std::string root = options.root.empty() ? AddonRootOfProgram() : options.root;
  // An empty result means the program's own place could not be found.
  if (root.empty()) throw UsageError("cannot tell where the program is: give --root");
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) {
    // When the check itself failed, its reason is given; otherwise "no such folder" is given, for
    // a path that is a file as well.
    throw UsageError("add-on root " + root + ": " + (error ? error.message() : "no such folder"));
  }
  return root;
}

Plan PlanRun(const Options& options) {
  Plan plan;
  plan.root = AddonRoot(options);
  plan.mach = MachNumber(options.mach);
  if (!ParseHudSize(options.hud_size, plan.hud_width, plan.hud_height)) {
    throw UsageError("--hud-size: bad HUD size \"" + Echoed(options.hud_size) +
                     "\" (expected WxH, both positive)");
  }
  if (LacksExtension(options.hud, {".svg"})) {
    throw UsageError("--hud: " + options.hud + ": the picture must be .svg");
  }
  if (LacksExtension(options.polar, {".svg", ".csv"})) {
    throw UsageError("--polar: " + options.polar + ": expected an .svg or .csv file");
  }
  const auto table_format = ParseTableFormat(options.table);
  if (!table_format) {
    throw UsageError("--table: unknown format \"" + Echoed(options.table) +
                     "\" (expected text, csv or json)");
  }
  plan.table_format = *table_format;
  if (LacksExtension(options.trace, {".csv"})) {
    throw UsageError("--trace: " + options.trace + ": the trace must be .csv");
  }
  // The three picture options share one check, each pair copying its path.
  for (const auto& [option, path] : {std::pair{"--ring", options.ring},
                                     {"--mass-plot", options.mass_plot},
                                     {"--mesh", options.mesh}}) {
    if (LacksExtension(path, {".svg"})) {
      throw UsageError(std::string(option) + ": " + path + ": the picture must be .svg");
    }
  }
  plan.events = Timeline(options);
  return plan;
}

}  // namespace sim
