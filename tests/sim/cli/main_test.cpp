// The program users run, as built: no test machinery in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/cli/vantrel_sim.h"

namespace {

// The test machinery stays in the tests: the program defines no replaced
// global operator new or delete (only the standard placement forms the
// headers inline), no heap probe and no counters. A test executable, which
// has them all, shows that the check sees them.
TEST_F(VantrelSim, ProgramCarriesNoTestMachinery) {
  const auto machinery = [this](const std::string& executable) {
    const fs::path symbols = dir / "symbols.txt";
    EXPECT_TRUE(Succeeds({"nm", "-C", "--defined-only", executable}, symbols));
    std::vector<std::string> found;
    std::istringstream lines(ReadFile(symbols));
    for (std::string line; std::getline(lines, line);) {
      const bool placement = line.find(", void*)") != std::string::npos;
      const bool allocation = line.find(" operator new") != std::string::npos ||
                              line.find(" operator delete") != std::string::npos;
      if ((allocation && !placement) || line.find("heap_probe") != std::string::npos ||
          line.find("HostCounters") != std::string::npos) {
        found.push_back(line.substr(line.find(' ', 17) + 1));
      }
    }
    return found;
  };
  EXPECT_EQ(machinery(VANTREL_SIM_PATH), std::vector<std::string>{});
  const std::vector<std::string> in_test = machinery(VANTREL_PAYLOAD_TEST_PATH);
  EXPECT_NE(std::find(in_test.begin(), in_test.end(), "operator new(unsigned long)"),
            in_test.end());
  EXPECT_NE(std::find(in_test.begin(), in_test.end(), "sim::heap_probe()"), in_test.end());
}

}  // namespace
