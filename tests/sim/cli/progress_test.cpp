// The progress line: on a terminal in memory, with a clock the test sets;
// and as a person at a real terminal sees it, and nowhere else.
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

#include "sim/cli/vantrel_sim.h"
#include "support/scenarios.h"

namespace {

// A terminal in memory and a clock the test sets.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(terminal, nullptr); }
  void TearDown() override { std::fclose(terminal); }

  // What the terminal shows so far.
  std::string Shown() {
    std::fflush(terminal);
    return buffer;
  }

  double now = 100.0;
  char buffer[512] = {};
  FILE* terminal = fmemopen(buffer, sizeof buffer, "w");
  sim::Progress::Clock clock = [this] { return now; };
};

TEST_F(Progress, QuietForASecondThenAFewTimesASecondThenCleared) {
  {
    sim::Progress progress(terminal, clock);
    now = 100.9;
    progress.Loading(7);
    progress.Stepping(50, 200);
    EXPECT_EQ(Shown(), "");
    now = 101.0;
    progress.Loading(650000);
    now = 101.1;
    progress.Stepping(100, 200);
    EXPECT_EQ(Shown(), "\rvantrel-sim: loading the scenario: 650000 vessels");
    now = 101.3;
    progress.Stepping(150, 200);
  }
  EXPECT_EQ(Shown(),
            "\rvantrel-sim: loading the scenario: 650000 vessels"
            "\r\x1b[Kvantrel-sim: step 150 of 200 (75%)\r\x1b[K");
}

// Anything else written to the terminal comes after the line is erased, and
// the line comes back at the next redraw.
TEST_F(Progress, ClearedBeforeOtherTextAndDrawnAgainAfter) {
  sim::Progress progress(terminal, clock);
  progress.Clear();
  now = 102.0;
  progress.Stepping(10, 20);
  progress.Clear();
  progress.Clear();
  std::fputs("row\n", terminal);
  now = 102.5;
  progress.Stepping(15, 20);
  EXPECT_EQ(Shown(),
            "\rvantrel-sim: step 10 of 20 (50%)\r\x1b[Krow\n\rvantrel-sim: step 15 of 20 (75%)");
  progress.Clear();
}

}  // namespace

namespace {

// The progress line is for a person at a terminal: a run long enough to show
// it, with standard error going to a file, writes nothing there.
TEST_F(VantrelSim, ProgressShowsOnlyOnATerminal) {
  // A terminal would show the line after a second; the run grows until it
  // lasts longer than that on whatever machine runs the test.
  std::chrono::duration<double> took{0};
  for (long steps = 20000000; took.count() <= 1.5 && steps <= 320000000; steps *= 4) {
    const auto start = std::chrono::steady_clock::now();
    const Result result = Run({"--do", "step " + std::to_string(steps) + " 0.01"});
    took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_GT(took.count(), 1.5);
}

// With the table and the progress line on one terminal, the line is erased
// before a row is written: every progress text ends in a carriage return,
// never in a row.
TEST_F(VantrelSim, ProgressIsErasedBeforeTheTableOnTheSameTerminal) {
  std::string shown;
  for (long steps = 20000000; steps <= 320000000; steps *= 4) {
    shown = RunOnTerminal({VANTREL_SIM_PATH, kDemoScenario, "--do",
                           "step " + std::to_string(steps) + " 0.01", "--do", "key J"});
    if (shown.find("vantrel-sim: step ") != std::string::npos) break;
  }
  const std::regex progress(R"(vantrel-sim: step \d+ of \d+ \(\d+%\)([\s\S]?))");
  int lines = 0;
  for (std::sregex_iterator match(shown.begin(), shown.end(), progress), end; match != end;
       ++match, ++lines) {
    EXPECT_EQ((*match)[1], "\r") << shown;
  }
  EXPECT_GT(lines, 0) << "the run never showed its progress:\n" << shown;
  // The step's row, whole, right after the last line was erased.
  EXPECT_TRUE(std::regex_search(shown, std::regex("\r\x1b\\[K[^\rv][^\r]*  Ring  +step ")))
      << shown;
  EXPECT_NE(shown.find("key J (release)"), std::string::npos) << shown;
}

// A run of payloads only, with no module vessel, shows its progress, counted
// over all its step events: never a step past the total, never above 100%.
TEST_F(VantrelSim, ProgressCountsEveryStepEventOfARunOfPayloadsOnly) {
  WriteFile(dir / "payloads.scn", "BEGIN_SHIPS\nA:payload\n  MASS 5\nEND\nEND_SHIPS\n");
  std::string shown;
  long steps = 0;
  for (steps = 50000000; steps <= 500000000; steps *= 2) {
    const std::string event = "step " + std::to_string(steps) + " 0.01";
    shown = RunOnTerminal(
        {VANTREL_SIM_PATH, dir / "payloads.scn", "--do", event, "--do", "key J", "--do", event});
    if (shown.find("vantrel-sim: step ") != std::string::npos) break;
  }
  const std::regex progress(R"(vantrel-sim: step (\d+) of (\d+) \((\d+)%\))");
  int lines = 0;
  for (std::sregex_iterator match(shown.begin(), shown.end(), progress), end; match != end;
       ++match, ++lines) {
    EXPECT_EQ(std::stol((*match)[2]), 2 * steps) << match->str();
    EXPECT_LE(std::stol((*match)[1]), 2 * steps) << match->str();
    EXPECT_LE(std::stoi((*match)[3]), 100) << match->str();
  }
  EXPECT_GT(lines, 0) << "the run never showed its progress:\n" << shown;
}

}  // namespace
