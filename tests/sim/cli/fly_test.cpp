// vantrel-sim's runs as a user sees them: the demo against its reviewed table
// and pictures, a saved scenario that loads back, the table's columns, the
// events in order, a scenario from standard input, and one error line with its
// exit status for each kind of bad input.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/cli/vantrel_sim.h"
#include "support/scenarios.h"

namespace {

TEST_F(VantrelSim, DemoPrintsTheReviewedTable) {
  const Result result = Run({kDemoScenario, "--timeline", kDemoTimeline});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, ReadFile(fs::path(VANTREL_SOURCE_DIR) / "tests/expected/demo.txt"));
}

TEST_F(VantrelSim, SavedScenarioLoadsBackAndSavesTheSame) {
  const fs::path first = dir / "first.scn";
  const fs::path second = dir / "second.scn";
  ASSERT_EQ(Run({kDemoScenario, "--timeline", kDemoTimeline, "--save", first}).status, 0);
  const Result reloaded = Run({first, "--save", second});
  ASSERT_EQ(reloaded.status, 0) << reloaded.err;
  EXPECT_EQ(ReadFile(first), ReadFile(second));
  // The run continues where the first stopped: PL8 selected, three payloads on.
  EXPECT_NE(reloaded.out.find("PL8   none"), std::string::npos) << reloaded.out;
  EXPECT_NE(ReadFile(first).find("  NPLS 7\n"), std::string::npos) << ReadFile(first);
  EXPECT_NE(reloaded.out.find("PL1 Aurora, PL5 Draco, PL12 Eridanus"), std::string::npos);
}

TEST_F(VantrelSim, HudPictureRendersAtTheHudsSize) {
  const fs::path svg = dir / "hud.svg";
  const fs::path png = dir / "hud.png";
  ASSERT_EQ(Run({kDemoScenario, "--hud", svg, "--hud-size", "1280x720"}).status, 0);
  const std::string text = ReadFile(svg);
  EXPECT_NE(text.find(">Next Payload = Borealis</text>"), std::string::npos) << text;
  EXPECT_NE(text.find("x=\"210\""), std::string::npos) << text;
  EXPECT_NE(text.find("fill=\"#66ff66\""), std::string::npos) << text;
  ASSERT_TRUE(Succeeds({"rsvg-convert", "-o", png, svg}));
  // A PNG's header chunk holds its width and height, big-endian, at 16 and 20.
  const std::string image = ReadFile(png);
  ASSERT_GT(image.size(), 24U);
  const auto big_endian = [&](size_t at) {
    return (static_cast<unsigned char>(image[at]) << 24) |
           (static_cast<unsigned char>(image[at + 1]) << 16) |
           (static_cast<unsigned char>(image[at + 2]) << 8) |
           static_cast<unsigned char>(image[at + 3]);
  };
  EXPECT_EQ(big_endian(16), 1280);
  EXPECT_EQ(big_endian(20), 720);
}

