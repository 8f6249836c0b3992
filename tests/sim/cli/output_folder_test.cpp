// The folder of --hud-dir: made only when a frame is written, and holding
// more frames than the program may have files open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/cli/vantrel_sim.h"
#include "support/scenarios.h"

namespace {

// Each frame's file is closed once written: more frames than the program may
// have files open are written all the same.
TEST_F(VantrelSim, MoreFramesThanOpenFilesAreWritten) {
  WriteFile(dir / "three.scn", kThreeRings);
  std::vector<std::string> arguments = {dir / "three.scn", "--hud-dir", dir / "frames"};
  for (int event = 0; event < 30; ++event) arguments.insert(arguments.end(), {"--do", "hud 64x48"});
  const Result result = Run(arguments, VANTREL_SIM_PATH, {"prlimit", "--nofile=32", "--"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(dir / "frames" / "hud-90.svg"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "hud-91.svg"));
}

// The frames' folder is made for frames only.
TEST_F(VantrelSim, NoHudEventMakesNoFramesFolder) {
  const Result result = Run({kDemoScenario, "--hud-dir", dir / "frames"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::exists(dir / "frames"));
}

}  // namespace
