// VESSEL: what is attached to a vessel's attachment points, and releasing it.
// Nothing here allocates, so a module may ask on every time step; a probe,
// where a test set one, is told of each query.
#include "core/world.h"
#include "host/vessel.h"

VesselHandle VESSEL::GetAttachmentStatus(AttachmentHandle attachment) const {
  VesselObject* const child = attachment != nullptr ? attachment->child : nullptr;
  if (sim::World::probe != nullptr) {
    sim::World::probe->AttachmentQueried(*vessel_);
    sim::World::probe->ModuleCalled("GetAttachmentStatus", {sim::Of(vessel_), sim::Of(attachment)},
                                    {sim::Of(child)});
  }
  return child;
}

// The released vessel keeps the release velocity, the time and the point it
// left; the result is as host/vessel.h says.
bool VESSEL::DetachChild(AttachmentHandle attachment, double velocity) const {
  VesselObject* const child = attachment != nullptr ? attachment->child : nullptr;
  if (sim::World::probe != nullptr) {
    if (attachment != nullptr) sim::World::probe->DetachRequested(*attachment);
    sim::World::probe->ModuleCalled("DetachChild",
                                    {sim::Of(vessel_), sim::Of(attachment), sim::Of(velocity)},
                                    {sim::Of(child != nullptr)});
  }
  if (child == nullptr) return false;
  attachment->child = nullptr;
  child->attached_to = nullptr;
  sim::world().Release(*child, *attachment, velocity);
  return true;
}
