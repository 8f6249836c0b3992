// Attachments: a payload attached only to a free point of its id, released
// by DetachChild, and the releases a carrier keeps.
#include <gtest/gtest.h>

#include "core/world.h"
#include "host/api.h"
#include "host/vessel.h"
#include "sim/core/carrier.h"
#include "support/host_counters.h"

namespace {

TEST_F(HostPayloadServices, AttachesAPayloadOnlyToAFreePointOfThatId) {
  VesselObject* payload = sim::world().AttachPayload(*carrier_object, "P2", "Crate", 42.0);
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->attached_to, carrier_object->attachments()[1]);
  EXPECT_EQ(Carrier().GetAttachmentStatus(carrier_object->attachments()[1]), payload);
  EXPECT_EQ(Carrier().GetAttachmentStatus(carrier_object->attachments()[0]), nullptr);
  EXPECT_EQ(sim::host_counters().Of(*carrier_object).attachment_queries, 2);
  EXPECT_EQ(oapiGetMass(payload), 42.0);
  EXPECT_EQ(sim::host_counters().Of(*payload).mass_queries, 1);

  EXPECT_EQ(sim::world().AttachPayload(*carrier_object, "P2", "Second", 1.0), nullptr);
  EXPECT_EQ(sim::world().AttachPayload(*carrier_object, "P3", "Third", 1.0), nullptr);
  EXPECT_EQ(sim::world().vessels().size(), 2U);
}

TEST_F(HostPayloadServices, DetachChildReleasesWhatIsAttachedAndNothingElse) {
  AttachmentObject* point = carrier_object->attachments()[0];
  EXPECT_FALSE(Carrier().DetachChild(point, 0.3));
  EXPECT_FALSE(Carrier().DetachChild(nullptr, 0.3));

  VesselObject* payload = sim::world().AttachPayload(*carrier_object, "P1", "Crate", 42.0);
  ASSERT_NE(payload, nullptr);
  sim::world().time = 12.5;
  EXPECT_TRUE(Carrier().DetachChild(point, 0.3));
  EXPECT_EQ(point->child, nullptr);
  EXPECT_EQ(payload->attached_to, nullptr);
  EXPECT_EQ(payload->release_velocity(), 0.3);
  // The host keeps when and where the payload left, for pictures of the run.
  EXPECT_EQ(payload->release_time(), 12.5);
  EXPECT_EQ(payload->released_from(), point);
  EXPECT_EQ(sim::host_counters().Of(*carrier_object).detach_requests[0], 2);
  EXPECT_FALSE(Carrier().DetachChild(point, 0.3));

  // Once the carrier is gone, the payload no longer points into it.
  sim::world().RemoveVessel(*carrier_object);
  EXPECT_EQ(payload->released_from(), nullptr);
}

// The carrier lists what it released, in order, until either side is gone.
TEST_F(HostPayloadServices, ReleasesStayListedOnTheCarrierUntilEitherIsRemoved) {
  VesselObject* first = sim::world().AttachPayload(*carrier_object, "P1", "First", 1.0);
  VesselObject* second = sim::world().AttachPayload(*carrier_object, "P2", "Second", 2.0);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(Carrier().DetachChild(carrier_object->attachments()[1], 0.3));
  EXPECT_TRUE(Carrier().DetachChild(carrier_object->attachments()[0], 0.3));
  EXPECT_EQ(carrier_object->definition()->first_released, second);
  EXPECT_EQ(second->next_released(), first);
  EXPECT_EQ(carrier_object->definition()->last_released, first);

  sim::world().RemoveVessel(*second);
  EXPECT_EQ(carrier_object->definition()->first_released, first);
  EXPECT_EQ(first->previous_released(), nullptr);
  sim::world().RemoveVessel(*carrier_object);
  EXPECT_EQ(first->released_from(), nullptr);
  EXPECT_EQ(first->next_released(), nullptr);
}

}  // namespace
