// vantrel-validate's command line: the list of checks, help and version,
// usage errors and files that are no module, --only, --junit, --seed, and
// --repro's folder, flown by vantrel-sim to show the same fault.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sim/validate/validate_run.h"

namespace {

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The text after "to see it: " in a line: the command that shows the fault.
std::vector<std::string> CommandToSee(const std::string& out) {
  const std::regex shown("to see it: ([^\n]*) \\(seed");
  std::smatch match;
  if (!std::regex_search(out, match, shown)) return {};
  std::istringstream words(match[1].str());
  std::vector<std::string> command;
  for (std::string word; words >> word;) command.push_back(word);
  if (!command.empty()) command.front() = VANTREL_SIM_PATH;
  return command;
}

TEST_F(ValidateRun, ListNamesEveryCheckWithWhatItDoes) {
  const Result result = Validate({"--list"});
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), kCheckNames.size()) << result.out;
  for (size_t index = 0; index < lines.size(); ++index) {
    EXPECT_TRUE(std::regex_match(lines[index], std::regex(kCheckNames[index] + " +[a-z].{40,}")))
        << lines[index];
  }
}

TEST_F(ValidateRun, HelpAndVersionSayWhatAUserNeeds) {
  const Result help = Validate({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text :
       {"MODULE", "--only NAME", "--level N", "--seed N", "--junit FILE", "--repro DIR",
        "--timeout SECONDS", "--list", "--version", "Exit status: 0", "2 for a usage error",
        "Examples:\n  vantrel-validate "}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(help.out.find("--child"), std::string::npos) << "a child's option shows";
  for (const std::string& line : Lines(help.out)) EXPECT_LE(line.size(), 80U) << line;
  const Result version = Validate({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vantrel-validate 1.0\n");
}

TEST_F(ValidateRun, UsageErrorsAndFilesThatAreNoModuleAreOneLine) {
  const std::string text_file = (dir / "notes.txt").string();
  WriteFile(text_file, "not a module\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;  // a pattern of the whole of standard error
  } cases[] = {
      {{}, 2, "vantrel-validate: MODULE is required \\(see --help\\)\n"},
      {{"--level", "11", Beacon("beacon")}, 2, "vantrel-validate: --level: .*\\(see --help\\)\n"},
      {{"--only", "nope", Beacon("beacon")},
       2,
       "vantrel-validate: --only: unknown check nope \\(see --list\\).*\n"},
      {{"--bogus", Beacon("beacon")}, 2, "vantrel-validate: unknown option --bogus.*\n"},
      {{"--child", "nope", Beacon("beacon")},
       2,
       "vantrel-validate: unknown check nope \\(see --list\\)\n"},
      {{Beacon("beacon"), "two.so"},
       2,
       "vantrel-validate: one module at most: two.so is one more.*\n"},
      {{(dir / "missing.so").string()},
       1,
       "vantrel-validate: .*missing.so: .*No such file or directory.*\n"},
      {{text_file}, 1, "vantrel-validate: .*notes.txt: .*\n"},
      {{"libm.so.6"}, 1, "vantrel-validate: libm.so.6: .*ovcInit.*\n"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.arguments.empty() ? "(none)" : example.arguments.front());
    const Result result = Validate(example.arguments);
    EXPECT_EQ(result.status, example.status);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::regex_match(result.err, std::regex(example.err))) << result.err;
  }
}

TEST_F(ValidateRun, OnlyRunsTheNamedChecksInTheirOrder) {
  const Result result = Validate({"--only", "hud", "--only", "keys", Beacon("beacon")});
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3U) << result.out;
  EXPECT_EQ(lines[0].rfind("PASS keys (", 0), 0U);
  EXPECT_EQ(lines[1].rfind("PASS hud (", 0), 0U);
  EXPECT_EQ(lines[2], "2 passed, 0 failed, 0 skipped");
}

// A check that hangs is stopped at its time and fails alone.
TEST_F(ValidateRun, ACheckThatHangsFailsAtItsTimeAlone) {
  const Result result = Validate(
      {"--seed", "3", "--timeout", "5", "--only", "keys", "--only", "hud", Beacon("beacon_hang")});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 3U) << result.out;
  EXPECT_EQ(lines[0], "FAIL keys: did not end within 5 s (seed 3)");
  EXPECT_EQ(lines[1].rfind("PASS hud (", 0), 0U) << lines[1];
  EXPECT_EQ(lines[2], "1 passed, 1 failed, 0 skipped");
}

TEST_F(ValidateRun, JUnitHoldsATestCaseACheck) {
  const fs::path xml = dir / "results.xml";
  const Result result =
      Validate({"--seed", "3", "--junit", xml.string(), Beacon("beacon_hud_outside")});
  EXPECT_EQ(result.status, 1);
  const std::string text = ReadFile(xml);
  EXPECT_NE(text.find("<testsuite name=\"vantrel-validate\" tests=\"11\" failures=\"1\" "
                      "skipped=\"0\""),
            std::string::npos)
      << text;
  for (const std::string& check : kCheckNames) {
    EXPECT_NE(text.find("name=\"" + check + "\""), std::string::npos) << check;
  }
  EXPECT_TRUE(std::regex_search(
      text, std::regex("name=\"hud\" time=\"[0-9.]+\">\n    <failure message=\"HUD mode 0: ")))
      << text;
}

TEST_F(ValidateRun, TheSeedGivesTheSameInputsAndAFailureNamesIt) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    const Result result =
        Validate({"--seed", "12345", "--only", "state-round-trip", Beacon("beacon_round_trip")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("(seed 12345)\n"), std::string::npos) << result.out;
    if (run == 0) first = result.out;
    EXPECT_EQ(result.out, first);
  }
  const Result drawn = Validate({"--only", "state-round-trip", Beacon("beacon_round_trip")});
  EXPECT_TRUE(std::regex_search(drawn.out, std::regex("\\(seed [0-9]+\\)\n"))) << drawn.out;
}

