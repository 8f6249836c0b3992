// The trace as CSV, written a step at a time: the rows of the vessels as they
// stood after a step, each to be preceded by the step's time.
#pragma once

#include <string>
#include <vector>

#include "records.h"

namespace sim {

// The trace's CSV heading: time, vessel, selected port, the payload on it,
// empty mass, number of payloads attached, and a mass column a port.
std::string TraceCsvHeading(const std::vector<std::string>& port_ids);
// One CSV row a vessel, each without its time column, starting at the comma
// after it; an empty port's mass is 0.
std::vector<std::string> TraceCsvRows(const std::vector<VesselState>& vessels,
                                      const std::vector<std::string>& port_ids);

}  // namespace sim
