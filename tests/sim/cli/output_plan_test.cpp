// The outputs a run's options ask for: each checked before the run, to a file,
// standard output or a device.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/cli/vantrel_sim.h"

namespace {

// Where a single output may go to standard output, "-" or a device takes it
// whatever its name's extension; the polar is then a table.
TEST_F(VantrelSim, EveryOutputGoesToStandardOutputOrADevice) {
  const struct {
    const char* option;
    const char* path;
    const char* starts;  // a line of its text
  } cases[] = {
      {"--trace", "-", "\ntime,vessel,port,payload,empty_mass,"},
      {"--polar", "-", "\nangle,-180,"},
      {"--ring", "/dev/stdout", "\n<svg "},
      {"--hud", "-", "\n<svg "},
      {"--mass-plot", "/dev/fd/1", "\n<svg "},
      {"--mesh", "-", "\n<svg "},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.option);
    const Result result = Run({kDemoScenario, "--table", "csv", example.option, example.path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(example.starts), std::string::npos) << result.out;
  }
}

// An output the user may not write (mode 0444, the user not root) is refused
// before the run, and stays as it was.
TEST_F(VantrelSim, AnOutputThatMayNotBeWrittenIsRefusedBeforeTheRun) {
  // Root may write anything: the program then runs as nobody, who may reach
  // the folder but own nothing in it, from a copy of the add-on there (the
  // build tree's folders may be closed to others, and so may the folder
  // that holds the tests' temporary folders: nobody's is made in /tmp).
  std::vector<std::string> as_user;
  std::unique_ptr<ScratchFolder> open_to_others;
  fs::path folder = dir;
  if (geteuid() == 0) {
    open_to_others = std::make_unique<ScratchFolder>("/tmp");
    folder = open_to_others->path();
    fs::permissions(folder, static_cast<fs::perms>(0755));
    as_user = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const fs::path kept = folder / "kept.scn";
  WriteFile(kept, "old\n");
  fs::permissions(kept, static_cast<fs::perms>(0444));
  const fs::path build = VANTREL_BUILD_DIR;
  for (const char* file : {"Modules/vantrel.so", "Config/Vessels/vantrel.cfg"}) {
    fs::create_directories((folder / "addon" / file).parent_path());
    fs::copy_file(build / file, folder / "addon" / file);
  }
  fs::create_directories(folder / "addon/bin");
  fs::copy_file(VANTREL_SIM_PATH, folder / "addon/bin/vantrel-sim");
  const Result result = Run({"--save", kept}, folder / "addon/bin/vantrel-sim", as_user);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "vantrel-sim: --save: cannot write " + kept.string() + ": Permission denied\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(kept), "old\n");
}

}  // namespace
