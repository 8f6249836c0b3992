// A picture of a mesh as read back: from two viewpoints, each triangle shaded
// by how it faces the light and drawn back to front, only those the simulator
// draws (facing the viewer), with the labelled points (the ports) named where
// they face the viewer.
#pragma once

#include <string>
#include <vector>

#include "records.h"

namespace sim {

std::string MeshSvg(const Mesh& mesh, const std::vector<MeshLabel>& labels,
                    const std::string& title);

}  // namespace sim
