// What makes a mesh unsound, read from the mesh itself: a normal that is not
// of unit length, a triangle drawn on the side away from its normals, a body
// that is not closed, or one turned inside out; and a port that is not on its
// fitting's outer face.
#pragma once

#include <string>
#include <vector>

#include "views/records.h"

namespace sim {

// Every fault, one line each ("group 2, triangle 7: ..."); none for a sound
// mesh. A body is closed when each edge, found by its two ends' positions,
// borders exactly two of the group's triangles; it is turned out when the
// volume its triangles enclose, by the side each is drawn on, is positive.
std::vector<std::string> MeshFaults(const Mesh& mesh);

// Empty when the port lies on a face of the group that faces the port's
// direction: in the plane of one of its triangles, inside that triangle;
// else what is wrong.
std::string PortPlacementFault(const MeshGroup& group, const MeshLabel& port);

// The first of the faults, and how many more there are: "FAULT (and N more)",
// or the fault alone when it is the only one.
std::string FaultsInBrief(const std::vector<std::string>& faults);

}  // namespace sim
