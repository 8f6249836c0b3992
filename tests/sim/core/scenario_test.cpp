// Scenario blocks as the module sees them: each line in a buffer of its own,
// parsed lines written back, and the default loading.
#include "core/scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/world.h"
#include "host/api.h"
#include "host/vessel.h"
#include "sim/core/carrier.h"
#include "support/host_counters.h"

namespace {

TEST_F(HostPayloadServices, ABlockHandsOutEachLineInABufferOfItsOwn) {
  const std::vector<std::string_view> lines = {"FIRST  1", "", "\tlast"};
  sim::ScenarioBlock block(lines);
  std::vector<std::string> read;
  char* line = nullptr;
  while (block.NextLine(line)) {
    read.emplace_back(line);
    line[0] = '!';  // the reader may change its copy
  }
  EXPECT_EQ(read, (std::vector<std::string>{"FIRST  1", "", "\tlast"}));
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), read) << "lines changed";

  std::vector<std::string> written;
  sim::ScenarioBlock writing([&written](std::string_view text) { written.emplace_back(text); });
  char key[] = "KEY";
  char value[] = "two words";
  oapiWriteScenario_string(&writing, key, value);
  oapiWriteScenario_string(&writing, key, value);
  EXPECT_EQ(written, (std::vector<std::string>{"KEY two words", "KEY two words"}));
  EXPECT_EQ(sim::BlockText({"A 1", "B"}), "A 1\nB\n");
}

TEST_F(HostPayloadServices, ParsedLinesAreRecordedAndWrittenBackAfterTheStatus) {
  int status_marker = 0;
  char status_line[] = "STATUS Landed Moon";
  char other_line[] = "FUEL 0.5";
  Carrier().ParseScenarioLineEx(other_line, &status_marker);
  Carrier().ParseScenarioLineEx(status_line, &status_marker);
  EXPECT_EQ(sim::host_counters().TextsOf(*carrier_object).parsed_scenario_lines,
            (std::vector<sim::ParsedScenarioLine>{{"FUEL 0.5", &status_marker},
                                                  {"STATUS Landed Moon", &status_marker}}));
  EXPECT_EQ(sim::SaveVesselState(*carrier_object),
            (std::vector<std::string>{"STATUS Landed Moon", "FUEL 0.5"}));
}

// A vessel class that keeps the default state loading hands every line of its
// block to the simulator's parser, and saves them back.
TEST_F(HostPayloadServices, DefaultLoadingPassesEveryLineToTheParser) {
  VESSEL3 plain(carrier_object, 1);
  const std::vector<std::string_view> lines = {"STATUS Landed Moon", "NPLS 3"};
  sim::ScenarioBlock block(lines);
  int status_marker = 0;
  plain.clbkLoadState(&block, &status_marker);
  EXPECT_EQ(sim::host_counters().TextsOf(*carrier_object).parsed_scenario_lines,
            (std::vector<sim::ParsedScenarioLine>{{"STATUS Landed Moon", &status_marker},
                                                  {"NPLS 3", &status_marker}}));
  EXPECT_EQ(sim::SaveVesselState(*carrier_object),
            (std::vector<std::string>{"STATUS Landed Moon", "NPLS 3"}));
}

}  // namespace
