// vantrel-validate run for real, in a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

// Whether the process of that id, not a child of the test's, is gone (or
// left unreaped by whoever adopted it) within kTimeToEnd.
inline bool GoneInTime(pid_t process) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeToEnd;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string stat = ReadFile("/proc/" + std::to_string(process) + "/stat");
    const size_t state = stat.rfind(") ");
    if (stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z')) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class ValidateRun : public ::testing::Test {
 protected:
  // Runs the program with the arguments, and the environment's settings
  // added ("NAME=value").
  Result Validate(std::vector<std::string> arguments,
                  const std::vector<std::string>& environment = {}) const {
    arguments.insert(arguments.begin(), VANTREL_VALIDATE_PATH);
    return RunCommand(arguments, dir, environment);
  }

  ScratchFolder scratch;
  const fs::path& dir = scratch.path();
};
