#include "run/ring_record.h"

#include "run/run_trace.h"

namespace sim {

namespace {

Vector RecordOf(const VECTOR3& vector) { return {vector.x, vector.y, vector.z}; }

RingRecord RecordRing(const VesselObject& ring) {
  RingRecord record;
  record.vessel = ring.details->name;
  record.selected = SelectedPort(ring);
  record.empty_mass = ring.empty_mass;
  for (const auto& point : ring.details->attachments()) {
    if (point->details->to_parent) continue;
    PortRecord port{*point->details->id, RecordOf(point->details->position),
                    RecordOf(point->details->direction), "", 0.0};
    if (point->child != nullptr) {
      port.payload = point->child->details->name;
      port.payload_mass = point->child->empty_mass;
    }
    record.ports.push_back(std::move(port));
  }
  for (const VesselObject* vessel = ring.details->definition->first_released; vessel != nullptr;
       vessel = vessel->details->next_released) {
    record.releases.push_back({vessel->details->name, vessel->empty_mass,
                               *vessel->details->released_from->details->id,
                               vessel->details->release_time, vessel->details->release_velocity});
  }
  return record;
}

}  // namespace

std::vector<RingRecord> RecordRings(const World& world) {
  std::vector<RingRecord> rings;
  for (const VesselObject& vessel : world.vessels()) {
    if (vessel.interface != nullptr) rings.push_back(RecordRing(vessel));
  }
  return rings;
}

}  // namespace sim
