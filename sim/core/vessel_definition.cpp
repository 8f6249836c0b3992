// VESSEL: how a module defines its vessel. A probe hears of each definition
// call of class setup, with its arguments, in order, and of every call with
// its values.
#include "core/call_text.h"
#include "core/world.h"
#include "host/vessel.h"

VESSEL::VESSEL(VesselHandle vessel, int flight_model)
    : vessel_(vessel), flight_model_(flight_model) {
  // The vessel records the flight model only when there is a handle to record it on.
  if (vessel_ != nullptr) vessel_->flight_model() = flight_model;
}

VesselHandle VESSEL::GetHandle() const { return vessel_; }

void VESSEL::SetSize(double size) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled("SetSize", {sim::Of(vessel_), sim::Of(size)}, {});
  }
  // The size is kept nowhere on the vessel: it reaches only a probe, as a call and, during class
  // setup, as a definition.
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetSize", size); });
}

void VESSEL::SetEmptyMass(double mass) const {
  // The mass is stored before anyone is told, so a probe that queries it meanwhile sees the new
  // value, and oapiGetMass returns it from then on.
  vessel_->empty_mass = mass;
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled("SetEmptyMass", {sim::Of(vessel_), sim::Of(mass)}, {});
  }
  // Modules call this on every time step too: the text is made only in class setup.
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetEmptyMass", mass); });
}

void VESSEL::SetPMI(const VECTOR3& pmi) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled(
        "SetPMI", {sim::Of(vessel_), sim::Of(pmi.x), sim::Of(pmi.y), sim::Of(pmi.z)}, {});
  }
  // The vessel keeps none of these values; they reach only a probe.
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetPMI", pmi); });
}

void VESSEL::SetCrossSections(const VECTOR3& cross_sections) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled("SetCrossSections",
                                    {sim::Of(vessel_), sim::Of(cross_sections.x),
                                     sim::Of(cross_sections.y), sim::Of(cross_sections.z)},
                                    {});
  }
  sim::RecordDefinition(*vessel_,
                        [&] { return sim::CallText("SetCrossSections", cross_sections); });
}

void VESSEL::SetCW(double z_positive, double z_negative, double x, double y) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled(
        "SetCW",
        {sim::Of(vessel_), sim::Of(z_positive), sim::Of(z_negative), sim::Of(x), sim::Of(y)}, {});
  }
  sim::RecordDefinition(*vessel_,
                        [&] { return sim::CallText("SetCW", z_positive, z_negative, x, y); });
}

void VESSEL::SetRotDrag(const VECTOR3& rot_drag) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled(
        "SetRotDrag",
        {sim::Of(vessel_), sim::Of(rot_drag.x), sim::Of(rot_drag.y), sim::Of(rot_drag.z)}, {});
  }
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetRotDrag", rot_drag); });
}

// points must hold count entries; a count of zero reads none of them. The count is widened to long
// long before it is handed to the probe.
void VESSEL::SetTouchdownPoints(const TOUCHDOWNVTX* points, unsigned long count) const {
  if (sim::World::probe != nullptr) {
    // The points' values are told point by point, each as its own call's.
    sim::World::probe->ModuleCalled("SetTouchdownPoints",
                                    {sim::Of(vessel_), sim::Of(static_cast<long long>(count))}, {});
    for (unsigned long i = 0; i < count; ++i) {
      const TOUCHDOWNVTX& point = points[i];
      sim::World::probe->ModuleCalled(
          "TOUCHDOWNVTX",
          {sim::Of(point.pos.x), sim::Of(point.pos.y), sim::Of(point.pos.z),
           sim::Of(point.stiffness), sim::Of(point.damping), sim::Of(point.mu),
           sim::Of(point.mu_lng)},
          {});
    }
  }
  sim::RecordDefinition(*vessel_, [&] {
    std::string text = "SetTouchdownPoints([";
    for (unsigned long i = 0; i < count; ++i) {
      // Two points, for example, give "SetTouchdownPoints([p0, p1], 2)", where p0 and p1 are each
      // point's argument text.
      text += (i == 0 ? "" : ", ") + sim::ArgumentText(points[i]);
    }
    return text + "], " + std::to_string(count) + ")";
  });
}

