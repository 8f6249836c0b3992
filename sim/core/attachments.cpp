// VESSEL: what is attached to a vessel's attachment points, and releasing it.
// Nothing here allocates, so a module may ask on every time step; a probe,
// where a test set one, is told of each query.
#include "core/world.h"
#include "host/vessel.h"

VesselHandle VESSEL::GetAttachmentStatus(AttachmentHandle attachment) const {
  if (sim::World::probe != nullptr) sim::World::probe->AttachmentQueried(*vessel_);
  return attachment != nullptr ? attachment->child : nullptr;
}

// The released vessel keeps the release velocity, the time and the point it
// left; the result is as host/vessel.h says.
bool VESSEL::DetachChild(AttachmentHandle attachment, double velocity) const {
  if (attachment == nullptr) return false;
  if (sim::World::probe != nullptr) sim::World::probe->DetachRequested(*attachment);
  VesselObject* const child = attachment->child;
  if (child == nullptr) return false;
  attachment->child = nullptr;
  child->attached_to = nullptr;
  sim::world().Release(*child, *attachment, velocity);
  return true;
}
