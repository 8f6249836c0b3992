// The simulator's plain-text mesh format ("MSHX1"), written and read back:
//
//   MSHX1
//   GROUPS n
//   MATERIAL m      (per group: 1-based into the materials; 0 for the default)
//   TEXTURE 0
//   GEOM v t
//   x y z nx ny nz  (v vertex lines)
//   i j k           (t triangle lines, 0-based into the group's vertices)
//   ...
//   MATERIALS m
//   name            (m lines)
//   MATERIAL name   (then for each name in that order:)
//   r g b a         (diffuse, ambient,
//   r g b a
//   r g b a power   (specular with its power,
//   r g b a         (emissive)
//   TEXTURES 0
#pragma once

#include <string>
#include <string_view>

#include "views/records.h"

namespace sim {

// The mesh as the format's text: every group's MATERIAL and TEXTURE lines, no
// comments, plain decimal numbers.
std::string MeshText(const Mesh& mesh);

// Reads a mesh's text, refusing what the simulator could not load: a wrong
// header or count, a malformed number, an index out of range, a texture the
// file does not have. Throws InputError "NAME:LINE: reason".
Mesh ParseMesh(std::string_view text, const std::string& name);

}  // namespace sim
