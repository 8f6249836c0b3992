/*
 * Finds what is unsound in a mesh read back from its text. MeshFaults runs CheckGroup over each
 * group and appends one line per fault to a shared list: normals off unit length, triangles with
 * no area or facing away from a corner's normal, edges not bordered by exactly two triangles, and
 * bodies whose summed volume is not positive. Bodies are found by joining, through Bodies, the
 * triangles that share an edge. PortPlacementFault looks for one triangle that faces a port's
 * direction and holds its position, and FaultsInBrief cuts the list to one line for a message.
 */
#include "mesh/mesh_checks.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

#include "views/mesh_points.h"

namespace sim {

namespace {

// A normal's length may differ from 1 by what the file's decimals round off.
const double kUnitTolerance = 1e-6;
// How far from a face's plane a port may lie, and how far outside its
// triangle: about what the file's decimals round off.
const double kOnFaceTolerance = 1e-6;

using Position = std::tuple<double, double, double>;
using Edge = std::pair<Position, Position>;  // the lesser end first

// Tuples compare x first, then y, then z, so a position can key a map and order an edge's two
// ends.
Position At(const MeshPoint& point) { return {point.x, point.y, point.z}; }

Edge EdgeOf(const MeshPoint& a, const MeshPoint& b) {
  // Two triangles walk a shared edge in opposite directions; ordering the ends gives both the same
  // key, matched by exact coordinates.
  return At(a) < At(b) ? Edge{At(a), At(b)} : Edge{At(b), At(a)};
}

// "group G, WHAT N", the group counted from 1 as the file's MATERIAL lines are.
std::string Where(size_t group, const char* what, size_t number) {
  // Vertices and triangles keep their index from 0: Where(0, "vertex", 5) gives "group 1, vertex
  // 5".
  return "group " + std::to_string(group + 1) + ", " + what + " " + std::to_string(number);
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string PointText(const Position& point) {
  return "(" + Number(std::get<0>(point)) + " " + Number(std::get<1>(point)) + " " +
         Number(std::get<2>(point)) + ")";
}

// The group's triangles joined where they share an edge: each triangle's body.
class Bodies {
 public:
  explicit Bodies(size_t triangles) : parent_(triangles) {
    // Each triangle starts as a body of its own, its own parent.
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  size_t Of(size_t triangle) {
    while (parent_[triangle] != triangle) triangle = parent_[triangle] = parent_[parent_[triangle]];
    return triangle;
  }
  // Joining two triangles already in one body changes nothing.
  void Join(size_t a, size_t b) { parent_[Of(a)] = Of(b); }

 private:
  std::vector<size_t> parent_;
};

void CheckGroup(size_t group_index, const MeshGroup& group, std::vector<std::string>& faults) {
  for (size_t vertex = 0; vertex < group.vertices.size(); ++vertex) {
    const double length = Length(group.vertices[vertex].normal);
    if (std::fabs(length - 1.0) > kUnitTolerance) {
      faults.push_back(Where(group_index, "vertex", vertex) + ": its normal's length is " +
                       Number(length) + ", not 1");
    }
  }
  std::map<Edge, std::vector<size_t>> edges;  // the triangles each borders
  for (size_t triangle = 0; triangle < group.triangles.size(); ++triangle) {
    const auto& corners = group.triangles[triangle];
    const MeshPoint& v0 = group.vertices[corners[0]].position;
    const MeshPoint& v1 = group.vertices[corners[1]].position;
    const MeshPoint& v2 = group.vertices[corners[2]].position;
    const MeshPoint facing = FacingOf(v0, v1, v2);
    if (Length(facing) == 0.0) {
      faults.push_back(Where(group_index, "triangle", triangle) + ": has no area");
    }
    for (const int corner : corners) {
      if (Dot(facing, group.vertices[corner].normal) <= 0.0) {
        faults.push_back(Where(group_index, "triangle", triangle) +
                         ": drawn on the side away from its normals");
        // One corner at or past a right angle from the facing is enough, and the break keeps it to
        // one fault per triangle.
        break;
      }
    }
    // Every triangle adds its three edges, so an open edge ends with one triangle on its list and
    // a doubled face with three or more.
    for (const auto& [a, b] : {std::pair{v0, v1}, std::pair{v1, v2}, std::pair{v2, v0}}) {
      edges[EdgeOf(a, b)].push_back(triangle);
    }
  }
  Bodies bodies(group.triangles.size());
  for (const auto& [edge, triangles] : edges) {
    if (triangles.size() != 2) {
      faults.push_back("group " + std::to_string(group_index + 1) + ": the edge " +
                       PointText(edge.first) + " to " + PointText(edge.second) + " borders " +
                       std::to_string(triangles.size()) + " triangles, not 2");
    }
    // Triangles on an edge join one body even when the edge is faulty.
    for (const size_t triangle : triangles) bodies.Join(triangles.front(), triangle);
  }
  std::map<size_t, double> volumes;  // six times each body's volume
  for (size_t triangle = 0; triangle < group.triangles.size(); ++triangle) {
    const auto& corners = group.triangles[triangle];
    // Each body's sum is kept under its root triangle's index, so bodies are told apart by root.
    volumes[bodies.Of(triangle)] +=
        Dot(group.vertices[corners[0]].position,
            Cross(group.vertices[corners[1]].position, group.vertices[corners[2]].position));
  }
  for (const auto& [body, volume] : volumes) {
    if (volume <= 0.0) {
      // Zero is a fault as well, as for a flat body; the fault names the body by its root
      // triangle's index.
      faults.push_back(Where(group_index, "triangle", body) +
                       ": its body is drawn from inside, turned in (volume " + Number(volume / 6) +
                       ")");
    }
  }
}

}  // namespace

std::vector<std::string> MeshFaults(const Mesh& mesh) {
  std::vector<std::string> faults;
  for (size_t group = 0; group < mesh.groups.size(); ++group) {
    // Faults come in the order found, so the first is from the lowest group that has one.
    CheckGroup(group, mesh.groups[group], faults);
  }
  return faults;
}

std::string PortPlacementFault(const MeshGroup& group, const MeshLabel& port) {
  for (const auto& corners : group.triangles) {
    const MeshPoint& v0 = group.vertices[corners[0]].position;
    const MeshPoint& v1 = group.vertices[corners[1]].position;
    const MeshPoint& v2 = group.vertices[corners[2]].position;
    const MeshPoint facing = FacingOf(v0, v1, v2);
    // A triangle with no area gives no plane to test and is passed over.
    if (Length(facing) == 0.0) continue;
    const MeshPoint normal = Unit(facing);
    // Against a unit direction this passes only within an angle whose cosine is at least 1 − 1e-6,
    // about 0.0014 radians.
    if (Dot(normal, port.direction) < 1.0 - kUnitTolerance) continue;
    if (std::fabs(Dot(port.position - v0, normal)) > kOnFaceTolerance) continue;
    // Inside when on the inner side of each edge, within the tolerance.
    bool inside = true;
    for (const auto& [a, b] : {std::pair{v0, v1}, std::pair{v1, v2}, std::pair{v2, v0}}) {
      const MeshPoint edge = b - a;
      inside =
          inside && Dot(Cross(edge, port.position - a), normal) >= -kOnFaceTolerance * Length(edge);
    }
    // The first triangle that holds the port ends the search.
    if (inside) return "";
  }
  return port.name + " lies on no outer face that faces its way";
}

std::string FaultsInBrief(const std::vector<std::string>& faults) {
  // Three faults give "F (and 2 more)"; none gives an empty string.
  if (faults.size() < 2) return faults.empty() ? "" : faults.front();
  return faults.front() + " (and " + std::to_string(faults.size() - 1) + " more)";
}

}  // namespace sim
