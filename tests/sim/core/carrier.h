// A world of one generic vessel with two attachment points, "P1" and "P2":
// the carrier the host's payload services are tried on.
#pragma once

#include <gtest/gtest.h>

#include "core/world.h"
#include "host/vessel.h"

class HostPayloadServices : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::world().Clear();
    carrier_object = &sim::world().AddVessel("Carrier", sim::kPayloadClass);
    Carrier().CreateAttachment(false, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, "P1", false);
    Carrier().CreateAttachment(false, {-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, "P2", false);
  }
  void TearDown() override { sim::world().Clear(); }

  // The carrier seen through its interface.
  VESSEL Carrier() const { return {carrier_object, 1}; }

  VesselObject* carrier_object = nullptr;
};
