// What the host recorded of a ring: the attachment points that its class
// setup created, what each holds, the payloads it released (when, from where,
// how fast) and its selected port. The pictures of a run draw from this.
#pragma once

#include <string>
#include <vector>

#include "core/world.h"
#include "views/records.h"

namespace sim {

// The records of the simulation's module vessels, as they are now.
std::vector<RingRecord> RecordRings(const World& world);

}  // namespace sim
