/*
 * Finds a vessel's mesh file from the first mesh name its class setup added and parses it, and
 * turns its attachment points into mesh labels; the two functions share only the vessel they are
 * given.
 */
#include "run/vessel_mesh.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "input/input_error.h"
#include "mesh/mesh_file.h"

namespace sim {

Mesh ReadVesselMesh(const std::string& root, const VesselObject& vessel) {
  if (vessel.definition()->meshes.empty()) {
    throw InputError("vessel \"" + vessel.name() + "\" has no mesh: its class setup added none");
  }
  const std::string path = root + "/Meshes/" + vessel.definition()->meshes.front() + ".msh";
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CannotRead(path, "mesh file", errno);
  std::ostringstream text;
  text << file.rdbuf();
  // Only a read error counts here; an empty file still reaches ParseMesh, which judges its text.
  if (file.bad()) throw CannotRead(path, "mesh file", errno);
  return ParseMesh(text.str(), path);
}

std::vector<MeshLabel> PortLabels(const VesselObject& vessel) {
  std::vector<MeshLabel> labels;
  for (const auto& point : vessel.attachments()) {
    // Points that lead to a parent are left out.
    if (point->to_parent()) continue;
    labels.push_back({*point->id(),
                      {point->position().x, point->position().y, point->position().z},
                      {point->direction().x, point->direction().y, point->direction().z}});
  }
  return labels;
}

}  // namespace sim
