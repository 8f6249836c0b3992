// Class setup: every definition call, its values and its order, and the port
// handles the ring keeps.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "expected/ring_expectations.h"
#include "support/heap.h"
#include "support/host_counters.h"
#include "support/module_fixture.h"

namespace {

// A recorded definition call in the form the expectations are written in:
// its name, its numbers in argument order (true and false as 1 and 0, an
// airfoil orientation as its value) and its quoted text. Pointers ("null",
// "function") and the host's answer (" = #3") are left out.
struct Numbers {
  std::string function;
  std::vector<double> numbers;
  std::string text;
  std::vector<std::string> pointers;
};

const std::map<std::string, double> kWordValues = {{"false", 0},
                                                   {"true", 1},
                                                   {"LIFT_VERTICAL", LIFT_VERTICAL},
                                                   {"LIFT_HORIZONTAL", LIFT_HORIZONTAL}};

Numbers NumbersOf(const std::string& call) {
  Numbers read;
  const std::size_t open = call.find('(');
  read.function = call.substr(0, open);
  const std::string arguments = call.substr(open + 1, call.rfind(')') - open - 1);
  const char* at = arguments.c_str();
  while (*at != '\0') {
    if (*at == '"') {
      const char* end = std::strchr(at + 1, '"');
      read.text.assign(at + 1, end);
      at = end + 1;
    } else if (std::isalpha(static_cast<unsigned char>(*at)) != 0 || *at == '_') {
      const char* end = at;
      while (std::isalnum(static_cast<unsigned char>(*end)) != 0 || *end == '_') ++end;
      const std::string word(at, end);
      const auto value = kWordValues.find(word);
      if (value != kWordValues.end()) {
        read.numbers.push_back(value->second);
      } else {
        read.pointers.push_back(word);
      }
      at = end;
    } else if (std::isdigit(static_cast<unsigned char>(*at)) != 0 || *at == '-') {
      char* end = nullptr;
      read.numbers.push_back(std::strtod(at, &end));
      at = end;
    } else {
      ++at;
    }
  }
  return read;
}

// The pointers class setup passes, by call: the mesh without an offset, each
// airfoil with a coefficient function and no context.
const std::map<std::string, std::vector<std::string>> kPointers = {
    {"AddMesh", {"null"}}, {"CreateAirfoil3", {"function", "null"}}};

}  // namespace

using ClassSetup = LoadedModule;

TEST_F(ClassSetup, TellsTheSimulatorEveryValueInOrder) {
  const VesselObject& ring = AddRing();
  const std::vector<std::string>& calls = sim::host_counters().TextsOf(ring).definition_calls;
  ASSERT_EQ(calls.size(), std::size_t{expected::kClassSetupCallCount});
  for (int i = 0; i < expected::kClassSetupCallCount; ++i) {
    const expected::DefinitionCall& row = expected::kClassSetupCalls[i];
    const Numbers call = NumbersOf(calls[i]);
    SCOPED_TRACE(calls[i]);
    EXPECT_EQ(call.function, row.function);
    EXPECT_EQ(call.numbers, std::vector<double>(row.numbers, row.numbers + row.number_count));
    EXPECT_EQ(call.text, row.text);
    const auto pointers = kPointers.find(call.function);
    EXPECT_EQ(call.pointers,
              pointers != kPointers.end() ? pointers->second : std::vector<std::string>{});
  }
  EXPECT_EQ(ring.empty_mass, 200.0);
}

TEST_F(ClassSetup, KeepsThePortHandlesInTableOrderAndSelectsTheFirst) {
  const VesselObject& ring = AddRing();
  ASSERT_EQ(ring.attachments().size(), 12U);
  for (int port = 0; port < kPayloadPortCount; ++port) {
    EXPECT_EQ(Ring(ring).payload_port[port], ring.attachments()[port]);
    EXPECT_EQ(*ring.attachments()[port]->id(), "PL" + std::to_string(port + 1));
  }
  EXPECT_EQ(Ring(ring).next_payload, 0);
}

// Construction selects the first port and holds no ports, whatever the new
// memory held; class setup then fills every handle and selects the first port.
TEST_F(ClassSetup, SelectsTheFirstPortWhateverTheNewInstanceHeld) {
  VesselObject& vessel = sim::world().AddVessel("Ring", "vantrel", module.get());
  sim::heap_probe().fill_with_garbage = true;
  vessel.interface = module->ovcInit(&vessel, 1);
  sim::heap_probe().fill_with_garbage = false;
  ASSERT_NE(vessel.interface, nullptr);
  EXPECT_EQ(Ring(vessel).next_payload, 0);
  for (AttachmentHandle port : Ring(vessel).payload_port) EXPECT_EQ(port, nullptr);

  Ring(vessel).next_payload = 4;
  sim::World::DefineClass(vessel);
  EXPECT_EQ(Ring(vessel).next_payload, 0);
  for (int port = 0; port < kPayloadPortCount; ++port) {
    EXPECT_EQ(Ring(vessel).payload_port[port], vessel.attachments()[port]);
  }
}

TEST_F(ClassSetup, RunningAgainOverwritesEveryHandleAndTheSelection) {
  VesselObject& ring = AddRing();
  Ring(ring).next_payload = 7;
  sim::World::DefineClass(ring);
  ASSERT_EQ(ring.attachments().size(), 24U);  // the first run's ports stay
  // The second mesh's index, as AddMesh gave it, is the one made visible.
  const std::vector<std::string>& calls = sim::host_counters().TextsOf(ring).definition_calls;
  EXPECT_NE(std::find(calls.begin() + expected::kClassSetupCallCount, calls.end(),
                      "SetMeshVisibilityMode(1, 3)"),
            calls.end());
  for (int port = 0; port < kPayloadPortCount; ++port) {
    EXPECT_EQ(Ring(ring).payload_port[port], ring.attachments()[12 + port]);
  }
  EXPECT_EQ(Ring(ring).next_payload, 0);
}
