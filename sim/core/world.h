// The stand-in simulator's world: its vessels, their attachments and what the
// vessels' modules told it.
#pragma once

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/block_store.h"
#include "core/host_probe.h"
#include "host/types.h"

class VESSEL;
class VESSEL3;

namespace sim {
class VesselModule;
}  // namespace sim

struct AttachmentDetails;

// One attachment point of a vessel, as a handle points at it: what a time
// step reads, in 16 bytes, four points to a cache line. The world keeps a
// vessel's points one after another, beside those of the vessels made
// before and after it.
struct AttachmentObject {
  VesselObject* child = nullptr;         // the vessel attached here, if any
  AttachmentDetails* details = nullptr;  // all else of the point, made with it

  // All else of the point, wherever the world keeps it: callers use these,
  // so that a change of the layout touches the world alone.
  VesselObject*& owner() const;
  bool& to_parent() const;
  bool& loose() const;
  VECTOR3& position() const;
  VECTOR3& direction() const;
  VECTOR3& rotation() const;
  const std::string*& id() const;
};

static_assert(sizeof(AttachmentObject) <= 16, "four points to a cache line");

// All of an attachment point that a time step does not read.
struct AttachmentDetails {
  VesselObject* owner = nullptr;
  bool to_parent = false;
  bool loose = false;
  VECTOR3 position{};
  VECTOR3 direction{};
  VECTOR3 rotation{};
  const std::string* id = nullptr;  // the world's copy of the text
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

// What a vessel has when something defined its parts: its module, what its
// class setup defined, and the vessels released from its points. The world
// makes it for module vessels and for a vessel given points; a payload has
// none.
struct VesselDefinition {
  const sim::VesselModule* module = nullptr;
  std::vector<AttachmentObject*> attachments;  // in the order they were made
  std::vector<std::unique_ptr<AirfoilObject>> airfoils;
  std::vector<std::string> meshes;  // as AddMesh named them, in order
  // The vessels released from the points, oldest first, linked through each
  // other: removing a vessel forgets its releases without looking at every
  // vessel, and a release allocates nothing.
  VesselObject* first_released = nullptr;
  VesselObject* last_released = nullptr;
};

struct VesselDetails;

// One vessel of the simulation, as a handle points at it: what a time step
// reads, in 32 bytes, two vessels to a cache line. Vessels of a module's class
// have an interface that the module created; generic vessels have none. The
// world keeps the vessels one after another in the order they were made (a
// ring, then its payloads, as a scenario lists them).
struct VesselObject {
  double empty_mass = 0.0;
  VESSEL* interface = nullptr;
  AttachmentObject* attached_to = nullptr;  // the parent's attachment holding this vessel
  VesselDetails* details = nullptr;         // all else of the vessel, made with it

  // All else of the vessel, wherever the world keeps it: callers use these,
  // so that a change of the layout touches the world alone.
  std::string& name() const;
  const std::string*& class_name() const;
  VesselDefinition*& definition() const;
  bool& in_class_setup() const;
  bool& removed() const;
  int& flight_model() const;
  double& release_velocity() const;
  double& release_time() const;
  const AttachmentObject*& released_from() const;
  VesselObject*& next_released() const;
  VesselObject*& previous_released() const;
  const std::string*& status() const;
  std::unique_ptr<std::vector<std::string>>& kept_scenario_lines() const;
  const std::vector<AttachmentObject*>& attachments() const;
};

static_assert(sizeof(VesselObject) <= 32, "two vessels to a cache line");

// All of a vessel that a time step does not read.
struct VesselDetails {
  static constexpr std::uint32_t kNoPlace = 0xffffffff;

  std::string name;
  const std::string* class_name = nullptr;  // the world's copy of the text
  VesselDefinition* definition = nullptr;   // null for a vessel none defined parts of

  // While class setup runs, a probe hears of each definition call; calls
  // outside it change the vessel only.
  bool in_class_setup = false;
  bool removed = false;  // gone from the world; its place is kept until the world empties
  // The flight model that the vessel's interface was constructed with.
  int flight_model = -1;

  double release_velocity = 0.0;                    // given when DetachChild released this vessel
  double release_time = 0.0;                        // the world's time at that release
  const AttachmentObject* released_from = nullptr;  // the point it left, while its owner exists
  VesselObject* next_released = nullptr;            // among those of the point's owner
  VesselObject* previous_released = nullptr;
  // The vessel's place among the world's vessels, and that of a later
  // vessel of the same name (or kNoPlace).
  std::uint32_t place = 0;
  std::uint32_t next_of_name = kNoPlace;

