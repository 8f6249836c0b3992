#include "core/world.h"

#include <algorithm>

#include "core/module_loader.h"
#include "host/vessel.h"

namespace sim {

namespace {

// Takes vessel out of the list of what its former parent released.
void ForgetRelease(VesselObject& vessel) {
  if (vessel.released_from == nullptr) return;
  VesselObject& owner = *vessel.released_from->owner;
  (vessel.previous_released != nullptr ? vessel.previous_released->next_released
                                       : owner.first_released) = vessel.next_released;
  (vessel.next_released != nullptr ? vessel.next_released->previous_released
                                   : owner.last_released) = vessel.previous_released;
  vessel.next_released = nullptr;
  vessel.previous_released = nullptr;
  vessel.released_from = nullptr;
}

}  // namespace

VesselObject& World::AddVessel(std::string name, std::string class_name) {
  auto vessel = std::make_unique<VesselObject>();
  vessel->name = std::move(name);
  vessel->class_name = std::move(class_name);
  vessel->serial = vessels_added_++;
  const auto place = vessels_.insert(vessels_.end(), std::move(vessel));
  by_name_.emplace((*place)->name, place);
  return **place;
}

VesselObject* World::AddModuleVessel(std::string name, std::string class_name,
                                     const VesselModule& module) {
  VesselObject& vessel = AddVessel(std::move(name), std::move(class_name));
  vessel.module = &module;
  vessel.interface = module.ovcInit(&vessel, 1);
  if (vessel.interface == nullptr) {
    RemoveVessel(vessel);
    return nullptr;
  }
  DefineClass(vessel);
  return &vessel;
}

VesselObject* World::AttachPayload(VesselObject& parent, std::string_view point_id,
                                   std::string name, double mass) {
  AttachmentObject* point = FindAttachment(parent, point_id);
  if (point == nullptr || point->child != nullptr) return nullptr;
  VesselObject& payload = AddVessel(std::move(name), kPayloadClass);
  payload.empty_mass = mass;
  Attach(payload, *point);
  return &payload;
}

AttachmentObject* World::FindAttachment(const VesselObject& vessel, std::string_view id) {
  const auto found = std::find_if(vessel.attachments.begin(), vessel.attachments.end(),
                                  [&](const auto& point) { return point->id == id; });
  return found != vessel.attachments.end() ? found->get() : nullptr;
}

void World::Attach(VesselObject& child, AttachmentObject& point) {
  point.child = &child;
  child.attached_to = &point;
}

void World::DefineClass(VesselObject& vessel) {
  vessel.in_class_setup = true;
  Callbacks(vessel).clbkDefineClass(nullptr);
  vessel.in_class_setup = false;
}

void World::Release(VesselObject& child, const AttachmentObject& point, double velocity) const {
  ForgetRelease(child);
  child.release_velocity = velocity;
  child.release_time = time;
  child.released_from = &point;
  VesselObject& owner = *point.owner;
  child.previous_released = owner.last_released;
  (owner.last_released != nullptr ? owner.last_released->next_released : owner.first_released) =
      &child;
  owner.last_released = &child;
}

void World::Unlink(VesselObject& vessel) const {
  if (probe != nullptr) probe->VesselRemoved(vessel);
  if (vessel.attached_to != nullptr) vessel.attached_to->child = nullptr;
  for (const auto& attachment : vessel.attachments) {
    if (attachment->child != nullptr) attachment->child->attached_to = nullptr;
  }
  while (vessel.first_released != nullptr) ForgetRelease(*vessel.first_released);
  ForgetRelease(vessel);
  if (vessel.interface != nullptr) vessel.module->ovcExit(vessel.interface);
}

void World::RemoveVessel(VesselObject& vessel) {
  Unlink(vessel);
  auto named = by_name_.find(vessel.name);
  while (named->second->get() != &vessel) ++named;
  const Vessels::iterator place = named->second;
  by_name_.erase(named);
  vessels_.erase(place);
}

void World::Clear() {
  by_name_.clear();
  while (!vessels_.empty()) {
    Unlink(*vessels_.back());
    vessels_.pop_back();
  }
  time = 0.0;
  if (probe != nullptr) probe->WorldCleared();
}

VesselObject* World::Find(std::string_view name) const {
  auto [named, end] = by_name_.equal_range(name);
  VesselObject* earliest = nullptr;
  for (; named != end; ++named) {
    VesselObject* vessel = named->second->get();
    if (earliest == nullptr || vessel->serial < earliest->serial) earliest = vessel;
  }
  return earliest;
}

VESSEL3& Callbacks(const VesselObject& vessel) { return *static_cast<VESSEL3*>(vessel.interface); }

World& world() {
  static World the_world;
  return the_world;
}

}  // namespace sim