TEST_F(VantrelSim, TableStaysAlignedWithLongNamesAndTwelvePayloads) {
  const fs::path scenario = dir / "full.scn";
  std::string text = "BEGIN_SHIPS\nHeavy-Lift-Adapter-Ring:vantrel\nEND\n";
  for (int port = 1; port <= 12; ++port) {
    text += "Payload-Number-" + std::to_string(port) + ":payload\n  MASS 10\n  ATTACHED " +
            "Heavy-Lift-Adapter-Ring:PL" + std::to_string(port) + "\nEND\n";
  }
  WriteFile(scenario, text + "END_SHIPS\n");
  const Result result = Run({scenario, "--do", "step 1 1", "--do", "key J"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::string heading;
  std::getline(lines, heading);
  const size_t attached_column = heading.find("attached");
  int rows = 0;
  for (std::string line; std::getline(lines, line); ++rows) {
    EXPECT_EQ(line.find("Heavy-Lift-Adapter-Ring  "), heading.find("vessel")) << line;
    EXPECT_EQ(line.find(" payloads on "), attached_column + 2) << line;
    EXPECT_LT(line.size(), 160U) << line;
  }
  EXPECT_EQ(rows, 4);
  EXPECT_NE(result.out.find("  12 payloads on PL1-PL12\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  11 payloads on PL2-PL12\n"), std::string::npos) << result.out;
}

// The README's pictures are what its command makes of the demo today.
TEST_F(VantrelSim, DocsPicturesAreTheDemosOwn) {
  const Result result = Run({kDemoScenario, "--timeline", kDemoTimeline, "--ring", dir / "ring.svg",
                             "--mass-plot", dir / "mass-plot.svg", "--polar", dir / "polar.svg",
                             "--mesh", dir / "mesh.svg", "--hud-dir", dir});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> pictures = {"hud-1.svg", "hud-2.svg", "hud-3.svg", "mass-plot.svg",
                                             "mesh.svg",  "polar.svg", "ring.svg"};
  // A frame a hud event, and each picture one a renderer draws.
  EXPECT_EQ(Files(), pictures);
  for (const std::string& name : pictures) {
    EXPECT_EQ(ReadFile(dir / name), ReadFile(fs::path(VANTREL_SOURCE_DIR) / "docs" / name))
        << "docs/" << name << " is out of date: make it again with the README's command";
    EXPECT_TRUE(Renders(dir / name)) << name;
  }
}

// Memory running out while a large scenario loads ends the run as bad input
// does: one line that says so and what the program was doing, status 1, and
// no crash, however little memory there is. The limits swept start where
// the program can start at all and end where the run fits.
TEST_F(VantrelSim, RunningOutOfMemoryEndsTheRunWithItsLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps more address space than any limit leaves";
#else
  std::string text = "BEGIN_SHIPS\n";
  for (int ring = 0; ring < 2000; ++ring) {
    const std::string name = "R" + std::to_string(ring);
    text += name + ":vantrel\nEND\n";
    for (int port = 1; port <= 12; ++port) {
      const std::string number = std::to_string(port);
      text.append(name).append("P").append(number).append(":payload\n  MASS 1\n  ATTACHED ");
      text.append(name).append(":PL").append(number).append("\nEND\n");
    }
  }
  WriteFile(dir / "large.scn", text + "END_SHIPS\n");
  const auto limited = [](long megabytes) {
    return std::vector<std::string>{"prlimit", "--as=" + std::to_string(megabytes << 20), "--"};
  };
  long megabytes = 8;
  while (megabytes < 512 && Run({"--version"}, VANTREL_SIM_PATH, limited(megabytes)).status != 0) {
    ++megabytes;
  }
  // What the program was doing when memory ran out, as each line said.
  const std::regex line(
      "vantrel-sim: out of memory while (planning the run|loading the "
      "scenario|flying the timeline|writing the outputs)\n");
  std::set<std::string> doing;
  for (; megabytes < 512; ++megabytes) {
    const Result result = Run({dir / "large.scn"}, VANTREL_SIM_PATH, limited(megabytes));
    if (result.status == 0) break;
    ASSERT_EQ(result.status, 1) << megabytes << " MiB: " << result.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result.err, match, line)) << megabytes << " MiB: " << result.err;
    doing.insert(match[1]);
  }
  EXPECT_EQ(doing.count("loading the scenario"), 1U) << "no limit between starting and fitting";
  EXPECT_LT(megabytes, 512) << "the run never fitted";
#endif
}

