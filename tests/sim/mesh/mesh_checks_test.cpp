// The mesh checks: each broken mesh found, and a port off its face.
#include "mesh/mesh_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "mesh/ring_mesh.h"
#include "vessel/ring_geometry.h"
#include "views/mesh_points.h"

namespace {

// Each check fails on a mesh broken its way, and says where.
TEST(MeshChecks, EachBrokenMeshIsFound) {
  // The sound ring mesh is built once, and each case breaks its own copy of it, so no case's
  // damage carries over into the next.
  const sim::Mesh sound = sim::RingMesh();
  const struct {
    const char* name;
    void (*breaks)(sim::Mesh&);
    const char* fault;
  } cases[] = {
      {"a flipped triangle",
       [](sim::Mesh& mesh) {
         // Swapping two of its indices reverses triangle 5's winding. The message counts groups
         // from 1 but triangles by their index, so groups[0] triangle 5 reads "group 1, triangle
         // 5".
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
         // A zero normal is caught by the same length check as the scaled ones and is reported as
         // length 0.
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
           // Each fitting is a closed box of 12 triangles over 24 vertices, so indices 0 to 11 and
           // 0 to 23 cover only the first fitting. Winding and normals turn together, so each
           // triangle still agrees with its normals and only the whole-body check is left to fail.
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
    // This stops the case before front() is read on an empty list.
    ASSERT_FALSE(faults.empty());
    // Only the first fault is checked, and only for containing the expected text, so faults
    // reported after it do not matter.
    EXPECT_NE(faults.front().find(example.fault), std::string::npos) << faults.front();
  }
}

TEST(MeshChecks, FaultsInBriefCountOnlyTheOthers) {
  EXPECT_EQ(sim::FaultsInBrief({"a"}), "a");
  // The first fault is kept whole and the rest are only counted: three faults give "a" plus "2
  // more".
  EXPECT_EQ(sim::FaultsInBrief({"a", "b", "c"}), "a (and 2 more)");
}

TEST(MeshChecks, APortOffItsFaceIsFound) {
  const sim::Mesh mesh = sim::RingMesh();
  sim::MeshLabel port = sim::RingPorts()[4];  // PL5, facing +x
  EXPECT_EQ(sim::PortPlacementFault(mesh.groups[1], port), "");
  // The port is moved 0.01 outward along +x, 0.2 sideways along y, and 0.01 inward; each move
  // takes it off the face.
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
    // The direction stays in the xy-plane at the given angle from the face's +x normal.
    turned.direction = {std::cos(angle), std::sin(angle), 0};
    return turned;
  };
  EXPECT_EQ(sim::PortPlacementFault(mesh.groups[1], leaning(1e-4)), "");
  EXPECT_NE(sim::PortPlacementFault(mesh.groups[1], leaning(0.01)), "") << "leaning too far";
  // A direction along +y lies square to the +x normal.
  port.direction = {0, 1, 0};
  EXPECT_NE(sim::PortPlacementFault(mesh.groups[1], port), "") << "facing the wrong way";
}

}  // namespace
