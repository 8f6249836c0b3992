// vantrel-sim --help: every option with its placeholder, the events, keys,
// exit status and examples, in 80 columns.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "sim/cli/vantrel_sim.h"

namespace {

// --help fits 80 columns and says everything a user needs: each option with
// its placeholder, the events, key names and modifiers, the exit status and
// examples.
TEST_F(VantrelSim, HelpSaysWhatAUserNeeds) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
  for (const char* text : {"--timeline FILE",
                           "--do EVENT",
                           "--save FILE",
                           "--hud FILE.svg",
                           "--hud-size WxH",
                           "--polar FILE.svg|.csv",
                           "--mach M",
                           "--root DIR",
                           "--version",
                           "--table FORMAT",
                           "--trace FILE.csv",
                           "--ring FILE.svg",
                           "--mass-plot FILE.svg",
                           "--hud-dir DIR",
                           "step COUNT LENGTH",
                           "at most 1000000000",
                           " J ",
                           " N ",
                           "SPACE",
                           "RSHIFT",
                           "RALT",
                           "Exit status: 0",
                           "2 for a usage error",
                           "Examples:\n  vantrel-sim examples/demo.scn --timeline"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(help.out.find("TEXT"), std::string::npos);
  EXPECT_EQ(help.out.find(VANTREL_BUILD_DIR), std::string::npos);
}

}  // namespace
