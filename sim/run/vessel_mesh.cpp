#include "run/vessel_mesh.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "input/input_error.h"
#include "mesh/mesh_file.h"

namespace sim {

Mesh ReadVesselMesh(const std::string& root, const VesselObject& vessel) {
  if (vessel.details->definition->meshes.empty()) {
    throw InputError("vessel \"" + vessel.details->name +
                     "\" has no mesh: its class setup added none");
  }
  const std::string path = root + "/Meshes/" + vessel.details->definition->meshes.front() + ".msh";
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CannotRead(path, "mesh file", errno);
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw CannotRead(path, "mesh file", errno);
  return ParseMesh(text.str(), path);
}

std::vector<MeshLabel> PortLabels(const VesselObject& vessel) {
  std::vector<MeshLabel> labels;
  for (const auto& point : vessel.details->attachments()) {
    if (point->details->to_parent) continue;
    labels.push_back(
        {*point->details->id,
         {point->details->position.x, point->details->position.y, point->details->position.z},
         {point->details->direction.x, point->details->direction.y, point->details->direction.z}});
  }
  return labels;
}

}  // namespace sim
