// The selected port in scenarios: the "NPLS" line the ring reads from its
// block, the lines it hands back to the simulator, and the block it saves.
#include <string>
#include <vector>

#include "core/scenario.h"
#include "host/keys.h"
#include "support/host_counters.h"
#include "support/module_fixture.h"

namespace {

// Builds rings from scenario lines through the module's own loading path, as the simulator would.
class ScenarioState : public LoadedModule {
 protected:
  // The result is null when loading fails, so callers assert on it before they use it.
  VesselObject* Load(const std::vector<std::string>& lines, const std::string& name = "Ring") {
    return sim::LoadModuleVessel(sim::world(), name, "vantrel", *module, sim::LineViews(lines));
  }
};

}  // namespace

TEST_F(ScenarioState, ReadsItsOwnLineAndHandsEveryOtherLineBackAsItCame) {
  // Five is used so that an unread or rejected value shows up as 5, not as the 0 a freshly loaded
  // ring starts with.
  const int kBefore = 5;
  const struct {
    const char* what;
    std::vector<std::string> lines;
    int selected;
    std::vector<std::string> passed_on;
  } cases[] = {
      {"no key",
       {"STATUS Orbiting Earth", "FUEL 0.5"},
       kBefore,
       {"STATUS Orbiting Earth", "FUEL 0.5"}},
      {"7", {"NPLS 7"}, 7, {}},
      {"lower case", {"npls 7"}, 7, {}},
      {"mixed case", {"nPlS 8"}, 8, {}},
      {"no blank", {"NPLS9"}, 9, {}},
      {"blanks", {"NPLS    9"}, 9, {}},
      {"tab", {"NPLS\t9"}, 9, {}},
      {"every kind of white space", {"NPLS \t\v\f\r\n10"}, 10, {}},
      {"no value", {"NPLS"}, kBefore, {}},
      {"blank, no value", {"NPLS "}, kBefore, {}},
      {"a letter first", {"NPLS x5"}, kBefore, {}},
      {"longer key", {"NPLSX 5"}, kBefore, {}},
      {"fraction", {"NPLS 3.9"}, 3, {}},
      {"plus sign", {"NPLS +3"}, 3, {}},
      {"blank after the sign", {"NPLS + 3"}, kBefore, {}},
      {"two signs", {"NPLS +-3", "NPLS -+3", "NPLS ++3", "NPLS --3"}, kBefore, {}},
      {"minus zero", {"NPLS -0"}, 0, {}},
      {"first port", {"NPLS 0"}, 0, {}},
      {"last port", {"NPLS 11"}, 11, {}},
      {"leading zeros", {"NPLS 0000000000000000000000011"}, 11, {}},
      {"two lines, the second counts", {"NPLS 2", "NPLS 9"}, 9, {}},
      {"two lines, the last readable counts", {"NPLS 2", "NPLS x"}, 2, {}},
      {"short lines", {"NPL", "N", ""}, kBefore, {"NPL", "N", ""}},
      {"leading blank", {" NPLS 7"}, kBefore, {" NPLS 7"}},
      {"leading tab", {"\tNPLS 7"}, kBefore, {"\tNPLS 7"}},
      {"order kept around the key",
       {"STATUS Landed Moon", "ALPHA 1", "NPLS 3", "BETA  2 ", "gamma"},
       3,
       {"STATUS Landed Moon", "ALPHA 1", "BETA  2 ", "gamma"}},
      // Values that name no port never reach the port table.
      {"minus one", {"NPLS -1"}, kBefore, {}},
      {"twelve", {"NPLS 12"}, kBefore, {}},
      {"ninety-nine", {"NPLS 99"}, kBefore, {}},
      {"largest int", {"NPLS 2147483647"}, kBefore, {}},
      {"just past the largest int", {"NPLS 2147483648"}, kBefore, {}},
      {"far past it", {"NPLS 99999999999999999999"}, kBefore, {}},
      {"just past the smallest int", {"NPLS -2147483649"}, kBefore, {}},
      {"out of range, then a port", {"NPLS 12", "NPLS 4"}, 4, {}},
      {"a port, then out of range", {"NPLS 4", "NPLS 12"}, 4, {}},
  };
  // Each case gets its own ring, so the parsed-line record holds only that case's lines.
  for (const auto& example : cases) {
    SCOPED_TRACE(example.what);
    VesselObject& ring = AddRing(example.what);
    Ring(ring).next_payload = kBefore;
    int status_marker = 0;
    // A distinct pointer lets the test check that every passed-back line carries the status it was
    // called with, unchanged.
    void* const status = &status_marker;
    const std::vector<std::string_view> lines = sim::LineViews(example.lines);
    sim::ScenarioBlock block(lines);

    // Calling the load callback directly tests the line reading on its own, without creating a
    // vessel from a scenario.
    Callbacks(ring).clbkLoadState(&block, status);

    EXPECT_EQ(Ring(ring).next_payload, example.selected);
    std::vector<sim::ParsedScenarioLine> expected;
    // Each line handed back should arrive paired with the same status pointer. For example, "NPLS
    // 3.9" hands nothing back and selects 3, because reading stops at the point.
    for (const std::string& line : example.passed_on) expected.push_back({line, status});
    EXPECT_EQ(sim::host_counters().TextsOf(ring).parsed_scenario_lines, expected);
  }
}

