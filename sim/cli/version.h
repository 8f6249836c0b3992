// vantrel-sim --version: the program's and each module's.
#pragma once

#include "cli/options.h"

namespace sim {

// Prints the program's version, then each module under the add-on root with
// the date and version it reports. Throws UsageError for a root that is not
// there.
void PrintVersion(const Options& options);

}  // namespace sim