// Each error gives one line "vantrel-sim: ..." naming the file and line where
// there is one, exit status 1 for bad input and 2 for a usage error, and
// leaves no output file behind.
TEST_F(VantrelSim, ErrorsAreOneLineWithTheirExitStatusAndLeaveNothingBehind) {
  const fs::path scenario = dir / "bad.scn";
  const fs::path timeline = dir / "bad.timeline";
  const fs::path root = dir / "root";
  fs::create_directories(root / "Config/Vessels");
  fs::create_directories(root / "Modules");
  WriteFile(root / "Config/Vessels/broken.cfg", "Module = broken\n");
  WriteFile(root / "Modules/broken.so", "not a shared object\n");
  const std::string ring = "BEGIN_SHIPS\nRing:vantrel\nEND\n";
  const struct {
    const char* name;
    std::string scenario;  // written to bad.scn when not empty
    std::string timeline;  // written to bad.timeline when not empty
    std::vector<std::string> arguments;
    int status;
    std::string message;
  } cases[] = {
      {"unknown option", "", "", {"--bogus"}, 2, "unknown option --bogus (see --help)"},
      {"malformed option value", "", "", {"--mach", "abc"}, 2, "--mach: \"abc\" is no Mach number"},
      {"option without value", "", "", {"--timeline"}, 2, "--timeline: a value is missing (FILE)"},
      {"option given twice",
       "",
       "",
       {"--table", "csv", "--table", "json"},
       2,
       "--table: given 2 times; it takes one value"},
      {"line break in an option value", "", "", {"--table", "x\ny"}, 2, "--table: unknown format"},
      {"endless Mach number", "", "", {"--mach", "inf"}, 2, "--mach: \"inf\" is no Mach number"},
      {"negative Mach number", "", "", {"--mach", "-0.1"}, 2, "--mach: \"-0.1\" is no Mach"},
      {"two scenarios", "", "", {kDemoScenario, kDemoScenario}, 2, "one scenario at most"},
      {"an empty word after the scenario",
       "",
       "",
       {kDemoScenario, ""},
       2,
       "one scenario at most: \"\" is one more (see --help)"},
      {"a word like an option after --",
       "",
       "",
       {kDemoScenario, "--", "-x"},
       2,
       "one scenario at most: -x is one more (see --help)"},
      {"missing root", "", "", {"--root", dir / "none"}, 2, "none: No such file or directory"},
      {"missing root for the version",
       "",
       "",
       {"--root", dir / "none", "--version"},
       2,
       "none: No such file or directory"},
      {"unknown held key",
       "",
       "",
       {"--do", "key J hyper"},
       2,
       "--do:1: unknown modifier \"hyper\""},
      {"bad HUD size option",
       "",
       "",
       {"--hud", dir / "hud.svg", "--hud-size", "wide"},
       2,
       "--hud-size: bad HUD size \"wide\""},
      {"HUD picture not SVG", "", "", {"--hud", dir / "hud.png"}, 2, "must be .svg"},
      {"mesh picture not SVG", "", "", {"--mesh", dir / "mesh.png"}, 2, "must be .svg"},
      {"HUD picture with .svg inside its name", "", "", {"--hud", dir / "h.svg.png"}, 2, ".svg"},
      {"hud event with words after its mode",
       "",
       "",
       {"--do", "hud 10x10 1 extra"},
       2,
       "--do:1: unexpected \"extra\""},
      {"missing file",
       "",
       "",
       {"missing.scn"},
       1,
       "missing.scn: cannot read the scenario file: No such file or directory"},
      {"unreadable file", "", "", {dir}, 1, ": cannot read the scenario file: Is a directory"},
      {"missing timeline",
       "",
       "",
       {"--timeline", "missing.timeline"},
       1,
       "missing.timeline: cannot read the timeline file: No such file or directory"},
      {"module cannot load",
       "BEGIN_SHIPS\nRing:broken\nEND\nEND_SHIPS\n",
       "",
       {scenario, "--root", root},
       1,
       "bad.scn:2: cannot load the module of class \"broken\""},
      {"malformed step",
       "",
       "step 2 0.5\nstep two 0.5\n",
       {"--timeline", timeline},
       1,
       "bad.timeline:2: malformed number \"two\""},
      {"unknown table format", "", "", {"--table", "xml"}, 2, "--table: unknown format \"xml\""},
      {"trace not CSV", "", "", {"--trace", dir / "trace.txt"}, 2, "--trace: "},
      {"ring picture not SVG", "", "", {"--ring", dir / "ring.png"}, 2, "--ring: "},
      {"polar of a scenario without a ring",
       "BEGIN_SHIPS\nP:payload\n  MASS 5\nEND\nEND_SHIPS\n",
       "",
       {scenario},
       1,
       "--polar: the scenario has no vessel with airfoils"},
      {"output into a missing folder",
       "",
       "",
       {"--hud", dir / "none/hud.svg"},
       1,
       "--hud: cannot write " + (dir / "none/hud.svg").string() + ": No such file or directory"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    if (!example.scenario.empty()) WriteFile(scenario, example.scenario);
    if (!example.timeline.empty()) WriteFile(timeline, example.timeline);
    std::vector<std::string> arguments = {"--save", dir / "out.scn", "--polar", dir / "out.csv"};
    arguments.insert(arguments.end(), example.arguments.begin(), example.arguments.end());
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, example.status);
    EXPECT_NE(result.err.find(example.message), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.rfind("vantrel-sim: ", 0), 0U) << result.err;
    EXPECT_EQ(result.out, "");
    for (const std::string& name : Files()) {
      EXPECT_TRUE(name == "bad.scn" || name == "bad.timeline" || name == "root") << name;
    }
    fs::remove(scenario);
    fs::remove(timeline);
  }
}

