// vantrel-mesh run for real: its usage and its errors, with their exit
// status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_folder.h"

namespace {

TEST(MeshProgram, ExitStatusAndErrorLine) {
  const ScratchFolder scratch;
  // The path lies under a folder never made in the scratch folder, so writing it fails with the
  // system's error text.
  const std::string missing = (scratch.path() / "none/ring.msh").string();
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{}, 2, "usage: vantrel-mesh FILE.msh\n"},
      {{"-h"}, 2, "usage: vantrel-mesh FILE.msh\n"},
      {{"a.msh", "b.msh"}, 2, "usage: vantrel-mesh FILE.msh\n"},
      {{missing}, 1, "vantrel-mesh: " + missing + ": cannot write: No such file or directory\n"},
  };
  // No argument, "-h" or two files each print the usage with status 2; a file that cannot be
  // written gives status 1 and names the path. Each run starts the program directly in the scratch
  // folder.
  for (const auto& example : cases) {
    std::vector<std::string> command = {VANTREL_MESH_PATH};
    command.insert(command.end(), example.arguments.begin(), example.arguments.end());
    const Result result = RunCommand(command, scratch.path());
    EXPECT_EQ(result.status, example.status);
    EXPECT_EQ(result.err, example.err);
  }
}

}  // namespace
