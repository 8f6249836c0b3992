/*
 * Builds a RingRecord for each vessel that has an interface. Each record lists the vessel's child
 * ports with their payloads and masses, the vessels it released, and its selected port.
 */
#include "run/ring_record.h"

#include "run/run_trace.h"

namespace sim {

namespace {

Vector RecordOf(const VECTOR3& vector) { return {vector.x, vector.y, vector.z}; }

RingRecord RecordRing(const VesselObject& ring) {
  RingRecord record;
  record.vessel = ring.name();
  record.selected = SelectedPort(ring);
  record.empty_mass = ring.empty_mass;
  for (const auto& point : ring.attachments()) {
    // Points that attach this vessel to a parent are not ports, so they are skipped.
    if (point->to_parent()) continue;
    PortRecord port{*point->id(), RecordOf(point->position()), RecordOf(point->direction()), "",
                    0.0};
    if (point->child != nullptr) {
      port.payload = point->child->name();
      port.payload_mass = point->child->empty_mass;
    }
    record.ports.push_back(std::move(port));
  }
  // Released vessels form a list threaded through each vessel, starting at the class definition's
  // first_released.
  for (const VesselObject* vessel = ring.definition()->first_released; vessel != nullptr;
       vessel = vessel->next_released()) {
    record.releases.push_back({vessel->name(), vessel->empty_mass, *vessel->released_from()->id(),
                               vessel->release_time(), vessel->release_velocity()});
  }
  return record;
}

}  // namespace

std::vector<RingRecord> RecordRings(const World& world) {
  std::vector<RingRecord> rings;
  for (const VesselObject& vessel : world.vessels()) {
    // Only vessels with an interface are recorded; any others are passed over.
    if (vessel.interface != nullptr) rings.push_back(RecordRing(vessel));
  }
  return rings;
}

}  // namespace sim