// The trace keeps one entry for a stretch of steps that change nothing, with
// --mass-plot too: twenty times the steps take no more memory.
TEST_F(VantrelSim, StepsThatChangeNothingTakeNoMoreMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds what is freed in quarantine, so its memory grows";
#else
  const auto peak_kilobytes = [this](int steps) {
    const pid_t process =
        Start({VANTREL_SIM_PATH, kDemoScenario, "--do", "step " + std::to_string(steps) + " 0.01",
               "--trace", dir / "trace.csv", "--mass-plot", dir / "mass.svg"},
              "/dev/null", dir / "err.txt");
    int status = 0;
    rusage usage{};
    const bool ended = wait4(process, &status, 0, &usage) == process && WIFEXITED(status) &&
                       WEXITSTATUS(status) == 0;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc's rusage
    return ended ? usage.ru_maxrss : -1L;
  };
  const long few = peak_kilobytes(10000);
  const long many = peak_kilobytes(200000);
  ASSERT_GT(few, 0) << ReadFile(dir / "err.txt");
  ASSERT_GT(many, 0) << ReadFile(dir / "err.txt");
  EXPECT_LT(many - few, 4096) << few << " KiB for 10,000 steps, " << many << " KiB for 200,000";
#endif
}

// With several rings, --hud-dir writes a frame of every ring for every hud
// event, each captioned with its ring and its event's size.
TEST_F(VantrelSim, HudFramesShowEveryRingAtEveryEvent) {
  WriteFile(dir / "three.scn", kThreeRings);
  ASSERT_EQ(Run({dir / "three.scn", "--do", "hud 100x80", "--do", "hud 200x150", "--hud-dir",
                 dir / "frames"})
                .status,
            0);
  std::vector<std::string> captions;
  for (const auto& entry : fs::directory_iterator(dir / "frames")) {
    // The caption is the frame's last text: "RING · t = ... · HUD W × H · mode M".
    const std::string frame = ReadFile(entry.path());
    const size_t start = frame.find('>', frame.rfind("<text")) + 1;
    const std::string caption = frame.substr(start, frame.rfind("</text>") - start);
    ASSERT_NE(caption.find("HUD"), std::string::npos) << entry.path() << ": " << caption;
    captions.push_back(caption.substr(0, 1) + caption.substr(caption.find("HUD")));
  }
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions,
            (std::vector<std::string>{"AHUD 100 × 80 · mode 1", "AHUD 200 × 150 · mode 1",
                                      "BHUD 100 × 80 · mode 1", "BHUD 200 × 150 · mode 1",
                                      "CHUD 100 × 80 · mode 1", "CHUD 200 × 150 · mode 1"}));
}

