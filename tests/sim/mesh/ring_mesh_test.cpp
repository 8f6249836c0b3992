// The ring's mesh: sound, every port on its fitting's outer face, its text
// read back the same; and the file the build wrote, with the real module's
// ports.
#include "mesh/ring_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/mesh_checks.h"
#include "mesh/mesh_file.h"
#include "support/module_fixture.h"
#include "vessel/ring_geometry.h"
#include "views/mesh_points.h"

namespace {

// Every port of the table that lies on no outer face of the fittings.
std::vector<std::string> PortsOffTheirFaces(const sim::Mesh& mesh) {
  std::vector<std::string> faults;
  for (const sim::MeshLabel& port : sim::RingPorts()) {
    const std::string fault = sim::PortPlacementFault(mesh.groups.back(), port);
    if (!fault.empty()) faults.push_back(fault);
  }
  return faults;
}

TEST(RingMesh, IsSoundWithEveryPortOnItsFittingsOuterFace) {
  const sim::Mesh mesh = sim::ParseMesh(sim::MeshText(sim::RingMesh()), "ring.msh");
  ASSERT_EQ(mesh.groups.size(), 2U);
  EXPECT_EQ(mesh.groups[0].material, 1);
  EXPECT_EQ(mesh.groups[1].material, 2);
  EXPECT_NE(mesh.materials[0].diffuse.b, mesh.materials[1].diffuse.b) << "fittings stand out";
  EXPECT_EQ(sim::MeshFaults(mesh), std::vector<std::string>{});
  EXPECT_EQ(PortsOffTheirFaces(mesh), std::vector<std::string>{});
  // Twelve closed boxes of six faces: 144 triangles.
  EXPECT_EQ(mesh.groups[1].triangles.size(), 144U);
  // Within the ring's size, its mean radius.
  for (const sim::MeshGroup& group : mesh.groups) {
    for (const sim::MeshVertex& vertex : group.vertices) {
      EXPECT_LE(std::hypot(vertex.position.x, vertex.position.y, vertex.position.z), kRingSize);
    }
  }
}

TEST(RingMesh, TextIsPlainAndReadsBackTheSame) {
  const std::string text = sim::MeshText(sim::RingMesh());
  EXPECT_EQ(text.rfind("MSHX1\nGROUPS 2\nMATERIAL 1\nTEXTURE 0\nGEOM ", 0), 0U);
  EXPECT_NE(text.find("\nMATERIAL 2\nTEXTURE 0\nGEOM "), std::string::npos);
  EXPECT_NE(text.find("\nMATERIALS 2\nring\nport_fitting\nMATERIAL ring\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 11), "TEXTURES 0\n");
  // Numbers in plain decimals: no exponent, no negative zero.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] < '-' || line[0] > '9') continue;
    EXPECT_EQ(line.find_first_of("eE"), std::string::npos) << line;
    EXPECT_EQ((" " + line + " ").find(" -0 "), std::string::npos) << line;
  }
  EXPECT_EQ(sim::MeshText(sim::ParseMesh(text, "ring.msh")), text);
}

// Every finite number is written whole, the largest too, and reads back.
TEST(RingMesh, EveryNumberReadsBackWhole) {
  sim::Mesh mesh = sim::RingMesh();
  mesh.groups[0].vertices[0].position = {-8.1e65, 1.7976931348623157e308, 2.5e-8};
  const sim::Mesh read = sim::ParseMesh(sim::MeshText(mesh), "ring.msh");
  EXPECT_EQ(read.groups[0].vertices[0].position.x, -8.1e65);
  EXPECT_EQ(read.groups[0].vertices[0].position.y, 1.7976931348623157e308);
  EXPECT_EQ(read.groups[0].vertices[0].position.z, 0.0) << "below the seventh decimal";
}

// The file the build wrote where the simulator looks for the mesh class setup
// names: it reads back sound, and every port as the real module's class setup
// places it lies on its fitting's outer face.
class WrittenMesh : public LoadedModule {};

TEST_F(WrittenMesh, ReadsBackSoundWithTheModulesPortsOnTheirFittings) {
  const VesselObject& ring = AddRing();
  ASSERT_EQ(ring.definition()->meshes, std::vector<std::string>{"Quendrall/vantrel"});
  const std::string path =
      std::string(VANTREL_BUILD_DIR) + "/Meshes/" + ring.definition()->meshes[0] + ".msh";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::ostringstream text;
  text << file.rdbuf();
  const sim::Mesh mesh = sim::ParseMesh(text.str(), path);
  EXPECT_EQ(sim::MeshFaults(mesh), std::vector<std::string>{});
  int ports = 0;
  for (const auto& point : ring.attachments()) {
    const sim::MeshLabel port = {
        *point->id(),
        {point->position().x, point->position().y, point->position().z},
        {point->direction().x, point->direction().y, point->direction().z}};
    EXPECT_EQ(sim::PortPlacementFault(mesh.groups.back(), port), "");
    ++ports;
  }
  EXPECT_EQ(ports, 12);
}

}  // namespace
