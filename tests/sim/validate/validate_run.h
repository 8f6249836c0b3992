// vantrel-validate run for real, in a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

// Every check, in the order the program runs them.
inline const std::vector<std::string> kCheckNames = {"exports",
                                                     "load-unload",
                                                     "class-setup",
                                                     "instances",
                                                     "state-round-trip",
                                                     "state-fuzz",
                                                     "keys",
                                                     "steady-frames",
                                                     "floating-point-state",
                                                     "airfoils",
                                                     "hud"};

// A build of the test's beacon module: "beacon", or the one of a fault.
inline std::string Beacon(const std::string& variant) {
  return std::string(VANTREL_BEACONS_DIR) + "/" + variant + ".so";
}

class ValidateRun : public ::testing::Test {
 protected:
  // Runs the program with the arguments; the seed is fixed unless given.
  Result Validate(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), VANTREL_VALIDATE_PATH);
    return RunCommand(arguments, dir);
  }

  ScratchFolder scratch;
  const fs::path& dir = scratch.path();
};
