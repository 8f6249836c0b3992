// vantrel-sim's output files on their own: staged beside their targets and
// committed together, in a folder of the test's.
#include "cli/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "input/input_error.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class OutputFiles : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  const fs::path& dir = scratch.path();
};

}  // namespace

// Nothing reaches a target before the commit, and staged outputs that are
// dropped leave no file behind.
TEST_F(OutputFiles, NothingArrivesBeforeTheCommit) {
  {
    sim::StagedOutputs staged;
    staged.Stage({"--save", dir / "a.scn"}, "new\n");
    EXPECT_FALSE(fs::exists(dir / "a.scn"));
  }
  EXPECT_TRUE(fs::is_empty(dir));
  sim::StagedOutputs staged;
  staged.Stage({"--save", dir / "a.scn"}, "new\n");
  staged.Commit();
  EXPECT_EQ(ReadFile(dir / "a.scn"), "new\n");
}

// Renames cannot all be one step: when one fails after another output was
// written (a file renamed, or a device written in place before any rename),
// the error says which outputs were already written.
TEST_F(OutputFiles, ARenameThatFailsLateNamesWhatWasAlreadyWritten) {
  for (const fs::path& first : {dir / "a.scn", fs::path("/dev/null")}) {
    SCOPED_TRACE(first);
    fs::remove_all(dir / "b.csv");
    sim::StagedOutputs staged;
    staged.Stage({"--save", first}, "new a\n");
    staged.Stage({"--polar", dir / "b.csv"}, "new b\n");
    // b.csv becomes a folder with something in it after it was checked.
    fs::create_directories(dir / "b.csv/inside");
    std::string error;
    try {
      staged.Commit();
    } catch (const sim::InputError& failure) {
      error = failure.what();
    }
    EXPECT_EQ(error, "--polar: cannot write " + (dir / "b.csv").string() +
                         ": Is a directory (already written: " + first.string() + ")");
  }
  EXPECT_EQ(ReadFile(dir / "a.scn"), "new a\n");
}

// A replaced file keeps every permission bit it had, execute bits too.
TEST_F(OutputFiles, AReplacedFileKeepsItsPermissionBits) {
  for (const fs::perms mode : {static_cast<fs::perms>(0640), static_cast<fs::perms>(0751),
                               static_cast<fs::perms>(0700), static_cast<fs::perms>(0604)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::ofstream(dir / "kept.scn") << "old\n";
    fs::permissions(dir / "kept.scn", mode);
    sim::StagedOutputs staged;
    staged.Stage({"--save", dir / "kept.scn"}, "new\n");
    staged.Commit();
    EXPECT_EQ(ReadFile(dir / "kept.scn"), "new\n");
    EXPECT_EQ(fs::status(dir / "kept.scn").permissions(), mode);
  }
}

// A write that failed before the commit gives its reason or none, never one
// left over from another call: here the stream's error is set by a read of
// a stream open for writing only, and errno is another call's by then.
TEST_F(OutputFiles, AnEarlierWriteFailureGivesNoStaleReason) {
  sim::StagedOutputs staged;
  std::FILE* stream = staged.Stage({"--save", dir / "a.scn"});
  std::fputs("new\n", stream);
  EXPECT_EQ(std::fgetc(stream), EOF);
  errno = ENOENT;
  std::string error;
  try {
    staged.Commit();
  } catch (const sim::InputError& failure) {
    error = failure.what();
  }
  EXPECT_EQ(error, "--save: cannot write " + (dir / "a.scn").string());
  EXPECT_FALSE(fs::exists(dir / "a.scn"));
}
