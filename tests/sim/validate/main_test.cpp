// vantrel-validate's command line: the list of checks, help and version,
// usage errors and files that are no module, --only, --junit, --seed, and
// --repro's folder, flown by vantrel-sim to show the same fault.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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

// The command after "to see it: " in a line, run by a shell as printed.
std::vector<std::string> CommandToSee(const std::string& out) {
  const std::regex shown("to see it: ([^\n]*) \\(seed");
  std::smatch match;
  if (!std::regex_search(out, match, shown)) return {};
  return {"/bin/sh", "-c", match[1].str()};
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
       {"MODULE", "--only NAME", "--level N", "--seed N", "--junit FILE", "--json FILE",
        "--repro DIR", "--timeout SECONDS", "--list", "--version", "Exit status: 0",
        "2 for a usage error", "Examples:\n  vantrel-validate "}) {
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
  const std::string beacon = Beacon("beacon");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;  // a pattern of the whole of standard error
  } cases[] = {
      {{}, 2, "vantrel-validate: MODULE is required \\(see --help\\)\n"},
      {{"--level", "11", beacon},
       2,
       "vantrel-validate: --level: 11 is not a whole number from 1 to 10 \\(see --help\\)\n"},
      {{"--level", "2.5", beacon},
       2,
       "vantrel-validate: --level: 2.5 is not a whole number from 1 to 10 .*\n"},
      {{"--seed", "-1", beacon},
       2,
       "vantrel-validate: --seed: -1 is not a whole number from 0 to 18446744073709551615 .*\n"},
      {{"--seed", "18446744073709551616", beacon},
       2,
       "vantrel-validate: --seed: 18446744073709551616 is not .*\n"},
      {{"--timeout", "0", beacon},
       2,
       "vantrel-validate: --timeout: 0 is not a whole number from 1 to 86400 .*\n"},
      {{"--only", "nope", beacon},
       2,
       "vantrel-validate: --only: unknown check nope, not one --list names \\(see --help\\)\n"},
      {{"--only", "keys", "hud", beacon},
       2,
       "vantrel-validate: hud is a check: give --only before each check's name \\(see --help\\)\n"},
      {{"--bogus", beacon}, 2, "vantrel-validate: unknown option --bogus.*\n"},
      {{"--version", "extra"},
       2,
       "vantrel-validate: --version takes nothing else \\(see --help\\)\n"},
      {{"--list", beacon}, 2, "vantrel-validate: --list takes nothing else \\(see --help\\)\n"},
      {{"--junit", "", beacon}, 2, "vantrel-validate: --junit: empty value \\(see --help\\)\n"},
      {{"--junit=", beacon}, 2, "vantrel-validate: --junit: empty value \\(see --help\\)\n"},
      {{"--repro", "", beacon}, 2, "vantrel-validate: --repro: empty value \\(see --help\\)\n"},
      {{"--json=", beacon}, 2, "vantrel-validate: --json: empty value \\(see --help\\)\n"},
      {{"--child", "", beacon},
       2,
       "vantrel-validate: --child: only the validator starts a check's process\n"},
      {{"--child", "nope", beacon},
       2,
       "vantrel-validate: --child: only the validator starts a check's process\n"},
      {{beacon, "two.so"}, 2, "vantrel-validate: one module at most: two.so is one more.*\n"},
      {{"--repro", text_file + "/repro", beacon},
       1,
       "vantrel-validate: --repro: cannot write .*notes.txt/repro: Not a directory\n"},
      {{(dir / "missing.so").string()},
       1,
       "vantrel-validate: .*missing.so: .*No such file or directory\n"},
      {{text_file}, 1, "vantrel-validate: .*notes.txt: .*\n"},
      // A name without a folder is a file of the current folder, never one
      // the system's library path finds.
      {{"libm.so.6"},
       1,
       "vantrel-validate: ./libm.so.6: cannot open shared object file: No such file or "
       "directory\n"},
      {{Beacon("beacon_missing_import")},
       1,
       "vantrel-validate: .*beacon_missing_import.so: .*oapiBeaconBeyondTheHost\n"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.arguments.empty() ? "(none)" : example.arguments.front());
    const Result result = Validate(example.arguments);
    EXPECT_EQ(result.status, example.status);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::regex_match(result.err, std::regex(example.err))) << result.err;
  }
  // Nothing was made for --repro.
  EXPECT_FALSE(fs::exists(text_file + "/repro"));
}

