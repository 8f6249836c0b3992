// vantrel-sim run for real, as a user runs it: started with its arguments as
// they are, no shell between, in the source tree, in a scratch folder of the
// test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

class VantrelSim : public ::testing::Test {
 protected:
  // Runs the program with the arguments, in the source tree; launcher, when
  // given, is a command that runs the program with its arguments.
  Result Run(const std::vector<std::string>& arguments,
             const std::string& program = VANTREL_SIM_PATH,
             const std::vector<std::string>& launcher = {},
             const std::vector<std::string>& environment = {}) const {
    std::vector<std::string> command = launcher;
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command, dir, environment);
  }

  // Whether rsvg-convert draws the picture.
  bool Renders(const fs::path& svg) const {
    const fs::path png = dir / (svg.stem().string() + ".png");
    return Succeeds({"rsvg-convert", "-o", png, svg}) && fs::file_size(png) > 0;
  }

  // The files the run left in the test's folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder scratch;
  const fs::path& dir = scratch.path();
};

inline constexpr char kDemoScenario[] = "examples/demo.scn";
inline constexpr char kDemoTimeline[] = "examples/demo.timeline";

// The system calls a commit waits in: for a FIFO's reader to come (the open
// tried again between pauses), or for a reader to read.
inline const std::initializer_list<long> kCommitWaits = {SYS_nanosleep, SYS_clock_nanosleep,
                                                         SYS_poll, SYS_ppoll};
