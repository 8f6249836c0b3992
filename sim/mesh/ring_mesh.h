// The ring's mesh, made from the module's own geometry (vessel/ring_geometry.h):
// a tube around the z axis, and at each port a fitting whose outer face holds
// the port's position and faces its direction.
#pragma once

#include <vector>

#include "views/records.h"

namespace sim {

// The ring's body, then its fittings, each group a material of its own.
Mesh RingMesh();

// The ports, named, where the port table puts them.
std::vector<MeshLabel> RingPorts();

}  // namespace sim
