// A run of vantrel-sim from its options: the scenario loaded, the timeline
// flown with the table on standard output, the outputs written.
#pragma once

#include "cli/options.h"

namespace sim {

// Throws UsageError, InputError, or Interrupted when an ending signal came.
void Fly(const Options& options);

}  // namespace sim