// A scenario line longer than many reads (the first takes 16 KiB) reaches
// its vessel whole, and a save of more than the writer's block (64 KiB) is
// written once, byte for byte as it reads back.
TEST_F(VantrelSim, LongLinesAndLargeSavesCrossTheirBlocksWhole) {
  const std::string note = "NOTE " + std::string(300000, 'x') + "y";
  WriteFile(dir / "in.scn", RingAndPayloads("  " + note + "\n", 5000));
  ASSERT_EQ(Run({dir / "in.scn", "--save", dir / "out.scn"}).status, 0);
  const std::string saved = ReadFile(dir / "out.scn");
  const size_t at = saved.find("  " + note + "\n");
  ASSERT_NE(at, std::string::npos) << "the ring's line did not come back whole";
  EXPECT_EQ(saved.find(note, at + 2 + note.size()), std::string::npos) << "came back twice";
  EXPECT_EQ(saved.find("BEGIN_SHIPS", 1), std::string::npos) << "a block was written twice";
  EXPECT_NE(saved.find("\nP4999:payload\n  MASS 1\n  STATUS Orbiting Earth\nEND\nEND_SHIPS\n"),
            std::string::npos);
  ASSERT_EQ(Run({dir / "out.scn", "--save", dir / "again.scn"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "again.scn"), saved);
}

// Details the README and --help promise.
TEST_F(VantrelSim, EdgeValuesThatAreValid) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
  } cases[] = {
      {"Mach 0 is finite and not negative", {"--mach", "0", "--polar", dir / "polar.csv"}},
      {"a HUD of one pixel", {"--hud-size", "1x1", "--hud", dir / "hud.svg"}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    const Result result = Run(example.arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(VantrelSim, DoEventsRunAfterTheTimelinesInTheOrderGiven) {
  WriteFile(dir / "t.timeline", "key N\n");
  const Result result =
      Run({kDemoScenario, "--timeline", dir / "t.timeline", "--do", "hud 20x10", "--do", "key J"});
  ASSERT_EQ(result.status, 0) << result.err;
  size_t last = 0;
  for (const char* event : {" load ", " key N (press) ", " key N (release) ", " hud 20x10 ",
                            " key J (press) ", " key J (release) "}) {
    const size_t at = result.out.find(event);
    EXPECT_TRUE(at != std::string::npos && at > last) << event << " not after the one before\n"
                                                      << result.out;
    last = at;
  }
}

// "-" is standard input, as for every filter; its errors name it, those its
// reader finds and those found while its vessels load alike.
TEST_F(VantrelSim, ScenarioFromStandardInput) {
  const std::vector<std::string> from_demo = {"sh", "-c", "exec \"$0\" \"$@\" < examples/demo.scn"};
  const Result result = Run({"-", "--timeline", kDemoTimeline}, VANTREL_SIM_PATH, from_demo);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, ReadFile(fs::path(VANTREL_SOURCE_DIR) / "tests/expected/demo.txt"));
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "standard input: no END_SHIPS"},
      {"BEGIN_SHIPS\nA:payload\n  MASS 5\nEND\nA:payload\n  MASS 5\nEND\nEND_SHIPS\n",
       "standard input:5: a vessel named \"A\" already exists"},
      {"BEGIN_SHIPS\nA:payload\n  MASS x\nEND\nEND_SHIPS\n",
       "standard input:3: malformed number \"x\" for MASS"},
      {"BEGIN_SHIPS\nA:payload\n  MASS 5\n  ATTACHED Nobody:PL1\nEND\nEND_SHIPS\n",
       "standard input:4: unknown vessel \"Nobody\""},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.error);
    WriteFile(dir / "in.scn", example.text);
    const Result bad = Run({"-"}, VANTREL_SIM_PATH,
                           {"sh", "-c", "exec \"$0\" \"$@\" < " + (dir / "in.scn").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "vantrel-sim: " + example.error + "\n");
  }
}

// Names of several bytes a character take one column a character, counted
// here by characters, not by the program's own width function; the event
// column holds the longest key event whole.
TEST_F(VantrelSim, ColumnsLineUpBesideNamesOfSeveralBytesACharacter) {
  WriteFile(dir / "names.scn",
            "BEGIN_SHIPS\nS\u00f8ren-\u00d8lg\u00e5rd:vantrel\nEND\nRing:vantrel\nEND\n"
            "\u00c6r\u00f8:payload\n  MASS 5\n  ATTACHED Ring:PL1\nEND\nEND_SHIPS\n");
  const Result result = Run({dir / "names.scn", "--do", "key J rshift ctrl", "--do", "step 1 1"});
  ASSERT_EQ(result.status, 0) << result.err;
  // A line as its characters, each the bytes of one.
  const auto characters = [](const std::string& line) {
    std::vector<std::string> each;
    for (const char byte : line) {
      if ((byte & 0xC0) == 0x80 && !each.empty()) {
        each.back() += byte;
      } else {
        each.emplace_back(1, byte);
      }
    }
    return each;
  };
  std::istringstream lines(result.out);
  std::string heading;
  std::getline(lines, heading);
  int rows = 0;
  for (std::string line; std::getline(lines, line); ++rows) {
    const std::vector<std::string> row = characters(line);
    for (const char* name : {"event", "answer", "port", "payload", "attached"}) {
      const size_t column = heading.find(std::string("  ") + name) + 2;  // the heading is ASCII
      ASSERT_LT(column, row.size()) << line;
      EXPECT_TRUE(row[column - 1] == " " && row[column] != " ") << name << " in\n"
                                                                << heading << "\n"
                                                                << line;
    }
  }
  EXPECT_EQ(rows, 6);
  EXPECT_NE(result.out.find("key J rshift ctrl (release)  "), std::string::npos) << result.out;
}

}  // namespace