TEST_F(ScenarioState, ABlockWithoutTheKeyLeavesTheFirstPortSelected) {
  VesselObject* ring = Load({"STATUS Orbiting Earth"});
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(Ring(*ring).next_payload, 0);
  // Through the loading path, the status recorded with the line is expected to be the vessel
  // itself.
  EXPECT_EQ(sim::host_counters().TextsOf(*ring).parsed_scenario_lines,
            (std::vector<sim::ParsedScenarioLine>{{"STATUS Orbiting Earth", ring}}));
}

TEST_F(ScenarioState, SavesTheSimulatorsLinesFirstThenTheSelectedPort) {
  const VesselObject* ring = Load({"STATUS Landed Moon", "FUEL 0.5", "NPLS 7", "TAIL x"});
  ASSERT_NE(ring, nullptr);
  // The NPLS line is taken out of the simulator's lines and written last, after "TAIL x".
  EXPECT_EQ(sim::SaveVesselState(*ring),
            (std::vector<std::string>{"STATUS Landed Moon", "FUEL 0.5", "TAIL x", "NPLS 7"}));

  VesselObject& fresh = AddRing("Fresh");
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  // Two N presses move the new ring from port 0 to port 2, which is saved as "NPLS 2".
  Callbacks(fresh).clbkKeyEvent(OAPI_KEY_N, true, keyboard);
  Callbacks(fresh).clbkKeyEvent(OAPI_KEY_N, true, keyboard);
  EXPECT_EQ(sim::SaveVesselState(fresh),
            (std::vector<std::string>{"STATUS Orbiting Earth", "NPLS 2"}));
}

TEST_F(ScenarioState, ASavedBlockReadsBackIntoTheSameState) {
  for (const int selected : {0, 7, 11}) {
    SCOPED_TRACE(selected);
    VesselObject* ring = Load({"STATUS Landed Moon", "FUEL 0.5", "TAIL x"});
    ASSERT_NE(ring, nullptr);
    Ring(*ring).next_payload = selected;
    const std::vector<std::string> saved = sim::SaveVesselState(*ring);

    // The reload uses another name, so it exists beside the ring it was saved from.
    const VesselObject* reloaded = Load(saved, "Reloaded");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(Ring(*reloaded).next_payload, selected);
    // Saving again must give the same text, so a load followed by a save changes nothing.
    EXPECT_EQ(sim::BlockText(sim::SaveVesselState(*reloaded)), sim::BlockText(saved));
    // Clearing the world lets each iteration start empty and reuse the names Ring and Reloaded.
    sim::world().Clear();
  }
}
