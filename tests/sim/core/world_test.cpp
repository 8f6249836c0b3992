// The world's vessels: handles that stay in place and names found through
// growth and removal.
#include "core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/api.h"

namespace {

TEST(World, FindsTheEarliestVesselOfANameAndForgetsARemovedOne) {
  sim::World& world = sim::world();
  world.Clear();
  VesselObject& first = world.AddVessel("Twin", sim::kPayloadClass);
  VesselObject& other = world.AddVessel("Other", sim::kPayloadClass);
  VesselObject& second = world.AddVessel("Twin", sim::kPayloadClass);
  EXPECT_EQ(world.Find("Twin"), &first);
  world.RemoveVessel(first);
  EXPECT_EQ(world.Find("Twin"), &second);
  EXPECT_EQ(world.Find("Other"), &other);
  world.RemoveVessel(second);
  EXPECT_EQ(world.Find("Twin"), nullptr);
  ASSERT_EQ(world.vessels().size(), 1U);
  EXPECT_EQ(&*world.vessels().begin(), &other);
  world.Clear();
}

// Three of one name: the second taken out of the name's chain leaves the
// third in it, found once the first goes too.
TEST(World, FindsTheThirdOfANameOnceTheFirstAndSecondAreGone) {
  sim::World& world = sim::world();
  world.Clear();
  VesselObject& first = world.AddVessel("Triple", sim::kPayloadClass);
  VesselObject& second = world.AddVessel("Triple", sim::kPayloadClass);
  VesselObject& third = world.AddVessel("Triple", sim::kPayloadClass);
  world.AddVessel("Other", sim::kPayloadClass);
  world.RemoveVessel(second);
  EXPECT_EQ(world.Find("Triple"), &first);
  world.RemoveVessel(first);
  EXPECT_EQ(world.Find("Triple"), &third);
  world.Clear();
}

// Thousands of vessels, past a block and past the index's growth: every
// handle stays where it was, the vessels made in a row lie in a row, and
// every name is found after others around it are removed.
TEST(World, KeepsHandlesInPlaceAndFindsEveryNameThroughGrowthAndRemoval) {
  sim::World& world = sim::world();
  world.Clear();
  const int count = 5000;
  std::vector<VesselObject*> made;
  for (int i = 0; i < count; ++i) {
    made.push_back(&world.AddVessel("V" + std::to_string(i), sim::kPayloadClass));
    made.back()->empty_mass = i;
  }
  // Neighbours in making, neighbours in memory, but across a block's end.
  int in_a_row = 0;
  for (int i = 1; i < count; ++i) {
    in_a_row +=
        reinterpret_cast<std::uintptr_t>(made[i]) - reinterpret_cast<std::uintptr_t>(made[i - 1]) ==
        sizeof(VesselObject);
  }
  EXPECT_GE(in_a_row, count - 8);
  for (int i = 0; i < count; i += 3) world.RemoveVessel(*made[i]);
  std::vector<double> left;
  for (const VesselObject& vessel : world.vessels()) left.push_back(vessel.empty_mass);
  ASSERT_EQ(left.size(), world.vessels().size());
  size_t next = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = "V" + std::to_string(i);
    if (i % 3 == 0) {
      EXPECT_EQ(world.Find(name), nullptr) << name;
      continue;
    }
    EXPECT_EQ(world.Find(name), made[i]) << name;
    EXPECT_EQ(made[i]->empty_mass, i) << "a handle moved";
    ASSERT_LT(next, left.size());
    EXPECT_EQ(left[next++], i) << "the vessels in the order they were made";
  }
  EXPECT_EQ(next, left.size());
  world.Clear();
}

// A removed vessel's points are emptied with it: no owner, no child, and the
// vessel that hung there hangs nowhere.
TEST(World, ARemovedVesselsPointsKeepNoOwnerAndNoChild) {
  sim::World& world = sim::world();
  world.Clear();
  VesselObject& ring = world.AddVessel("Ring", sim::kPayloadClass);
  AttachmentObject& point = world.AddAttachment(ring);
  VesselObject& payload = world.AddVessel("Payload", sim::kPayloadClass);
  sim::World::Attach(payload, point);
  world.RemoveVessel(ring);
  EXPECT_EQ(point.owner(), nullptr);
  EXPECT_EQ(point.child, nullptr);
  EXPECT_EQ(payload.attached_to, nullptr);
  world.Clear();
}

// The name index under removal where lookups wrap past the end of its
// table: eleven names that std::hash puts in the last three of the first
// table's sixteen slots. Whichever goes, every other is still found.
TEST(World, FindsEveryOtherNameAfterARemovalWhereProbesWrap) {
  std::vector<std::string> names;
  for (int i = 0; names.size() < 11; ++i) {
    const std::string name = "W" + std::to_string(i);
    if ((std::hash<std::string_view>()(name) & 15) >= 13) names.push_back(name);
  }
  sim::World& world = sim::world();
  for (const std::string& removed : names) {
    SCOPED_TRACE(removed);
    world.Clear();
    for (const std::string& name : names) world.AddVessel(name, sim::kPayloadClass);
    world.RemoveVessel(*world.Find(removed));
    EXPECT_EQ(world.Find(removed), nullptr);
    for (const std::string& name : names) {
      if (name != removed) {
        EXPECT_NE(world.Find(name), nullptr) << name;
      }
    }
  }
  world.Clear();
}

// The index never fills: a name that is not there is found absent in a world
// of exactly as many names as a table may have slots.
TEST(World, FindsANewNameAbsentAtEveryPowerOfTwo) {
  sim::World& world = sim::world();
  for (int count = 16; count <= 1024; count *= 2) {
    SCOPED_TRACE(count);
    world.Clear();
    for (int i = 0; i < count; ++i) world.AddVessel("V" + std::to_string(i), sim::kPayloadClass);
    EXPECT_EQ(world.Find("absent"), nullptr);
    EXPECT_NE(world.Find("V" + std::to_string(count - 1)), nullptr);
  }
  world.Clear();
}

}  // namespace
