// The polar of a vessel's airfoils: lift, moment and drag coefficients over
// the angle of attack from -180 to 180 degrees at one Mach number, and over
// the Mach number from 0 to 3 at 0 and 90 degrees, computed by calling each
// airfoil's coefficient function as the simulator does.
#pragma once

#include "core/world.h"
#include "views/records.h"

namespace sim {

Polars ComputePolars(const VesselObject& vessel, double mach);

}  // namespace sim