// A crash on a hostile line, and a state that does not load back, each
// leave a folder that vantrel-sim flies to show the same fault.
TEST_F(ValidateRun, ReproFoldersShowTheFaultInVantrelSim) {
  const fs::path repro = dir / "repro";
  const Result crashed = Validate({"--seed", "3", "--repro", repro.string(), "--only", "state-fuzz",
                                   Beacon("beacon_hostile_line")});
  EXPECT_EQ(crashed.status, 1);
  const std::vector<std::string> fly_crash = CommandToSee(crashed.out);
  ASSERT_FALSE(fly_crash.empty()) << crashed.out;
  // Killed by the signal; in a sanitizer build, reported by the sanitizer.
  const Result flown = RunCommand(fly_crash, dir);
  EXPECT_TRUE(flown.status == -1 || flown.err.find("SEGV") != std::string::npos) << flown.err;

  const Result differs = Validate({"--seed", "3", "--repro", repro.string(), "--only",
                                   "state-round-trip", Beacon("beacon_round_trip")});
  EXPECT_EQ(differs.status, 1);
  const std::vector<std::string> fly_save = CommandToSee(differs.out);
  ASSERT_FALSE(fly_save.empty()) << differs.out;
  const Result saved = RunCommand(fly_save, dir);
  EXPECT_EQ(saved.status, 0) << saved.err;
  const std::string scenario = ReadFile(repro / "state-round-trip/state-round-trip.scn");
  const std::regex blinks("BLINKS [^\n]*");
  std::smatch given;
  std::smatch written;
  ASSERT_TRUE(std::regex_search(scenario, given, blinks)) << scenario;
  ASSERT_TRUE(std::regex_search(saved.out, written, blinks)) << saved.out;
  EXPECT_NE(given.str(), written.str());
}

}  // namespace