// The module after "--" is a file, whatever its name starts with.
TEST_F(ValidateRun, AModuleNamedLikeAnOptionIsAFile) {
  fs::copy_file(Beacon("beacon"), dir / "-b.so");
  const Result result =
      RunCommand({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" --seed 1 --only exports -- -b.so",
                  "sh", dir.string(), VANTREL_VALIDATE_PATH},
                 dir);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(result.out.rfind("PASS exports (", 0), 0U) << result.out;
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

// A check that hangs is stopped at its time and fails alone, naming the
// callback it hung in, also when the module closed its standard output.
TEST_F(ValidateRun, ACheckThatHangsFailsAtItsTimeAlone) {
  for (const char* variant : {"beacon_hang", "beacon_closed_output_hang"}) {
    SCOPED_TRACE(variant);
    const Result result = Validate(
        {"--seed", "3", "--timeout", "3", "--only", "keys", "--only", "hud", Beacon(variant)});
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3U) << result.out;
    EXPECT_EQ(
        lines[0],
        "FAIL keys: did not end within 3 s, in clbkKeyEvent (key 48 (B) down, no modifier held) "
        "(seed 3)");
    EXPECT_EQ(lines[1].rfind("PASS hud (", 0), 0U) << lines[1];
    EXPECT_EQ(lines[2], "1 passed, 1 failed, 0 skipped");
  }
}

// The validator ended by any signal takes its running check with it.
TEST_F(ValidateRun, ACheckEndsWithItsValidator) {
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal);
    const pid_t validator = Start({VANTREL_VALIDATE_PATH, "--only", "keys", Beacon("beacon_hang")},
                                  dir / "out", dir / "err");
    ASSERT_GT(validator, 0);
    // The check's process, once it is there.
    pid_t check = -1;
    const std::string children =
        "/proc/" + std::to_string(validator) + "/task/" + std::to_string(validator) + "/children";
    for (int look = 0; look < 500 && check < 0; ++look) {
      std::istringstream(ReadFile(children)) >> check;
      if (check < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(check, 0) << "no check started";
    kill(validator, signal);
    EXPECT_EQ(SignalThatEnded(validator), signal);
    EXPECT_TRUE(GoneInTime(check)) << "the check's process " << check << " outlived its validator";
  }
}

