/*
 * Keeps every vessel, its details, its attachment points and its definition in parallel block
 * stores, where a vessel's handle and details share one place. A name index holds one 64-bit entry
 * per name, the name's 32-bit hash above the earliest vessel's place; later vessels of that name
 * chain from it through next_of_name. Adding reserves all memory before anything changes. Removing
 * unlinks the vessel from its parent, its children and the release lists, then empties its place
 * but keeps it, until the last vessel goes and every store is emptied at once. Released vessels
 * form a doubly linked list on the definition of the point's owner.
 */
#include "core/world.h"

#include <algorithm>
#include <functional>

#include "core/module_loader.h"
#include "host/vessel.h"

namespace sim {

namespace {

// Takes vessel out of the list of what its former parent released.
void ForgetRelease(VesselObject& vessel) {
  // The point's owner has a definition, because AddAttachment made one when it created the point.
  // A missing neighbour means the vessel was the first or the last, so the owner's end pointer
  // takes the neighbour's place instead.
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

size_t World::NameHash::operator()(std::string_view name) const {
  // Truncated to 32 bits so that hashing a name matches the high half of its entry; the other
  // overload reads exactly that half.
  return static_cast<std::uint32_t>(HashOf(name));
}

bool World::SameName::operator()(std::uint64_t a, std::uint64_t b) const {
  // Entries of different places with equal names compare equal, so the set holds only one entry
  // for each name.
  return a == b || world->details_[PlaceOf(a)].name == world->details_[PlaceOf(b)].name;
}

bool World::SameName::operator()(std::string_view name, std::uint64_t entry) const {
  return world->details_[PlaceOf(entry)].name == name;
}

bool World::SameName::operator()(std::uint64_t entry, std::string_view name) const {
  return world->details_[PlaceOf(entry)].name == name;
}

std::uint64_t World::NameEntry(std::uint32_t place) const {
  // A name whose hash has low half h, at place 5, gives the entry (h << 32) | 5.
  return std::uint64_t{static_cast<std::uint32_t>(HashOf(details_[place].name))} << 32 | place;
}

VesselObject& World::AddVessel(std::string name, std::string_view class_name,
                               const VesselModule* module) {
  // All that may want memory comes first: a vessel is made whole or not at
  // all, and a failure leaves the world as it was.
  const std::string& class_text = Intern(class_name);
  const std::string& status = Intern(kDefaultStatus);
  vessels_.Reserve();
  details_.Reserve();
  if (module != nullptr) definitions_.Reserve();
  by_name_.reserve(by_name_.size() + 1);
  // Places count removed vessels too, and the vessel and details stores grow together, so this is
  // the new vessel's index in both.
  const auto place = static_cast<std::uint32_t>(vessels_.size());
  VesselObject& vessel = vessels_.Make();
  vessel.details = &details_.Make();
  vessel.details->name = std::move(name);
  vessel.details->class_name = &class_text;
  vessel.details->status = &status;
  vessel.details->place = place;
  if (module != nullptr) {
    vessel.details->definition = &definitions_.Make();
    vessel.details->definition->module = module;
  }
  ++vessel_count_;
  // When the name is taken, insert keeps the existing entry and returns it. The new vessel joins
  // the end of that name's chain, so Find still returns the earliest.
  const auto [earliest, first_of_name] = by_name_.insert(NameEntry(place));
  if (!first_of_name) {
    VesselDetails* last = &details_[PlaceOf(*earliest)];
    while (last->next_of_name != VesselDetails::kNoPlace) last = &details_[last->next_of_name];
    last->next_of_name = place;
  }
  return vessel;
}

VesselObject* World::AddModuleVessel(std::string name, std::string_view class_name,
                                     const VesselModule& module) {
  VesselObject& vessel = AddVessel(std::move(name), class_name, &module);
  vessel.interface = module.ovcInit(&vessel, 1);
  // Removing the vessel again leaves the stores and the index as they were; only the interned
  // texts remain.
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
  // Checked before AddVessel, so a missing or occupied point makes no vessel.
  if (point == nullptr || point->child != nullptr) return nullptr;
  VesselObject& payload = AddVessel(std::move(name), kPayloadClass);
  payload.empty_mass = mass;
  Attach(payload, *point);
  return &payload;
}

VesselDefinition& World::DefinitionOf(VesselObject& vessel) {
  if (vessel.details->definition == nullptr) {
    vessel.details->definition = &definitions_.Make();
  }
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
  // The flag brackets the callback, so RecordDefinition reports only the calls made during it.
  vessel.details->in_class_setup = true;
  Callbacks(vessel).clbkDefineClass(nullptr);
  vessel.details->in_class_setup = false;
}

void World::Release(VesselObject& child, const AttachmentObject& point, double velocity) const {
  // Any earlier release is forgotten first, so a vessel sits in at most one list. It is then
  // appended at the tail, which keeps each list oldest first.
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
  // The probe hears before anything is unlinked, while the vessel's links can still be seen.
  if (probe != nullptr) probe->VesselRemoved(vessel);
  if (vessel.attached_to != nullptr) vessel.attached_to->child = nullptr;
  for (AttachmentObject* attachment : vessel.details->attachments()) {
    if (attachment->child != nullptr) attachment->child->attached_to = nullptr;
    attachment->child = nullptr;
  }
  if (vessel.details->definition != nullptr) {
    while (vessel.details->definition->first_released != nullptr) {
      // Each call unlinks the current head, so the loop ends once the list is empty.
      ForgetRelease(*vessel.details->definition->first_released);
    }
  }
  ForgetRelease(vessel);
  // Only a module vessel has an interface, and AddVessel gave it a definition holding its module,
  // so ovcExit runs last, once no links remain.
  if (vessel.interface != nullptr) vessel.details->definition->module->ovcExit(vessel.interface);
}

// The vessel's place stays, marked removed and emptied, and its points'
// places with it: the vessels around it keep theirs. The last vessel to go
// empties the world, whose places are then used again.
void World::RemoveVessel(VesselObject& vessel) {
  Unlink(vessel);
  VesselDetails& details = *vessel.details;
  // SameName compares names, so this finds the entry of the earliest vessel with this name,
  // whichever place it holds.
  const auto earliest = by_name_.find(NameEntry(details.place));
  if (PlaceOf(*earliest) == details.place) {
    // The next of the name, if any, takes its place in the index.
    by_name_.erase(earliest);
    if (details.next_of_name != VesselDetails::kNoPlace) {
      by_name_.insert(NameEntry(details.next_of_name));
    }
  } else {
    VesselDetails* before = &details_[PlaceOf(*earliest)];
    while (before->next_of_name != details.place) before = &details_[before->next_of_name];
    before->next_of_name = details.next_of_name;
  }
  for (AttachmentObject* point : details.attachments()) {
    *point->details = AttachmentDetails{};
    point->child = nullptr;
  }
  if (details.definition != nullptr) *details.definition = VesselDefinition{};
  // The place is saved before the details are reset and then restored, so the handle still reaches
  // its details and the Vessels iterator skips it by the removed flag.
  const std::uint32_t place = details.place;
  details = VesselDetails{};
  details.removed = true;
  details.place = place;
  vessel = VesselObject{};
  vessel.details = &details;
  // An empty world gives its storage back: made and removed, vessel after
  // vessel, they leave nothing behind.
  if (--vessel_count_ == 0) Empty();
}

void World::Empty() {
  vessels_.Clear();
  details_.Clear();
  attachments_.Clear();
  attachment_details_.Clear();
  definitions_.Clear();
  vessel_count_ = 0;
  by_name_ = EmptyIndex();
}

void World::Clear() {
  // Newest first, as they would go one by one.
  for (size_t index = vessels_.size(); index > 0; --index) {
    // Vessels already removed are skipped because they were unlinked then. Unlink alone is enough
    // here, since Empty frees every place afterwards.
    if (!vessels_[index - 1].details->removed) Unlink(vessels_[index - 1]);
  }
  Empty();
  time = 0.0;
  // The probe hears only once the world is empty and its time is back at zero.
  if (probe != nullptr) probe->WorldCleared();
}

VesselObject* World::Find(std::string_view name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? nullptr : &vessels_[PlaceOf(*found)];
}

const std::string& World::Intern(std::string_view text) {
  const auto found = texts_.find(text);
  // The map's key views the owned string, which never moves when its unique_ptr does, so the key
  // stays valid.
  if (found != texts_.end()) return *found->second;
  auto copy = std::make_unique<std::string>(text);
  const std::string& kept = *copy;
  texts_.emplace(kept, std::move(copy));
  return kept;
}

// The vessel must have an interface; only module vessels have one.
VESSEL3& Callbacks(const VesselObject& vessel) { return *static_cast<VESSEL3*>(vessel.interface); }

World& world() {
  // Made on first use and shared by every exported function.
  static World the_world;
  return the_world;
}

}  // namespace sim
