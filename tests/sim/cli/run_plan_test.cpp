// What a run makes of its options before anything loads: the add-on root
// beside the installed program, and class names that reach only modules
// under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim/cli/vantrel_sim.h"

namespace {

// Scenarios reach only the modules under the add-on root: a class or module
// name that climbs out of it, or is absolute, is refused before any module
// is opened. A module that marks its loading shows that none was.
TEST_F(VantrelSim, ClassNamesReachOnlyModulesUnderTheRoot) {
  const fs::path root = dir / "root";
  const fs::path outside = dir / "outside";
  const fs::path marker = dir / "loaded.txt";
  fs::create_directories(root / "Config/Vessels");
  fs::create_directories(root / "Modules");
  fs::create_directories(outside);
  fs::copy_file(VANTREL_LOAD_MARKER_PATH, outside / "evil.so");
  fs::copy_file(VANTREL_LOAD_MARKER_PATH, root / "Modules/marked.so");
  WriteFile(outside / "evil.cfg", "Module = ../../outside/evil\n");
  WriteFile(root / "Config/Vessels/climbs.cfg", "; climbs out\nModule = ../../outside/evil\n");
  WriteFile(root / "Config/Vessels/absolute.cfg", "Module = " + (outside / "evil").string() + "\n");
  WriteFile(root / "Config/Vessels/marked.cfg", "Module = marked\n");
  const std::vector<std::string> marked = {"VANTREL_LOAD_MARKER=" + marker.string()};
  const struct {
    const char* name;
    std::string class_name;
    std::string message;
  } refused[] = {
      {"class climbs out", "../../../outside/evil",
       "bad.scn:2: bad vessel class name \"../../../outside/evil\""},
      {"absolute class", (outside / "evil").string(), "bad.scn:2: bad vessel class name"},
      {"module climbs out", "climbs",
       "bad.scn:2: " + (root / "Config/Vessels/climbs.cfg").string() +
           ":2: bad module name \"../../outside/evil\""},
      {"absolute module", "absolute", "absolute.cfg:1: bad module name"},
      {"empty sub-folder", "Sub//marked", "bad vessel class name"},
      {"current folder", "./marked", "bad vessel class name"},
  };
  for (const auto& example : refused) {
    SCOPED_TRACE(example.name);
    WriteFile(dir / "bad.scn", "BEGIN_SHIPS\nRing:" + example.class_name + "\nEND\nEND_SHIPS\n");
    const Result result = Run({dir / "bad.scn", "--root", root}, VANTREL_SIM_PATH, {}, marked);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(example.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(marker));
  }
  // The marker works: a module under the root is loaded, and found wanting.
  WriteFile(dir / "bad.scn", "BEGIN_SHIPS\nRing:marked\nEND\nEND_SHIPS\n");
  const Result loaded = Run({dir / "bad.scn", "--root", root}, VANTREL_SIM_PATH, {}, marked);
  EXPECT_NE(loaded.err.find("marked.so: the module does not export ovcInit"), std::string::npos)
      << loaded.err;
  EXPECT_EQ(ReadFile(marker), "loaded\n");
}

// Installed, the tree is a simulator add-on that works wherever it is moved:
// its program finds the module beside itself, never in the build tree, which
// the run does not even see (empty folders mounted over the build's add-on
// folders, in a mount namespace of the run's own).
TEST_F(VantrelSim, InstalledAddOnFliesTheDemoWithTheBuildTreeHidden) {
  const fs::path installed = dir / "installed";
  ASSERT_TRUE(Succeeds({CMAKE_COMMAND, "--install", VANTREL_BUILD_DIR, "--prefix", installed}));
  for (const char* file : {"bin/vantrel-sim", "Modules/vantrel.so", "Config/Vessels/vantrel.cfg",
                           "examples/demo.scn", "examples/demo.timeline"}) {
    EXPECT_TRUE(fs::is_regular_file(installed / file)) << file;
  }
  EXPECT_NE(ReadFile(installed / "Config/Vessels/vantrel.cfg").find("Module = vantrel\n"),
            std::string::npos);
  const fs::path addon = dir / "moved";
  fs::rename(installed, addon);
  const std::string program = addon / "bin/vantrel-sim";
  const std::vector<std::string> demo = {addon / "examples/demo.scn", "--timeline",
                                         addon / "examples/demo.timeline"};
  const std::string build = VANTREL_BUILD_DIR;
  const std::vector<std::string> hide_build = {
      "unshare",
      "-rm",
      "sh",
      "-c",
      "mount -t tmpfs none \"$0/Modules\" && mount -t tmpfs none \"$0/Config\" && exec \"$@\"",
      build};
  if (Succeeds({"unshare", "-rm", "true"})) {
    const Result hidden = Run(demo, program, hide_build);
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(hidden.out, ReadFile(fs::path(VANTREL_SOURCE_DIR) / "tests/expected/demo.txt"));
    // The hiding works: the build's own program finds nothing then.
    EXPECT_NE(Run(demo, VANTREL_SIM_PATH, hide_build).err.find("unknown vessel class"),
              std::string::npos);
  } else {
    ADD_FAILURE() << "cannot hide the build tree here: unshare -rm fails";
  }
  // Without its module the installed program fails, naming its own tree.
  fs::remove(addon / "Modules/vantrel.so");
  EXPECT_NE(Run(demo, program).err.find("cannot load the module of class \"vantrel\""),
            std::string::npos);
  EXPECT_NE(Run(demo, program).err.find((addon / "Modules/vantrel.so").string()),
            std::string::npos);
}

}  // namespace
