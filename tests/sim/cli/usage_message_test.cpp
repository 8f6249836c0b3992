// Usage errors in the program's own words: the option at fault named, and
// status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/cli/vantrel_sim.h"

namespace {

// An empty value names nothing, and an option that shapes another output
// needs it: each is a usage error naming the option.
TEST_F(VantrelSim, UsageErrorsNameTheOptionAtFault) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--save", ""}, "--save: empty value"},
      {{"--hud", ""}, "--hud: empty value"},
      {{"--polar", ""}, "--polar: empty value"},
      {{"--trace", ""}, "--trace: empty value"},
      {{"--ring", ""}, "--ring: empty value"},
      {{"--mass-plot", ""}, "--mass-plot: empty value"},
      {{"--mesh", ""}, "--mesh: empty value"},
      {{"--hud-dir", ""}, "--hud-dir: empty value"},
      {{"--timeline", ""}, "--timeline: empty value"},
      {{"--root", ""}, "--root: empty value"},
      {{""}, "SCENARIO: empty value"},
      {{"--hud-dir=", kDemoScenario}, "--hud-dir: empty value"},
      {{"--hud-size=", "--hud", "h.svg", kDemoScenario}, "--hud-size: empty value"},
      {{"--hud-size", "", "--hud", "h.svg"}, "--hud-size: empty value"},
      {{"-e", ""}, "--do: empty value"},
      {{"--do="}, "--do: empty value"},
      {{"--mach", "", "--polar", "p.svg"}, "--mach: empty value"},
      {{"--table", ""}, "--table: empty value"},
      {{"--hud-size", "10x10"}, "--hud-size requires --hud"},
      {{"--mach", "1"}, "--mach requires --polar"},
      {{"-x", "--", "b"}, "unknown option -x"},
      {{kDemoScenario, "-"}, "one scenario at most: - is one more"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.message);
    const Result result = Run(example.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "vantrel-sim: " + example.message + " (see --help)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

// "--save=" with nothing after it is no --save waiting for the next word:
// that word is the scenario, which stays as it was.
TEST_F(VantrelSim, AnEmptyValueAfterEqualsTakesNoOtherWord) {
  const fs::path scenario = dir / "demo.scn";
  const std::string demo = ReadFile(kDemoScenario);
  WriteFile(scenario, demo);
  const Result result = Run({"--save=", scenario.string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "vantrel-sim: --save: empty value (see --help)\n");
  EXPECT_EQ(ReadFile(scenario), demo);
}

}  // namespace
