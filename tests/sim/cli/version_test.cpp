// vantrel-sim --version: the program's version and each module's.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/cli/vantrel_sim.h"

namespace {

// --version names the program's version and each module's under the root,
// and says why a library there is no vessel module.
TEST_F(VantrelSim, VersionNamesTheProgramAndEachModule) {
  const fs::path root = dir / "root";
  fs::create_directories(root / "Modules/Sub");
  fs::copy_file(fs::path(VANTREL_BUILD_DIR) / "Modules/vantrel.so", root / "Modules/Sub/ring.so");
  fs::copy_file(VANTREL_LOAD_MARKER_PATH, root / "Modules/marker.so");
  const Result version = Run({"--version", "--root", root});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "vantrel-sim 1.0\n" + (root / "Modules/Sub/ring.so").string() +
                             ": ModuleDate \"Jul 11 2018\", GetModuleVersion 160828\n" +
                             (root / "Modules/marker.so").string() +
                             ": the module does not export ovcInit (not a vessel module)\n");
}

}  // namespace
