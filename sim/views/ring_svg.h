// A picture of each ring as the host recorded it: its ports tier by tier,
// seen along the ring's axis, each drawn in its own outward direction with
// what it holds, the selected port marked and the released payloads shown
// where they left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records.h"

namespace sim {

// Hands the picture's text to write in parts, one ring's at a time, so that
// a picture of many rings is never held whole.
void WriteRingSvg(const std::vector<RingRecord>& rings,
                  const std::function<void(const std::string&)>& write);

}  // namespace sim
