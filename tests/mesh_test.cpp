// The ring's mesh: the format's writer and reader on text in memory, the
// checks of a sound mesh shown failing on broken ones, and the file the build
// wrote, read back, with the ports as the real module's class setup places
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "mesh/mesh_checks.h"
#include "mesh/mesh_file.h"
#include "mesh/ring_mesh.h"
#include "support/heap.h"
#include "support/module_fixture.h"
#include "vessel/ring_geometry.h"
#include "views/mesh_points.h"

namespace {

// The message of the InputError that reading the text throws; "" when none.
std::string ReadError(const std::string& text) {
  try {
    sim::ParseMesh(text, "m.msh");
  } catch (const sim::InputError& error) {
    return error.what();
  }
  return "";
}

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

// Each check fails on a mesh broken its way, and says where.
TEST(MeshChecks, EachBrokenMeshIsFound) {
  const sim::Mesh sound = sim::RingMesh();
  const struct {
    const char* name;
    void (*breaks)(sim::Mesh&);
    const char* fault;
  } cases[] = {
      {"a flipped triangle",
       [](sim::Mesh& mesh) {
         std::swap(mesh.groups[0].triangles[5][1], mesh.groups[0].triangles[5][2]);
       },
       "group 1, triangle 5: drawn on the side away from its normals"},
      {"an open edge", [](sim::Mesh& mesh) { mesh.groups[1].triangles.pop_back(); },
       "triangles, not 2"},
      {"a normal too long", [](sim::Mesh& mesh) { mesh.groups[1].vertices[3].normal.x *= 1.01; },
       "group 2, vertex 3: its normal's length is 1.01, not 1"},
      {"a normal too short", [](sim::Mesh& mesh) { mesh.groups[1].vertices[3].normal.x *= 0.99; },
       "group 2, vertex 3: its normal's length is 0.99, not 1"},
      {"a zero normal",
       [](sim::Mesh& mesh) {
         mesh.groups[0].vertices[2].normal = {0, 0, 0};
       },
       "group 1, vertex 2: its normal's length is 0, not 1"},
      {"an edge of three triangles",
       [](sim::Mesh& mesh) { mesh.groups[1].triangles.push_back(mesh.groups[1].triangles[0]); },
       "borders 3 triangles, not 2"},
      {"a body turned inside out",
       [](sim::Mesh& mesh) {
         // The first fitting, every triangle turned and every normal reversed.
         for (int triangle = 0; triangle < 12; ++triangle) {
           std::swap(mesh.groups[1].triangles[triangle][1], mesh.groups[1].triangles[triangle][2]);
         }
         for (int vertex = 0; vertex < 24; ++vertex) {
           sim::MeshPoint& normal = mesh.groups[1].vertices[vertex].normal;
           normal = {-normal.x, -normal.y, -normal.z};
         }
       },
       "its body is drawn from inside, turned in"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    sim::Mesh broken = sound;
    example.breaks(broken);
    const std::vector<std::string> faults = sim::MeshFaults(broken);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find(example.fault), std::string::npos) << faults.front();
  }
}

TEST(MeshChecks, FaultsInBriefCountOnlyTheOthers) {
  EXPECT_EQ(sim::FaultsInBrief({"a"}), "a");
  EXPECT_EQ(sim::FaultsInBrief({"a", "b", "c"}), "a (and 2 more)");
}

TEST(MeshChecks, APortOffItsFaceIsFound) {
  const sim::Mesh mesh = sim::RingMesh();
  sim::MeshLabel port = sim::RingPorts()[4];  // PL5, facing +x
  EXPECT_EQ(sim::PortPlacementFault(mesh.groups[1], port), "");
  for (const sim::MeshPoint& moved :
       {sim::MeshPoint{0.01, 0, 0}, sim::MeshPoint{0, 0.2, 0}, sim::MeshPoint{-0.01, 0, 0}}) {
    sim::MeshLabel off = port;
    off.position = off.position + moved;
    EXPECT_EQ(sim::PortPlacementFault(mesh.groups[1], off),
              "PL5 lies on no outer face that faces its way");
  }
  // Leaning off the face's normal: within the tolerance (a tenth of a
  // milliradian) and beyond it (a hundredth of a radian), then square to it.
  const auto leaning = [&port](double angle) {
    sim::MeshLabel turned = port;
    turned.direction = {std::cos(angle), std::sin(angle), 0};
    return turned;
  };
  EXPECT_EQ(sim::PortPlacementFault(mesh.groups[1], leaning(1e-4)), "");
  EXPECT_NE(sim::PortPlacementFault(mesh.groups[1], leaning(0.01)), "") << "leaning too far";
  port.direction = {0, 1, 0};
  EXPECT_NE(sim::PortPlacementFault(mesh.groups[1], port), "") << "facing the wrong way";
}

// What the simulator could not load is refused, naming the line.
TEST(MeshFile, RefusesWhatTheSimulatorCouldNotLoad) {
  const std::string triangle =
      "MSHX1\nGROUPS 1\nMATERIAL 1\nTEXTURE 0\nGEOM 3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n"
      "0 1 0 0 0 -1\n0 1 2\nMATERIALS 1\nm\nMATERIAL m\n1 1 1 1\n1 1 1 1\n1 1 1 1 10\n"
      "0 0 0 1\nTEXTURES 0\n";
  ASSERT_EQ(ReadError(triangle), "");
  const auto changed = [&triangle](const std::string& from, const std::string& to) {
    std::string text = triangle;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {changed("MSHX1", "MSHX2"), "m.msh:1: expected MSHX1"},
      {changed("0 1 2\n", "0 1 3\n"), "m.msh:9: 3 is out of range (0 to 2)"},
      {changed("0 1 2\n", "0 -1 2\n"), "m.msh:9: -1 is out of range (0 to 2)"},
      {changed("GEOM 3 1", "GEOM 3 2"), "m.msh:10: expected a triangle: three vertex indices"},
      {changed("1 0 0 0 0 -1", "1 0 x 0 0 -1"), "m.msh:7: malformed number \"x\""},
      {changed("1 0 0 0 0 -1", "1 0 0 0 0"), "m.msh:7: expected a vertex: x y z nx ny nz"},
      {changed("MATERIAL 1\n", "MATERIAL 2\n"),
       "m.msh:10: a group's MATERIAL 2 is beyond the 1 materials"},
      {changed("TEXTURE 0\n", "TEXTURE 1\n"), "m.msh:4: 1 is out of range (0 to 0)"},
      {changed("MATERIAL m\n", "MATERIAL n\n"), "m.msh:12: expected MATERIAL m"},
      {changed("1 1 1 1 10\n", "1 1 1 1\n"),
       "m.msh:15: expected the specular colour: r g b a power"},
      {changed("TEXTURES 0\n", ""), "m.msh:17: ends where TEXTURES should be"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.error);
    EXPECT_EQ(ReadError(example.text), example.error);
  }
  // The simulator's platform writes CRLF line ends: read as LF.
  std::string crlf;
  for (const char byte : triangle)
    crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  EXPECT_EQ(sim::MeshText(sim::ParseMesh(crlf, "m.msh")),
            sim::MeshText(sim::ParseMesh(triangle, "m.msh")));
}

// The counts a GEOM line declares set nothing aside: a file that declares
// millions and holds none is refused at its end, naming the line, having
// asked for little memory.
TEST(MeshFile, MemoryGrowsWithWhatTheFileHolds) {
  sim::HeapProbe& heap = sim::heap_probe();
  const std::size_t before = heap.allocated_bytes;
  EXPECT_EQ(ReadError("MSHX1\nGROUPS 1\nGEOM 16777216 16777216\n"),
            "m.msh:4: ends where a vertex should be");
  EXPECT_LT(heap.allocated_bytes - before, std::size_t{1} << 20);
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
