// A HUD frame as an SVG picture: the drawing area, and each text that was
// drawn on it at its position, in the colour set before it.
#pragma once

#include <string>
#include <vector>

#include "records.h"

namespace sim {

std::string HudSvg(const std::vector<HudCall>& calls, int width, int height);

// The frame with a caption strip below the HUD area: vessel, time, HUD size
// and mode.
std::string HudFrameSvg(const HudFrame& frame);

}  // namespace sim
