// The stand-in simulator's world: its vessels, their attachments and what the
// vessels' modules told it.
#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/host_probe.h"
#include "host/types.h"

class VESSEL;
class VESSEL3;

namespace sim {
class VesselModule;
}  // namespace sim

// One attachment point of a vessel.
struct AttachmentObject {
  VesselObject* owner = nullptr;
  bool to_parent = false;
  VECTOR3 position{};
  VECTOR3 direction{};
  VECTOR3 rotation{};
  std::string id;
  bool loose = false;
  VesselObject* child = nullptr;  // the vessel attached here, if any
};

// One airfoil of a vessel, as its module defined it. The simulator calls the
// coefficient function with the context whenever it needs the coefficients.
struct AirfoilObject {
  VesselObject* owner = nullptr;
  AIRFOIL_ORIENTATION orientation = LIFT_VERTICAL;
  VECTOR3 reference{};
  AirfoilCoeffFunc coefficients = nullptr;
  void* context = nullptr;
  double chord = 0.0;
  double area = 0.0;
  double aspect_ratio = 0.0;
};

// One vessel of the simulation. Vessels of a module's class have an interface
// that the module created; generic vessels have none.
struct VesselObject {
  unsigned long serial = 0;  // its place among the vessels in the order they were added
  std::string name;
  std::string class_name;
  const sim::VesselModule* module = nullptr;
  VESSEL* interface = nullptr;

  double empty_mass = 0.0;
  std::vector<std::string> meshes;  // as AddMesh named them, in order
  std::vector<std::unique_ptr<AttachmentObject>> attachments;
  std::vector<std::unique_ptr<AirfoilObject>> airfoils;
  AttachmentObject* attached_to = nullptr;  // the parent's attachment holding this vessel

  // While class setup runs, a probe hears of each definition call; calls
  // outside it change the vessel only.
  bool in_class_setup = false;

  // The flight model that the vessel's interface was constructed with.
  int flight_model = -1;

  std::optional<double> release_velocity;           // given when DetachChild released this vessel
  double release_time = 0.0;                        // the world's time at that release
  const AttachmentObject* released_from = nullptr;  // the point it left, while its owner exists
  // The vessels released from this vessel's points, oldest first, linked
  // through each other: removing a vessel forgets its releases without
  // looking at every vessel, and a release allocates nothing.
  VesselObject* first_released = nullptr;
  VesselObject* last_released = nullptr;
  VesselObject* next_released = nullptr;  // among those of the point's owner
  VesselObject* previous_released = nullptr;

  // The simulator's own scenario state of the vessel: its status line and
  // every other line of its block that it does not know, kept to be written
  // back.
  std::string status = "Orbiting Earth";
  std::vector<std::string> kept_scenario_lines;
};

namespace sim {

// The built-in class of payloads: vessels with a mass and no module.
inline constexpr char kPayloadClass[] = "payload";

class World {
 public:
  // A vessel of a generic class that no module defines.
  VesselObject& AddVessel(std::string name, std::string class_name);
  // A vessel of a module's class, created and set up as the simulator does:
  // ovcInit, then class setup. Null when the module creates no interface.
  VesselObject* AddModuleVessel(std::string name, std::string class_name,
                                const VesselModule& module);
  // A payload of the given mass, attached to the free point with the given
  // id of the parent; null, and no vessel made, when there is none.
  VesselObject* AttachPayload(VesselObject& parent, std::string_view point_id, std::string name,
                              double mass);
  // The vessel's attachment point with the given id, or null.
  static AttachmentObject* FindAttachment(const VesselObject& vessel, std::string_view id);
  // Attaches child to a point that holds nothing.
  static void Attach(VesselObject& child, AttachmentObject& point);
  // Runs a module vessel's class setup; a probe hears of its definition calls.
  static void DefineClass(VesselObject& vessel);
  // Notes that child left point, at the world's time, with the velocity.
  void Release(VesselObject& child, const AttachmentObject& point, double velocity) const;
  // Removes a vessel, in time independent of the number of vessels; a module
  // vessel's interface goes back through ovcExit.
  void RemoveVessel(VesselObject& vessel);
  // Removes every vessel, newest first.
  void Clear();

  // The earliest added vessel of that name, or null; found through an index.
  VesselObject* Find(std::string_view name) const;
  // Every vessel, in the order they were added.
  using Vessels = std::list<std::unique_ptr<VesselObject>>;
  const Vessels& vessels() const { return vessels_; }

  // Seconds since the simulation started; whoever runs the time steps
  // advances it, and releases are stamped with it.
  double time = 0.0;

  // Told of what the module asks and defines; set by tests only.
  HostProbe* probe = nullptr;

 private:
  // Ends everything the vessel has to do with the others and its module;
  // the vessel itself stays.
  void Unlink(VesselObject& vessel) const;

  Vessels vessels_;
  // By name; names a vessel's own text. A scenario never names two vessels
  // alike, but tests may, so a name can hold several.
  std::unordered_multimap<std::string_view, Vessels::iterator> by_name_;
  unsigned long vessels_added_ = 0;
};

// The one world that the simulator's exported functions act on.
World& world();

// Tells the probe of a definition call of the vessel's class setup; the
// call's text is made only when a probe listens.
template <typename MakeText>
void RecordDefinition(const VesselObject& vessel, MakeText make_text) {
  if (world().probe != nullptr && vessel.in_class_setup)
    world().probe->Defined(vessel, make_text());
}

// The callbacks of a module vessel: every one answers those of the newest
// interface.
VESSEL3& Callbacks(const VesselObject& vessel);

}  // namespace sim
