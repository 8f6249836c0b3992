#include "mesh/ring_mesh.h"

#include <algorithm>
#include <cmath>

#include "vessel/ring_geometry.h"
#include "views/mesh_points.h"

namespace sim {

namespace {

// Flat faces around the axis: a multiple of four, so that the ports, at
// right angles, face the middle of a face.
const int kSides = 48;
// The fittings stand this far out of the body, on the face the port faces:
// their outer faces are the ports' places, their inner faces lie on the
// body's, and no face passes through another.
const double kFittingHeight = 0.08;
const double kFittingHalfWidth = 0.13;
const double kWallThickness = 0.16;

const MeshMaterial kBody = {
    "ring", {0.72, 0.74, 0.77, 1}, {0.72, 0.74, 0.77, 1}, {0.35, 0.35, 0.35, 1}, 20, {0, 0, 0, 1}};
const MeshMaterial kFitting = {
    "port_fitting", {0.95, 0.55, 0.1, 1}, {0.95, 0.55, 0.1, 1}, {0.5, 0.5, 0.5, 1}, 40,
    {0, 0, 0, 1}};

MeshPoint Point(const VECTOR3& vector) { return {vector.x, vector.y, vector.z}; }

// A quad of four corners, each with its normal, split into two triangles
// turned so that the simulator draws them on the side out points to.
void AddQuad(MeshGroup& group, const MeshVertex (&corners)[4], const MeshPoint& out) {
  const int first = static_cast<int>(group.vertices.size());
  group.vertices.insert(group.vertices.end(), std::begin(corners), std::end(corners));
  const MeshPoint facing = FacingOf(corners[0].position, corners[1].position, corners[2].position);
  if (Dot(facing, out) > 0) {
    group.triangles.push_back({first, first + 1, first + 2});
    group.triangles.push_back({first, first + 2, first + 3});
  } else {
    group.triangles.push_back({first, first + 2, first + 1});
    group.triangles.push_back({first, first + 3, first + 2});
  }
}

// The point at angle around the axis, radius out, at z.
MeshPoint Around(double angle, double radius, double z) {
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

// A tube around the z axis between two radii and two places along it, its
// outer face smooth, its inner face too, its ends flat.
MeshGroup Tube(double inner, double outer, double half_length) {
  const double pi = std::acos(-1.0);
  MeshGroup tube;
  tube.material = 1;
  for (int side = 0; side < kSides; ++side) {
    // Half a side turned, so that the faces, not the edges, meet the axes.
    // The last side ends where the first starts, at the same numbers.
    const double from = 2 * pi * (side - 0.5) / kSides;
    const double to = 2 * pi * ((side + 1) % kSides - 0.5) / kSides;
    const MeshPoint out_from = Around(from, 1, 0);
    const MeshPoint out_to = Around(to, 1, 0);
    const MeshPoint middle = Around(2 * pi * side / kSides, 1, 0);
    const MeshVertex outside[4] = {{Around(from, outer, -half_length), out_from},
                                   {Around(to, outer, -half_length), out_to},
                                   {Around(to, outer, half_length), out_to},
                                   {Around(from, outer, half_length), out_from}};
    AddQuad(tube, outside, middle);
    const MeshVertex inside[4] = {{Around(from, inner, -half_length), -1.0 * out_from},
                                  {Around(to, inner, -half_length), -1.0 * out_to},
                                  {Around(to, inner, half_length), -1.0 * out_to},
                                  {Around(from, inner, half_length), -1.0 * out_from}};
    AddQuad(tube, inside, -1.0 * middle);
    for (const double end : {-1.0, 1.0}) {
      const MeshPoint axis = {0, 0, end};
      const MeshVertex cap[4] = {{Around(from, inner, end * half_length), axis},
                                 {Around(to, inner, end * half_length), axis},
                                 {Around(to, outer, end * half_length), axis},
                                 {Around(from, outer, end * half_length), axis}};
      AddQuad(tube, cap, axis);
    }
  }
  return tube;
}

// A box whose outer face is centred on the port's position and faces its
// direction, reaching depth back along it. Its eight corners are computed
// once, so that faces meeting at an edge meet at the same numbers.
void AddFitting(MeshGroup& fittings, const PortRow& port, double depth) {
  const MeshPoint out = Point(port.direction);
  const MeshPoint axis = Point(kPortAxis);
  // The box's three directions, and how far it reaches along each from its
  // centre.
  const MeshPoint directions[3] = {out, Cross(axis, out), axis};
  const double reaches[3] = {depth / 2, kFittingHalfWidth, kFittingHalfWidth};
  const MeshPoint centre = Point(port.position) - (depth / 2) * out;
  MeshPoint corners[8];  // bit d of the index set: the + side along direction d
  for (int corner = 0; corner < 8; ++corner) {
    corners[corner] = centre;
    for (int d = 0; d < 3; ++d) {
      const double sign = (corner >> d & 1) != 0 ? 1.0 : -1.0;
      corners[corner] = corners[corner] + (sign * reaches[d]) * directions[d];
    }
  }
  for (int d = 0; d < 3; ++d) {
    const int p = 1 << (d + 1) % 3;  // the face's other two directions
    const int q = 1 << (d + 2) % 3;
    for (const int side : {0, 1 << d}) {
      const MeshPoint normal = (side != 0 ? 1.0 : -1.0) * directions[d];
      const MeshVertex face[4] = {{corners[side], normal},
                                  {corners[side | p], normal},
                                  {corners[side | p | q], normal},
                                  {corners[side | q], normal}};
      AddQuad(fittings, face, normal);
    }
  }
}

double PortRadius(const PortRow& port) { return std::hypot(port.position.x, port.position.y); }

// The least distance along the axis between two tiers of the port table.
double TierSpacing() {
  double spacing = 0.0;
  for (const PortRow& a : kPortRows) {
    for (const PortRow& b : kPortRows) {
      const double apart = std::fabs(a.position.z - b.position.z);
      if (apart > 0.0 && (spacing == 0.0 || apart < spacing)) spacing = apart;
    }
  }
  return spacing;
}

}  // namespace

Mesh RingMesh() {
  double radius = 0.0;  // the ports' distance from the axis
  double reach = 0.0;   // the farthest tier along the axis
  for (const PortRow& port : kPortRows) {
    radius = std::max(radius, PortRadius(port));
    reach = std::max(reach, std::fabs(port.position.z));
  }
  const double outer = (radius - kFittingHeight) / std::cos(std::acos(-1.0) / kSides);
  Mesh mesh;
  mesh.materials = {kBody, kFitting};
  // The body reaches past the outer tiers by half the tiers' spacing.
  mesh.groups.push_back(Tube(outer - kWallThickness, outer, reach + TierSpacing() / 2));
  MeshGroup fittings;
  fittings.material = 2;
  for (const PortRow& port : kPortRows) {
    AddFitting(fittings, port, kFittingHeight);
  }
  mesh.groups.push_back(fittings);
  return mesh;
}

std::vector<MeshLabel> RingPorts() {
  std::vector<MeshLabel> ports;
  for (const PortRow& port : kPortRows) {
    ports.push_back({port.id, Point(port.position), Point(port.direction)});
  }
  return ports;
}

}  // namespace sim
