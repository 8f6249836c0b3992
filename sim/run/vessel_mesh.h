// A vessel's mesh as the simulator finds it: the file its class setup named,
// under the add-on root's Meshes/, read as the simulator reads it; and its
// attachment points, as the labels of a picture of it.
#pragma once

#include <string>
#include <vector>

#include "core/world.h"
#include "views/records.h"

namespace sim {

// The first mesh the vessel's class setup added, read from
// ROOT/Meshes/NAME.msh; throws InputError naming the file, and the line of
// what is wrong in it.
Mesh ReadVesselMesh(const std::string& root, const VesselObject& vessel);

// Each point that holds a child, named by its id, facing its direction.
std::vector<MeshLabel> PortLabels(const VesselObject& vessel);

}  // namespace sim
