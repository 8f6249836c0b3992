// The object queries: a name kept within the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "core/world.h"
#include "host/api.h"
#include "sim/core/carrier.h"
#include "support/host_counters.h"

namespace {

TEST_F(HostPayloadServices, GetObjectNameKeepsWithinTheBufferAndTerminates) {
  VesselObject& vessel = sim::world().AddVessel("Cargo", sim::kPayloadClass);
  const struct {
    int size;
    const char* written;  // null: the buffer is left alone
  } cases[] = {{60, "Cargo"}, {6, "Cargo"}, {5, "Carg"}, {1, ""}, {0, nullptr}, {-1, nullptr}};
  for (const auto& example : cases) {
    SCOPED_TRACE(example.size);
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    oapiGetObjectName(&vessel, buffer, example.size);
    if (example.written == nullptr) {
      EXPECT_EQ(buffer[0], '#');
    } else {
      EXPECT_STREQ(buffer, example.written);
      EXPECT_EQ(buffer[std::strlen(example.written) + 1], '#');  // nothing past the terminator
    }
  }
  EXPECT_EQ(sim::host_counters().Of(vessel).name_queries, 6);
}

}  // namespace