  // The simulator's own scenario state of the vessel: its status line (the
  // world's copy of the text) and every other line of its block that it does
  // not know, kept to be written back (the others are few: made when the
  // first comes).
  const std::string* status = nullptr;
  std::unique_ptr<std::vector<std::string>> kept_scenario_lines;

  // The vessel's attachment points, none for a vessel none defined parts of.
  const std::vector<AttachmentObject*>& attachments() const {
    static const std::vector<AttachmentObject*> none;
    return definition != nullptr ? definition->attachments : none;
  }
};

inline VesselObject*& AttachmentObject::owner() const { return details->owner; }
inline bool& AttachmentObject::to_parent() const { return details->to_parent; }
inline bool& AttachmentObject::loose() const { return details->loose; }
inline VECTOR3& AttachmentObject::position() const { return details->position; }
inline VECTOR3& AttachmentObject::direction() const { return details->direction; }
inline VECTOR3& AttachmentObject::rotation() const { return details->rotation; }
inline const std::string*& AttachmentObject::id() const { return details->id; }

inline std::string& VesselObject::name() const { return details->name; }
inline const std::string*& VesselObject::class_name() const { return details->class_name; }
inline VesselDefinition*& VesselObject::definition() const { return details->definition; }
inline bool& VesselObject::in_class_setup() const { return details->in_class_setup; }
inline bool& VesselObject::removed() const { return details->removed; }
inline int& VesselObject::flight_model() const { return details->flight_model; }
inline double& VesselObject::release_velocity() const { return details->release_velocity; }
inline double& VesselObject::release_time() const { return details->release_time; }
inline const AttachmentObject*& VesselObject::released_from() const {
  return details->released_from;
}
inline VesselObject*& VesselObject::next_released() const { return details->next_released; }
inline VesselObject*& VesselObject::previous_released() const { return details->previous_released; }
inline const std::string*& VesselObject::status() const { return details->status; }
inline std::unique_ptr<std::vector<std::string>>& VesselObject::kept_scenario_lines() const {
  return details->kept_scenario_lines;
}
inline const std::vector<AttachmentObject*>& VesselObject::attachments() const {
  return details->attachments();
}

namespace sim {

// The built-in class of payloads: vessels with a mass and no module.
inline constexpr char kPayloadClass[] = "payload";

class World {
 public:
  // A vessel of a generic class that no module defines; or, with its module,
  // a module's vessel that is yet to get its interface.
  VesselObject& AddVessel(std::string name, std::string_view class_name,
                          const VesselModule* module = nullptr);
  // A vessel of a module's class, created and set up as the simulator does:
  // ovcInit, then class setup. Null when the module creates no interface.
  VesselObject* AddModuleVessel(std::string name, std::string_view class_name,
                                const VesselModule& module);
  // A payload of the given mass, attached to the free point with the given
  // id of the parent; null, and no vessel made, when there is none.
  VesselObject* AttachPayload(VesselObject& parent, std::string_view point_id, std::string name,
                              double mass);
  // What the vessel's module, or whoever defines its parts, defined of it:
  // made the first time it is asked for.
  VesselDefinition& DefinitionOf(VesselObject& vessel);
  // A new attachment point of the owner's, after those it has.
  AttachmentObject& AddAttachment(VesselObject& owner);
  // The vessel's attachment point with the given id, or null.
  static AttachmentObject* FindAttachment(const VesselObject& vessel, std::string_view id);
  // Attaches child to a point that holds nothing.
  static void Attach(VesselObject& child, AttachmentObject& point);
  // Runs a module vessel's class setup; a probe hears of its definition calls.
  static void DefineClass(VesselObject& vessel);
  // Notes that child left point, at the world's time, with the velocity.
  void Release(VesselObject& child, const AttachmentObject& point, double velocity) const;
  // Removes a vessel; a module vessel's interface goes back through ovcExit.
  // Its handle and its points' stay valid, emptied, until the world empties
  // (this removal, or Clear), when every place is freed and used again. Takes
  // time independent of the number of vessels, but for a name that other
  // vessels share (tests make those, scenarios never): the name's chain is
  // then walked.
  void RemoveVessel(VesselObject& vessel);
  // Removes every vessel, newest first; every handle becomes invalid.
  void Clear();

