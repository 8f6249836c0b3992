// The polar of a vessel's airfoils as a table or a chart.
#pragma once

#include <string>

#include "records.h"

namespace sim {

// The sweeps as comma-separated values: one row a point, its sweep, angle and
// Mach number, then three columns an airfoil.
std::string PolarCsv(const Polars& polars);

// The sweeps as an SVG picture: a panel each for lift, moment and drag
// against the angle, and a chart of drag against the Mach number.
std::string PolarSvg(const Polars& polars);

}  // namespace sim
