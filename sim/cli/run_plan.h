// What a run of vantrel-sim makes of its options before anything loads: the
// add-on root, the checked values, the timeline's events.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "run/timeline.h"
#include "views/run_table.h"

namespace sim {

// What the run makes of the options, checked before anything is loaded.
struct Plan {
  std::string root;
  double mach = 0.0;
  int hud_width = 0;
  int hud_height = 0;
  TableFormat table_format = TableFormat::kText;
  std::vector<TimelineEvent> events;
};

// The add-on root the options name, or the program's own; a folder that is
// there. Throws UsageError.
std::string AddonRoot(const Options& options);

// Checks the options' values that the parser cannot, and reads the
// timeline; throws UsageError or InputError.
Plan PlanRun(const Options& options);

}  // namespace sim