  // The earliest added vessel of that name, or null; found through an index.
  VesselObject* Find(std::string_view name) const;

  // The world's copy of a text that many vessels share (a class name, a
  // status, a point's id), kept for the program's life.
  const std::string& Intern(std::string_view text);

  // Every vessel, in the order they were added.
  class Vessels {
   public:
    class iterator {
     public:
      iterator(const BlockStore<VesselObject>& vessels, size_t index)
          : vessels_(&vessels), index_(index) {
        Skip();
      }
      VesselObject& operator*() const { return (*vessels_)[index_]; }
      VesselObject* operator->() const { return &**this; }
      iterator& operator++() {
        ++index_;
        Skip();
        return *this;
      }
      bool operator==(const iterator& other) const { return index_ == other.index_; }
      bool operator!=(const iterator& other) const { return index_ != other.index_; }

     private:
      void Skip() {
        while (index_ < vessels_->size() && (*vessels_)[index_].details->removed) ++index_;
      }
      const BlockStore<VesselObject>* vessels_;
      size_t index_;
    };
    explicit Vessels(const World& world) : world_(world) {}
    iterator begin() const { return {world_.vessels_, 0}; }
    iterator end() const { return {world_.vessels_, world_.vessels_.size()}; }
    size_t size() const { return world_.vessel_count_; }
    bool empty() const { return world_.vessel_count_ == 0; }

   private:
    const World& world_;
  };
  Vessels vessels() const { return Vessels(*this); }

  // Seconds since the simulation started; whoever runs the time steps
  // advances it, and releases are stamped with it.
  double time = 0.0;

  // Told of what the module asks and defines; set by tests only. One for the
  // one world, read without reaching the world on every query.
  static inline HostProbe* probe = nullptr;

 private:
  // Ends everything the vessel has to do with the others and its module;
  // the vessel itself stays.
  void Unlink(VesselObject& vessel) const;
  // Gives the storage and the index back, as a new world has none.
  void Empty();

  // The index by name holds an entry for each vessel it finds: the low half
  // of its name's hash above its place. Growing the index rehashes the
  // entries alone, without reading a name; a lookup hashes the name it is
  // given, so it needs no vessel.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
    size_t operator()(std::uint64_t entry) const { return static_cast<size_t>(entry >> 32); }
  };
  struct SameName {
    using is_transparent = void;
    const World* world;
    bool operator()(std::uint64_t a, std::uint64_t b) const;
    bool operator()(std::string_view name, std::uint64_t entry) const;
    bool operator()(std::uint64_t entry, std::string_view name) const;
  };
  using NameIndex = boost::unordered_flat_set<std::uint64_t, NameHash, SameName>;
  // The entry of the vessel at a place.
  std::uint64_t NameEntry(std::uint32_t place) const;
  static std::uint32_t PlaceOf(std::uint64_t entry) { return static_cast<std::uint32_t>(entry); }
  NameIndex EmptyIndex() const { return NameIndex(0, NameHash{}, SameName{this}); }

  // A vessel's handle and its details are at the same place (its index) in
  // the first two; a point's and its details likewise in the next two.
  BlockStore<VesselObject> vessels_;
  BlockStore<VesselDetails> details_;
  BlockStore<AttachmentObject> attachments_;
  BlockStore<AttachmentDetails> attachment_details_;
  BlockStore<VesselDefinition> definitions_;
  size_t vessel_count_ = 0;
  // By name: the entry of the earliest vessel of each name. Later vessels of
  // the same name (tests make them; a scenario never does) follow the
  // earliest through next_of_name.
  NameIndex by_name_ = EmptyIndex();
  // The shared texts, each in a string of its own that never moves, found by
  // a view of it.
  boost::unordered_flat_map<std::string_view, std::unique_ptr<std::string>> texts_;
};

// The one world that the simulator's exported functions act on.
World& world();

// Tells the probe of a definition call of the vessel's class setup; the
// call's text is made only when a probe listens.
template <typename MakeText>
void RecordDefinition(const VesselObject& vessel, MakeText make_text) {
  if (World::probe != nullptr && vessel.details->in_class_setup)
    World::probe->Defined(vessel, make_text());
}

// The callbacks of a module vessel: every one answers those of the newest
// interface.
VESSEL3& Callbacks(const VesselObject& vessel);

}  // namespace sim
