// VESSEL: how a module defines its vessel. A probe hears of each definition
// call of class setup, with its arguments, in order.
#include "core/call_text.h"
#include "core/world.h"
#include "host/vessel.h"

VESSEL::VESSEL(VesselHandle vessel, int flight_model)
    : vessel_(vessel), flight_model_(flight_model) {
  if (vessel_ != nullptr) vessel_->flight_model() = flight_model;
}

VesselHandle VESSEL::GetHandle() const { return vessel_; }

void VESSEL::SetSize(double size) const {
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetSize", size); });
}

void VESSEL::SetEmptyMass(double mass) const {
  vessel_->empty_mass = mass;
  // Modules call this on every time step too: the text is made only in class setup.
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetEmptyMass", mass); });
}

void VESSEL::SetPMI(const VECTOR3& pmi) const {
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetPMI", pmi); });
}

void VESSEL::SetCrossSections(const VECTOR3& cross_sections) const {
  sim::RecordDefinition(*vessel_,
                        [&] { return sim::CallText("SetCrossSections", cross_sections); });
}

void VESSEL::SetCW(double z_positive, double z_negative, double x, double y) const {
  sim::RecordDefinition(*vessel_,
                        [&] { return sim::CallText("SetCW", z_positive, z_negative, x, y); });
}

void VESSEL::SetRotDrag(const VECTOR3& rot_drag) const {
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetRotDrag", rot_drag); });
}

void VESSEL::SetTouchdownPoints(const TOUCHDOWNVTX* points, unsigned long count) const {
  sim::RecordDefinition(*vessel_, [&] {
    std::string text = "SetTouchdownPoints([";
    for (unsigned long i = 0; i < count; ++i) {
      text += (i == 0 ? "" : ", ") + sim::ArgumentText(points[i]);
    }
    return text + "], " + std::to_string(count) + ")";
  });
}

void VESSEL::SetCameraOffset(const VECTOR3& offset) const {
  sim::RecordDefinition(*vessel_, [&] { return sim::CallText("SetCameraOffset", offset); });
}

unsigned int VESSEL::AddMesh(const char* name, const VECTOR3* offset) const {
  std::vector<std::string>& meshes = sim::world().DefinitionOf(*vessel_).meshes;
  const auto mesh = static_cast<unsigned int>(meshes.size());
  meshes.emplace_back(name != nullptr ? name : "");
  sim::RecordDefinition(*vessel_, [&] {
    const std::string offset_text = offset != nullptr ? sim::ArgumentText(*offset) : "null";
    return "AddMesh(" + sim::ArgumentText(name) + ", " + offset_text +
           ") = " + std::to_string(mesh);
  });
  return mesh;
}

void VESSEL::SetMeshVisibilityMode(unsigned int mesh, unsigned short mode) const {
  sim::RecordDefinition(*vessel_, [&] {
    return sim::CallText("SetMeshVisibilityMode", mesh, static_cast<unsigned int>(mode));
  });
}

AttachmentHandle VESSEL::CreateAttachment(bool to_parent, const VECTOR3& position,
                                          const VECTOR3& direction, const VECTOR3& rotation,
                                          const char* id, bool loose) const {
  AttachmentObject& point = sim::world().AddAttachment(*vessel_);
  point.to_parent() = to_parent;
  point.loose() = loose;
  point.position() = position;
  point.direction() = direction;
  point.rotation() = rotation;
  point.id() = &sim::world().Intern(id != nullptr ? id : "");
  sim::RecordDefinition(*vessel_, [&] {
    return sim::CallText("CreateAttachment", to_parent, position, direction, rotation, id, loose) +
           " = #" + std::to_string(vessel_->attachments().size() - 1);
  });
  return &point;
}
