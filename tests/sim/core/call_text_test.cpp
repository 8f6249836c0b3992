// The text of a recorded call: doubles in their shortest exact form.
#include "core/call_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CallText, WritesDoublesInTheirShortestExactForm) {
  EXPECT_EQ(sim::CallText("F", 0.987, 1e6, -0.0, 0.1 + 0.2),
            "F(0.987, 1e+06, -0, 0.30000000000000004)");
  EXPECT_EQ(
      sim::CallText("G", VECTOR3{1, -2, 0.75}, true, "PL1", static_cast<const char*>(nullptr)),
      "G((1, -2, 0.75), true, \"PL1\", null)");
}

}  // namespace