void VESSEL::SetCameraOffset(const VECTOR3& offset) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled(
        "SetCameraOffset",
        {sim::Of(vessel_), sim::Of(offset.x), sim::Of(offset.y), sim::Of(offset.z)}, {});
  }
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetCameraOffset", offset); });
}

unsigned int VESSEL::AddMesh(const char* name, const VECTOR3* offset) const {
  // DefinitionOf makes the definition if the vessel has none, so a vessel without a module can
  // take meshes too.
  std::vector<std::string>& meshes = sim::world().DefinitionOf(*vessel_).meshes;
  // The index is the number of meshes before this one: the first mesh is 0, the third is 2.
  const auto mesh = static_cast<unsigned int>(meshes.size());
  // A null name is kept as an empty name, so indices stay in step with the calls.
  meshes.emplace_back(name != nullptr ? name : "");
  if (sim::World::probe != nullptr) {
    // A null offset is told as a null pointer, one given as its three values.
    if (offset == nullptr) {
      sim::World::probe->ModuleCalled(
          "AddMesh", {sim::Of(vessel_), sim::Text(name), sim::Pointer(nullptr)}, {sim::Of(mesh)});
    } else {
      sim::World::probe->ModuleCalled("AddMesh",
                                      {sim::Of(vessel_), sim::Text(name), sim::Of(offset->x),
                                       sim::Of(offset->y), sim::Of(offset->z)},
                                      {sim::Of(mesh)});
    }
  }
  sim::RecordDefinition(*vessel_, [&] {
    // A null offset is written as "null" in the definition text, matching the null pointer shown
    // to the probe.
    const std::string offset_text = offset != nullptr ? sim::ArgumentText(*offset) : "null";
    return "AddMesh(" + sim::ArgumentText(name) + ", " + offset_text +
           ") = " + std::to_string(mesh);
  });
  return mesh;
}

void VESSEL::SetMeshVisibilityMode(unsigned int mesh, unsigned short mode) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled("SetMeshVisibilityMode",
                                    {sim::Of(vessel_), sim::Of(mesh), sim::Of(int{mode})}, {});
  }
  sim::RecordDefinition(*vessel_, [&] {
    // mode is widened to int for the probe and to unsigned int for the text.
    return sim::CallText("SetMeshVisibilityMode", mesh, static_cast<unsigned int>(mode));
  });
}

AttachmentHandle VESSEL::CreateAttachment(bool to_parent, const VECTOR3& position,
                                          const VECTOR3& direction, const VECTOR3& rotation,
                                          const char* id, bool loose) const {
  // The point goes after the vessel's existing points; AddAttachment also makes the vessel's
  // definition if it has none.
  AttachmentObject& point = sim::world().AddAttachment(*vessel_);
  point.to_parent() = to_parent;
  point.loose() = loose;
  point.position() = position;
  point.direction() = direction;
  point.rotation() = rotation;
  // A null id is interned as an empty id, so FindAttachment can compare every point's id without a
  // null check.
  point.id() = &sim::world().Intern(id != nullptr ? id : "");
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled(
        "CreateAttachment",
        {sim::Of(vessel_), sim::Of(to_parent), sim::Of(position.x), sim::Of(position.y),
         sim::Of(position.z), sim::Of(direction.x), sim::Of(direction.y), sim::Of(direction.z),
         sim::Of(rotation.x), sim::Of(rotation.y), sim::Of(rotation.z), sim::Text(id),
         sim::Of(loose)},
        {sim::Of(&point)});
  }
  sim::RecordDefinition(*vessel_, [&] {
    // The point has just been appended, so size minus one is its index among the vessel's points:
    // a third point is written as "#2".
    return sim::CallText("CreateAttachment", to_parent, position, direction, rotation, id, loose) +
           " = #" + std::to_string(vessel_->attachments().size() - 1);
  });
  return &point;
}
