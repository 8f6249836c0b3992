// The records of a run that its views turn into tables and pictures: what
// each event did, how the vessels stood step by step, each ring with its
// ports and releases, the HUD frames drawn and the airfoils' polar. The run
// fills them from the simulator's world; the views read nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The run's table.

// What a vessel's callback answered to an event.
struct Answer {
  enum class Kind { kNone, kBool, kNumber };
  Kind kind = Kind::kNone;
  int value = 0;  // kBool: 0 or 1
};

struct AttachedPayload {
  std::string port;
  std::string payload;
  size_t port_index = 0;  // the port's place among the vessel's attachment points
};

// A text the vessel drew on the HUD, at its position in pixels.
struct HudText {
  int x = 0;
  int y = 0;
  std::string text;
};

struct EventRecord {
  double time = 0.0;  // seconds
  std::string vessel;
  std::string event;
  Answer answer;
  std::optional<std::string> port;     // the selected port; none when the vessel saves none
  std::optional<std::string> payload;  // on the selected port; none when it is empty
  double empty_mass = 0.0;             // kg
  std::vector<AttachedPayload> attached;
  std::vector<HudText> hud;  // hud events only
};

// The trace.

struct PortLoad {
  std::string payload;  // empty when the port holds nothing
  double mass = 0.0;    // kg

  bool operator==(const PortLoad& other) const {
    return payload == other.payload && mass == other.mass;
  }
};

struct VesselState {
  std::string vessel;
  std::string selected;  // the selected port; "-" when the vessel saves none
  double empty_mass = 0.0;
  std::vector<PortLoad> ports;  // one a port, in the order of the vessel's points

  bool operator==(const VesselState& other) const {
    return vessel == other.vessel && selected == other.selected && empty_mass == other.empty_mass &&
           ports == other.ports;
  }
};

// Steps of equal length that left every vessel the same: the first ends at
// first_time, each further one step_length later.
struct TraceStretch {
  double first_time = 0.0;
  double step_length = 0.0;
  long long steps = 0;
  std::vector<VesselState> vessels;
};

struct RunTrace {
  std::vector<std::string> port_ids;  // of the first vessel: the trace's port columns
  std::vector<TraceStretch> stretches;
};

// The rings.

// A position or direction in a ring's frame; its z axis is the ring's axis.
struct Vector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

struct PortRecord {
  std::string id;
  Vector position;      // m, in the ring's frame; its z axis is the ring's axis
  Vector direction;     // unit vector, outward
  std::string payload;  // empty when the port holds nothing
  double payload_mass = 0.0;
};

struct ReleaseRecord {
  std::string payload;
  double mass = 0.0;      // kg
  std::string port;       // the port it left
  double time = 0.0;      // s
  double velocity = 0.0;  // m/s
};

struct RingRecord {
  std::string vessel;
  std::string selected;  // port id, or "-"
  double empty_mass = 0.0;
  std::vector<PortRecord> ports;        // the points payloads attach to, in creation order
  std::vector<ReleaseRecord> releases;  // in the order of release
};

// The HUD.

// A call a vessel made on the HUD's drawing surface.
struct HudCall {
  enum class Kind { kSetTextColor, kText };
  Kind kind = Kind::kText;
  unsigned int colour = 0;  // kSetTextColor: 0xBBGGRR
  int x = 0;                // kText: position in pixels, and the text
  int y = 0;
  std::string text;
};

// A frame that a hud event of a run drew, and what the caption says of it.
struct HudFrame {
  std::string vessel;
  double time = 0.0;  // seconds
  int width = 0;
  int height = 0;
  int mode = 0;
  std::vector<HudCall> calls;
};

// The polar.

struct PolarPoint {
  double angle_degrees = 0.0;
  double mach = 0.0;
  double lift = 0.0;
  double moment = 0.0;
  double drag = 0.0;
};

struct AirfoilPolar {
  std::string name;  // the airfoil's orientation: "vertical" or "horizontal"
  std::vector<PolarPoint> points;
};

// One sweep of the angle or of the Mach number, the other held; every
// airfoil's points at the same places.
struct PolarSweep {
  enum class Variable { kAngle, kMach };
  Variable variable = Variable::kAngle;
  double held = 0.0;  // the Mach number of an angle sweep, the angle (degrees) of a Mach sweep
  std::vector<AirfoilPolar> airfoils;
};

struct Polars {
  PolarSweep angle;              // one point a degree
  std::vector<PolarSweep> mach;  // at 0 and at 90 degrees, Mach 0 to 3 by 0.01
};

// A mesh, as the simulator's plain-text mesh format holds it: groups of
// triangles, each group of one material, in the vessel's frame (metres; x
// right, y up, z forward).

struct MeshPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

struct MeshVertex {
  MeshPoint position;
  MeshPoint normal;  // of unit length, out of the body
};

struct MeshGroup {
  int material = 0;  // 1 for the first of the mesh's materials; 0 for the simulator's default
  std::vector<MeshVertex> vertices;
  // Indices into the group's vertices; the simulator draws a triangle on the
  // side toward which (v1 - v0) x (v2 - v0) points.
  std::vector<std::array<int, 3>> triangles;
};

struct MeshColour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 1.0;
};

struct MeshMaterial {
  std::string name;
  MeshColour diffuse;
  MeshColour ambient;
  MeshColour specular;
  double specular_power = 0.0;
  MeshColour emissive;
};

struct Mesh {
  std::vector<MeshGroup> groups;
  std::vector<MeshMaterial> materials;
};

// A point of the mesh to name in a picture, with the way it faces: a port.
struct MeshLabel {
  std::string name;
  MeshPoint position;
  MeshPoint direction;  // a unit vector
};

}  // namespace sim
