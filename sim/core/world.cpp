#include "core/world.h"

#include <algorithm>
#include <functional>

#include "core/module_loader.h"
#include "host/vessel.h"

namespace sim {

namespace {

// Takes vessel out of the list of what its former parent released.
void ForgetRelease(VesselObject& vessel) {
  VesselDetails& released = *vessel.details;
  if (released.released_from == nullptr) return;
  VesselDefinition& owner = *released.released_from->details->owner->details->definition;
  (released.previous_released != nullptr ? released.previous_released->details->next_released
                                         : owner.first_released) = released.next_released;
  (released.next_released != nullptr ? released.next_released->details->previous_released
                                     : owner.last_released) = released.previous_released;
  released.next_released = nullptr;
  released.previous_released = nullptr;
  released.released_from = nullptr;
}

size_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }

// What the simulator says of a vessel that no scenario line says otherwise.
const char kDefaultStatus[] = "Orbiting Earth";

}  // namespace

// A slot's parts: the hash's upper half, and the vessel's place plus one.
std::uint64_t SlotValue(size_t hash, size_t place) {
  return (static_cast<std::uint64_t>(hash) & 0xffffffff00000000U) | (place + 1);
}

size_t World::SlotOf(std::string_view name, size_t hash) const {
  const size_t mask = by_name_.size() - 1;
  const std::uint64_t tag = SlotValue(hash, 0) - 1;
  size_t slot = hash & mask;
  while (by_name_[slot] != 0 &&
         ((by_name_[slot] & 0xffffffff00000000U) != tag || VesselIn(slot)->details->name != name)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

VesselObject* World::VesselIn(size_t slot) const {
  return by_name_[slot] == 0 ? nullptr : &vessels_[(by_name_[slot] & 0xffffffffU) - 1];
}

void World::Index(VesselObject& vessel, size_t place) {
  // Grown to twice the slots before it is 7/10 full: every name moves to its
  // slot in the new table, once.
  if (10 * (named_ + 1) > 7 * by_name_.size()) {
    std::vector<std::uint64_t> old(std::max<size_t>(16, 2 * by_name_.size()), 0);
    old.swap(by_name_);
    for (const std::uint64_t value : old) {
      if (value == 0) continue;
      const std::string& name = vessels_[(value & 0xffffffffU) - 1].details->name;
      by_name_[SlotOf(name, HashOf(name))] = value;
    }
  }
  const size_t hash = HashOf(vessel.details->name);
  const size_t slot = SlotOf(vessel.details->name, hash);
  if (by_name_[slot] == 0) {
    by_name_[slot] = SlotValue(hash, place);
    ++named_;
    return;
  }
  VesselObject* last = VesselIn(slot);
  while (last->details->next_of_name != nullptr) last = last->details->next_of_name;
  last->details->next_of_name = &vessel;
}

VesselObject& World::AddVessel(std::string name, std::string_view class_name,
                               const VesselModule* module) {
  VesselObject& vessel = vessels_.Make();
  vessel.details = &details_.Make();
  vessel.details->name = std::move(name);
  vessel.details->class_name = &Intern(class_name);
  vessel.details->status = &Intern(kDefaultStatus);
  if (module != nullptr) {
    vessel.details->definition = &definitions_.Make();
    vessel.details->definition->module = module;
  }
  ++vessel_count_;
  Index(vessel, vessels_.size() - 1);
  return vessel;
}

VesselObject* World::AddModuleVessel(std::string name, std::string_view class_name,
                                     const VesselModule& module) {
  VesselObject& vessel = AddVessel(std::move(name), class_name, &module);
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

VesselDefinition& World::DefinitionOf(VesselObject& vessel) {
  if (vessel.details->definition == nullptr) vessel.details->definition = &definitions_.Make();
  return *vessel.details->definition;
}

AttachmentObject& World::AddAttachment(VesselObject& owner) {
  AttachmentObject& point = attachments_.Make();
  point.details = &attachment_details_.Make();
  point.details->owner = &owner;
  DefinitionOf(owner).attachments.push_back(&point);
  return point;
}

AttachmentObject* World::FindAttachment(const VesselObject& vessel, std::string_view id) {
  const std::vector<AttachmentObject*>& points = vessel.details->attachments();
  const auto found = std::find_if(points.begin(), points.end(), [&](const AttachmentObject* point) {
    return *point->details->id == id;
  });
  return found != points.end() ? *found : nullptr;
}

void World::Attach(VesselObject& child, AttachmentObject& point) {
  point.child = &child;
  child.attached_to = &point;
}

void World::DefineClass(VesselObject& vessel) {
  vessel.details->in_class_setup = true;
  Callbacks(vessel).clbkDefineClass(nullptr);
  vessel.details->in_class_setup = false;
}

void World::Release(VesselObject& child, const AttachmentObject& point, double velocity) const {
  ForgetRelease(child);
  VesselDetails& released = *child.details;
  released.release_velocity = velocity;
  released.release_time = time;
  released.released_from = &point;
  VesselDefinition& owner = *point.details->owner->details->definition;
  released.previous_released = owner.last_released;
  (owner.last_released != nullptr ? owner.last_released->details->next_released
                                  : owner.first_released) = &child;
  owner.last_released = &child;
}

void World::Unlink(VesselObject& vessel) const {
  if (probe != nullptr) probe->VesselRemoved(vessel);
  if (vessel.attached_to != nullptr) vessel.attached_to->child = nullptr;
  for (AttachmentObject* attachment : vessel.details->attachments()) {
    if (attachment->child != nullptr) attachment->child->attached_to = nullptr;
    attachment->child = nullptr;
  }
  if (vessel.details->definition != nullptr) {
    while (vessel.details->definition->first_released != nullptr) {
      ForgetRelease(*vessel.details->definition->first_released);
    }
  }
  ForgetRelease(vessel);
  if (vessel.interface != nullptr) vessel.details->definition->module->ovcExit(vessel.interface);
}

// The vessel's place stays, marked removed and emptied, and its points'
// places with it: the vessels around it keep theirs. The last vessel to go
// empties the world, whose places are then used again.
void World::RemoveVessel(VesselObject& vessel) {
  Unlink(vessel);
  const size_t mask = by_name_.size() - 1;
  const size_t hash = HashOf(vessel.details->name);
  size_t hole = SlotOf(vessel.details->name, hash);
  if (VesselIn(hole) == &vessel) {
    if (vessel.details->next_of_name != nullptr) {
      // The next of the name takes the slot: its place, the same hash.
      const size_t place = vessels_.PlaceOf(*vessel.details->next_of_name);
      by_name_[hole] = SlotValue(hash, place);
    } else {
      // Backward-shift deletion: the names after the emptied slot move up to
      // where a lookup that starts at their home slot still finds them.
      by_name_[hole] = 0;
      --named_;
      for (size_t next = (hole + 1) & mask; by_name_[next] != 0; next = (next + 1) & mask) {
        const size_t home = HashOf(VesselIn(next)->details->name) & mask;
        // Moves when its home is not within (hole, next], cyclically.
        if ((next > hole && (home <= hole || home > next)) ||
            (next < hole && home <= hole && home > next)) {
          by_name_[hole] = by_name_[next];
          by_name_[next] = 0;
          hole = next;
        }
      }
    }
  } else {
    VesselObject* before = VesselIn(hole);
    while (before->details->next_of_name != &vessel) before = before->details->next_of_name;
    before->details->next_of_name = vessel.details->next_of_name;
  }
  for (AttachmentObject* point : vessel.details->attachments()) {
    *point->details = AttachmentDetails{};
    point->child = nullptr;
  }
  if (vessel.details->definition != nullptr) *vessel.details->definition = VesselDefinition{};
  VesselDetails& details = *vessel.details;
  details = VesselDetails{};
  details.removed = true;
  vessel = VesselObject{};
  vessel.details = &details;
  // An empty world gives its blocks back: made and removed, vessel after
  // vessel, they leave nothing behind.
  if (--vessel_count_ == 0) {
    vessels_.Clear();
    details_.Clear();
    attachments_.Clear();
    attachment_details_.Clear();
    definitions_.Clear();
  }
}

void World::Clear() {
  // Newest first, as they would go one by one.
  for (size_t index = vessels_.size(); index > 0; --index) {
    if (!vessels_[index - 1].details->removed) Unlink(vessels_[index - 1]);
  }
  vessels_.Clear();
  details_.Clear();
  attachments_.Clear();
  attachment_details_.Clear();
  definitions_.Clear();
  vessel_count_ = 0;
  by_name_.clear();
  named_ = 0;
  time = 0.0;
  if (probe != nullptr) probe->WorldCleared();
}

VesselObject* World::Find(std::string_view name) const {
  return by_name_.empty() ? nullptr : VesselIn(SlotOf(name, HashOf(name)));
}

const std::string& World::Intern(std::string_view text) {
  const auto found = texts_.find(text);
  return found != texts_.end() ? *found : *texts_.emplace(text).first;
}

VESSEL3& Callbacks(const VesselObject& vessel) { return *static_cast<VESSEL3*>(vessel.interface); }

World& world() {
  static World the_world;
  return the_world;
}

}  // namespace sim