// A failure keeps the last lines its process wrote: on standard output
// under its line, in the JUnit file as its standard error.
TEST_F(ValidateRun, AFailureKeepsWhatItsProcessWrote) {
  const fs::path xml = dir / "results.xml";
  const Result result = Validate(
      {"--seed", "3", "--only", "hud", "--junit", xml.string(), Beacon("beacon_hud_abort")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find(" (seed 3)\n    beacon: a HUD 1 pixels wide is too narrow\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(ReadFile(xml).find("<system-err>beacon: a HUD 1 pixels wide is too narrow\n"),
            std::string::npos)
      << ReadFile(xml);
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
  EXPECT_NE(text.find("<property name=\"seed\" value=\"3\"/>"), std::string::npos) << text;
}

// Whatever bytes a module's text holds, the file is well-formed UTF-8; and
// a module that does not load is a failing test case.
TEST_F(ValidateRun, JUnitIsWellFormedWhateverTheModule) {
  const fs::path xml = dir / "results.xml";
  const Result quoted = Validate({"--seed", "3", "--only", "state-round-trip", "--junit",
                                  xml.string(), Beacon("beacon_line_end_saved")});
  EXPECT_EQ(quoted.status, 1);
  const std::string text = ReadFile(xml);
  EXPECT_NE(text.find("\\xE9t\\xE9\\nlit"), std::string::npos) << text;
  for (const char byte : text) {
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << static_cast<int>(byte);
  }
  const Result unloadable =
      Validate({"--seed", "3", "--junit", xml.string(), Beacon("beacon_missing_import")});
  EXPECT_EQ(unloadable.status, 1);
  EXPECT_TRUE(std::regex_search(
      ReadFile(xml), std::regex("tests=\"1\" failures=\"1\"[^]*<testcase [^>]*name=\"load\"[^>]*>\n"
                                "    <failure message=\"[^\"]*oapiBeaconBeyondTheHost\"")))
      << ReadFile(xml);
}

// --json writes a record a check, with its status, message, time and seed;
// "-" puts the document alone on standard output. Whatever bytes a
// module's text holds, it is JSON.
TEST_F(ValidateRun, JsonHoldsARecordACheck) {
  const Result alone = Validate({"--seed", "3", "--json", "-", "--only", "keys", "--only", "hud",
                                 Beacon("beacon_hud_abort")});
  EXPECT_EQ(alone.status, 1);
  EXPECT_TRUE(std::regex_match(
      alone.out,
      std::regex("\\{\"module\": \"[^\"]*beacon_hud_abort.so\", \"seed\": 3, \"checks\": \\[\n"
                 "  \\{\"name\": \"keys\", \"status\": \"pass\", \"message\": \"\", "
                 "\"seconds\": [0-9.]+, \"seed\": 3\\},\n"
                 "  \\{\"name\": \"hud\", \"status\": \"fail\", \"message\": \"crashed [^\n]*\", "
                 "\"seconds\": [0-9.]+, \"seed\": 3\\}\n"
                 "\\], \"passed\": 1, \"failed\": 1, \"skipped\": 0\\}\n")))
      << alone.out;
  const fs::path json = dir / "results.json";
  const Result quoted = Validate({"--seed", "3", "--json", json.string(), "--only",
                                  "state-round-trip", Beacon("beacon_line_end_saved")});
  EXPECT_EQ(quoted.status, 1);
  EXPECT_NE(quoted.out.find("FAIL state-round-trip: "), std::string::npos) << quoted.out;
  const Result read = RunCommand(
      {"python3", "-c",
       "import json, sys; d = json.load(open(sys.argv[1])); print(d['checks'][0]['message'])",
       json.string()},
      dir);
  EXPECT_EQ(read.status, 0) << read.err;
  // The message as the line gives it.
  EXPECT_NE(read.out.find(" \\xE9t\\xE9\\nlit\" became "), std::string::npos) << read.out;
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
  // A seed is a decimal number, whatever it starts with.
  const Result decimal =
      Validate({"--seed", "012345", "--only", "state-round-trip", Beacon("beacon_round_trip")});
  EXPECT_EQ(decimal.out, first);
}

// A crash on a hostile line, and a state that does not load back, each
// leave a folder that vantrel-sim flies to show the same fault, whatever
// the module's file and the folder are called; a run that passes leaves
// nothing.
TEST_F(ValidateRun, ReproFoldersShowTheFaultInVantrelSim) {
  const fs::path repro = dir / "re pro's";
  const Result passed = Validate(
      {"--seed", "3", "--repro", repro.string(), "--only", "state-fuzz", Beacon("beacon")});
  EXPECT_EQ(passed.status, 0) << passed.out;
  EXPECT_FALSE(fs::exists(repro)) << "a passing run made " << repro;

  const Result crashed = Validate({"--seed", "3", "--repro", repro.string(), "--only", "state-fuzz",
                                   Beacon("beacon_hostile_line")});
  EXPECT_EQ(crashed.status, 1);
  const std::vector<std::string> fly_crash = CommandToSee(crashed.out);
  ASSERT_FALSE(fly_crash.empty()) << crashed.out;
  // Killed by the signal (the shell says 128 + 11); in a sanitizer build,
  // reported by the sanitizer.
  const Result flown = RunCommand(fly_crash, dir);
  EXPECT_TRUE(flown.status == 128 + SIGSEGV || flown.err.find("SEGV") != std::string::npos)
      << flown.status << flown.err;

  // A module file of any name, in a folder with a space.
  fs::create_directories(dir / "my mods");
  const fs::path lamp = dir / "my mods" / "lamp.v2";
  fs::copy_file(Beacon("beacon_round_trip"), lamp);
  const Result differs = Validate(
      {"--seed", "3", "--repro", repro.string(), "--only", "state-round-trip", lamp.string()});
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

// A module that hangs only on loading its own saved line gets a repro that
// loads that line, and hangs as printed; vantrel-sim flying it still ends
// by the signal that asks it to.
TEST_F(ValidateRun, AHangOnReloadingShowsInItsRepro) {
  const fs::path repro = dir / "repro";
  const Result hung = Validate({"--seed", "3", "--timeout", "3", "--repro", repro.string(),
                                "--only", "state-round-trip", Beacon("beacon_reload_hang")});
  EXPECT_EQ(hung.status, 1);
  EXPECT_TRUE(std::regex_search(
      hung.out, std::regex("^FAIL state-round-trip: did not end within 3 s, in clbkLoadState "
                           "\\(a block of [0-9]+ lines\\), round [0-9]+ of [0-9]+; to see it: ")))
      << hung.out;
  const std::vector<std::string> fly = CommandToSee(hung.out);
  ASSERT_FALSE(fly.empty()) << hung.out;
  EXPECT_NE(ReadFile(repro / "state-round-trip/state-round-trip.scn").find("\nBLINKS 0\n"),
            std::string::npos);
  const pid_t flying = Start({"/bin/sh", "-c", "exec " + fly[2]}, dir / "out", dir / "err");
  ASSERT_GT(flying, 0);
  // Hung in the module's load: nothing it does looks at the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(StillRunning(flying));
  kill(flying, SIGTERM);
  EXPECT_EQ(SignalThatEnded(flying), SIGTERM);
}

}  // namespace
