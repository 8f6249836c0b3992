// vantrel-sim run for real, for its command-line contract: the demo against
// its reviewed table and pictures, a saved scenario that loads back, exit
// status and one error line for each kind of bad input, outputs all or none,
// the add-on root, the progress line, help and version. The program is
// started with its arguments as they are, no shell between; what its
// readers, writers and views make of their input is tested in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Starts a command, its words passed as they are with no shell between, in
// the source tree, reading nothing, its standard error to the file and its
// standard output where out_action puts it; environment adds "NAME=value"
// settings. Gives its process id, or -1.
template <typename OutAction>
pid_t Spawn(const std::vector<std::string>& command, OutAction out_action, const fs::path& err,
            const std::vector<std::string>& environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  out_action(actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, VANTREL_SOURCE_DIR);
  // The words and settings as the call takes them: copies it may change.
  std::vector<std::string> words = command;
  std::vector<std::string> settings = environment;
  std::vector<char*> arguments;
  arguments.reserve(words.size() + 1);
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::vector<char*> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
  for (std::string& setting : settings) variables.push_back(setting.data());
  variables.push_back(nullptr);
  pid_t process = -1;
  const int error =
      posix_spawnp(&process, arguments[0], &actions, nullptr, arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? process : -1;
}

// Starts a command as Spawn does, its standard output to the file.
pid_t Start(const std::vector<std::string>& command, const fs::path& out, const fs::path& err,
            const std::vector<std::string>& environment = {}) {
  return Spawn(
      command,
      [&out](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
      },
      err, environment);
}

// Starts a command as Spawn does, its standard output into a pipe: ends[1]
// is its writing end, ends[0] the reading end, closed in the command.
pid_t StartIntoPipe(const std::vector<std::string>& command, const int (&ends)[2],
                    const fs::path& err) {
  return Spawn(command,
               [&ends](posix_spawn_file_actions_t& actions) {
                 posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
                 posix_spawn_file_actions_addclose(&actions, ends[0]);
                 posix_spawn_file_actions_addclose(&actions, ends[1]);
               },
               err, {});
}

// How long a signalled program may take to end before it is taken to be
// stuck.
const auto kTimeToEnd = std::chrono::seconds(20);

// Waits for a started command for at most kTimeToEnd, then kills it and
// waits for that; gives its wait status, and whether it ended in time. False
// with status -1 when it could not be waited for.
bool EndedInTime(pid_t process, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeToEnd;
  pid_t ended = 0;
  while ((ended = waitpid(process, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    usleep(10000);
  }
  const bool in_time = ended == process;
  if (ended == 0) {
    kill(process, SIGKILL);
    ended = waitpid(process, &status, 0);
  }
  if (ended != process) status = -1;
  return in_time;
}

// The signal that ended a started command; 0 when it exited or did not start,
// and SIGKILL when it was still running after kTimeToEnd and was killed.
int SignalThatEnded(pid_t process) {
  int status = -1;
  if (process >= 0) EndedInTime(process, status);
  return status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The exit status of a started command, within kTimeToEnd; -1 when it did
// not start or exit, or was still running then and was killed.
int StatusInTime(pid_t process) {
  int status = -1;
  const bool in_time = process >= 0 && EndedInTime(process, status);
  return in_time && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the process is still running: not ended, or ended and not yet
// waited for.
bool StillRunning(pid_t process) {
  int status = 0;
  return waitpid(process, &status, WNOHANG) == 0;
}

// Waits until the process is blocked in one of the system calls of those
// numbers (as /proc shows it), for at most ten seconds; gives whether it was.
bool WaitUntilBlockedIn(pid_t process, std::initializer_list<long> system_calls) {
  const std::string file = "/proc/" + std::to_string(process) + "/syscall";
  for (int wait = 0; wait < 1000; ++wait) {
    std::ifstream status(file);
    long number = -1;
    if (status >> number &&
        std::find(system_calls.begin(), system_calls.end(), number) != system_calls.end()) {
      return true;
    }
    usleep(10000);
  }
  return false;
}

// The system calls a commit waits in: for a FIFO's reader to come (the open
// tried again between pauses), or for a reader to read.
const std::initializer_list<long> kCommitWaits = {SYS_nanosleep, SYS_clock_nanosleep, SYS_poll,
                                                  SYS_ppoll};

// Waits until the folder holds a file whose name starts with the prefix, for
// at most twenty seconds; gives whether it did.
bool WaitForFile(const fs::path& folder, const std::string& prefix) {
  const auto there = [&] {
    return std::any_of(fs::directory_iterator(folder), fs::directory_iterator(),
                       [&](const fs::directory_entry& entry) {
                         return entry.path().filename().string().rfind(prefix, 0) == 0;
                       });
  };
  for (int wait = 0; wait < 2000 && !there(); ++wait) usleep(10000);
  return there();
}

// Runs the program on a new pseudo-terminal, as its standard output and
// error both, in the source tree; gives all it wrote there.
std::string RunOnTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {VANTREL_SIM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t process = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (process == 0) {
    if (chdir(VANTREL_SOURCE_DIR) == 0) execv(argv[0], argv.data());
    _exit(127);
  }
  std::string text;
  if (process < 0) return text;
  char buffer[4096];
  for (ssize_t count = 0; (count = read(terminal, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(count));
  }
  close(terminal);
  waitpid(process, nullptr, 0);
  return text;
}

// The exit status of a started command; -1 when it did not start or exit.
int Wait(pid_t process) {
  int status = 0;
  if (process < 0 || waitpid(process, &status, 0) != process) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a tool succeeds; its standard output goes to out.
bool Succeeds(const std::vector<std::string>& command, const fs::path& out = "/dev/null") {
  return Wait(Start(command, out, "/dev/null")) == 0;
}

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
    const fs::path out = dir / "stdout.txt";
    const fs::path err = dir / "stderr.txt";
    Result result;
    result.status = Wait(Start(command, out, err, environment));
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return result;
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

const char kDemoScenario[] = "examples/demo.scn";
const char kDemoTimeline[] = "examples/demo.timeline";
// Three rings and nothing else.
const char kThreeRings[] =
    "BEGIN_SHIPS\nA:vantrel\nEND\nB:vantrel\nEND\nC:vantrel\nEND\nEND_SHIPS\n";

// A scenario of a ring, whose block holds the lines given, and that many
// payloads of 1 kg attached to nothing.
std::string RingAndPayloads(const std::string& ring_lines, int payloads) {
  std::string scenario = "BEGIN_SHIPS\nRing:vantrel\n" + ring_lines + "END\n";
  for (int payload = 0; payload < payloads; ++payload) {
    scenario.append("P").append(std::to_string(payload)).append(":payload\n  MASS 1\nEND\n");
  }
  return scenario + "END_SHIPS\n";
}

}  // namespace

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

// Outputs never destroy: a link is followed, a FIFO or device is written in
// place, a regular file is replaced whole, and a failure of any output leaves
// no file of the run, nor a changed one.
TEST_F(VantrelSim, OutputsNeverDestroyWhatTheyReplace) {
  const fs::path real = dir / "real";
  fs::create_directories(real);
  const std::string saved = Run({kDemoScenario, "--save", "/dev/stdout"}).out;
  const auto scenario_text = saved.substr(saved.find("BEGIN_SHIPS"));

  // A link keeps pointing at the file it names, which is replaced.
  WriteFile(real / "kept.scn", "old\n");
  fs::create_symlink("real/kept.scn", dir / "link.scn");
  fs::create_symlink("real/new.scn", dir / "dangling.scn");
  ASSERT_EQ(Run({kDemoScenario, "--save", dir / "link.scn"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.scn"));
  EXPECT_EQ(ReadFile(real / "kept.scn"), scenario_text);
  ASSERT_EQ(Run({kDemoScenario, "--save", dir / "dangling.scn"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.scn"));
  EXPECT_EQ(ReadFile(real / "new.scn"), scenario_text);

  // A FIFO is written in place, with a reader on the other end.
  const fs::path fifo = dir / "fifo.scn";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t reader = Start({"timeout", "10", "cat", fifo}, dir / "from-fifo.txt", "/dev/null");
  ASSERT_GT(reader, 0);
  const Result to_fifo = Run({kDemoScenario, "--save", fifo});
  EXPECT_EQ(Wait(reader), 0);
  EXPECT_EQ(to_fifo.status, 0) << to_fifo.err;
  EXPECT_EQ(ReadFile(dir / "from-fifo.txt"), scenario_text);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

  // A device that fails (written in place through a link) after the other
  // outputs are ready: the file that was there stays as it was, and the
  // frames' folder made for the run is gone again.
  WriteFile(real / "kept.scn", "old\n");
  fs::create_symlink("/dev/full", dir / "full.svg");
  const Result full =
      Run({kDemoScenario, "--save", dir / "link.scn", "--polar", dir / "new.csv", "--hud",
           dir / "full.svg", "--do", "hud 10x10", "--hud-dir", dir / "frames"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "vantrel-sim: --hud: cannot write " + (dir / "full.svg").string() +
                          ": No space left on device\n");
  EXPECT_EQ(ReadFile(real / "kept.scn"), "old\n");
  EXPECT_FALSE(fs::exists(dir / "new.csv"));
  EXPECT_FALSE(fs::exists(dir / "frames"));
  EXPECT_EQ(fs::status(fs::path("/dev/full")).type(), fs::file_type::character);

  // The device fails after a FIFO took its text: the line names the FIFO as
  // already written, as a failed rename would.
  const fs::path hud_fifo = dir / "hud-fifo.svg";
  ASSERT_EQ(mkfifo(hud_fifo.c_str(), 0600), 0);
  const pid_t hud_reader =
      Start({"timeout", "10", "cat", hud_fifo}, dir / "from-hud-fifo.txt", "/dev/null");
  ASSERT_GT(hud_reader, 0);
  const Result late = Run({kDemoScenario, "--hud", hud_fifo, "--ring", dir / "full.svg"});
  EXPECT_EQ(Wait(hud_reader), 0);
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.err, "vantrel-sim: --ring: cannot write " + (dir / "full.svg").string() +
                          ": No space left on device (already written: " + hud_fifo.string() +
                          ")\n");
  EXPECT_NE(ReadFile(dir / "from-hud-fifo.txt").find("<svg"), std::string::npos);

  // Outputs that cannot be written are refused before the run.
  const fs::path read_only = dir / "read-only";
  fs::create_directories(read_only);
  fs::permissions(read_only, static_cast<fs::perms>(0555));
  // Root writes anywhere: for root the folder is made read-only by a
  // read-only mount over it, in a mount namespace of the run's own.
  const bool root = geteuid() == 0;
  const std::string mount_read_only =
      "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" && exec \"$@\"";
  const std::vector<std::string> mounted_read_only =
      root ? std::vector<std::string>{"unshare", "-m", "sh", "-c", mount_read_only, read_only}
           : std::vector<std::string>{};
  const Result in_read_only =
      Run({kDemoScenario, "--save", read_only / "out.scn"}, VANTREL_SIM_PATH, mounted_read_only);
  EXPECT_EQ(in_read_only.status, 1);
  EXPECT_EQ(in_read_only.err, "vantrel-sim: --save: cannot write " +
                                  (read_only / "out.scn").string() + ": " +
                                  (root ? "Read-only file system" : "Permission denied") + "\n");
  EXPECT_EQ(in_read_only.out, "");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
  } refused[] = {
      {"a folder", {"--save", real}, "--save: cannot write " + real.string() + ": Is a directory"},
      {"one file twice",
       {"--save", dir / "twice.csv", "--polar", dir / "real/../twice.csv"},
       "--polar: cannot write " + (dir / "real/../twice.csv").string() +
           ": another output of this run goes to the same file"},
      {"frames into a folder that cannot be made",
       {"--do", "hud 10x10", "--hud-dir", dir / "none/frames"},
       "--hud-dir: cannot write " + (dir / "none/frames").string()},
      {"one file through a link",
       {"--save", real / "kept.scn", "--polar", dir / "link.csv"},
       "another output of this run goes to the same file"},
  };
  fs::create_symlink("real/kept.scn", dir / "link.csv");
  for (const auto& example : refused) {
    SCOPED_TRACE(example.name);
    const Result result = Run(example.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(example.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(real / "kept.scn"), "old\n");
  EXPECT_FALSE(fs::exists(dir / "twice.csv"));
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
  }
}

// Scenarios reach only the modules under the add-on root: a class or module
// name that climbs out of it, or is absolute, is refused before any module
// is opened. A module that marks its loading shows that none was.
TEST_F(VantrelSim, ClassNamesReachOnlyModulesUnderTheRoot) {
  const fs::path root = dir / "root";
  const fs::path outside = dir / "outside";
  const fs::path marker = dir / "loaded.txt";
  fs::create_directories(root / "Config/Vessels");
  fs::create_directories(root / "Modules");
  fs::create_directories(outside);
  fs::copy_file(VANTREL_LOAD_MARKER_PATH, outside / "evil.so");
  fs::copy_file(VANTREL_LOAD_MARKER_PATH, root / "Modules/marked.so");
  WriteFile(outside / "evil.cfg", "Module = ../../outside/evil\n");
  WriteFile(root / "Config/Vessels/climbs.cfg", "; climbs out\nModule = ../../outside/evil\n");
  WriteFile(root / "Config/Vessels/absolute.cfg", "Module = " + (outside / "evil").string() + "\n");
  WriteFile(root / "Config/Vessels/marked.cfg", "Module = marked\n");
  const std::vector<std::string> marked = {"VANTREL_LOAD_MARKER=" + marker.string()};
  const struct {
    const char* name;
    std::string class_name;
    std::string message;
  } refused[] = {
      {"class climbs out", "../../../outside/evil",
       "bad.scn:2: bad vessel class name \"../../../outside/evil\""},
      {"absolute class", (outside / "evil").string(), "bad.scn:2: bad vessel class name"},
      {"module climbs out", "climbs",
       "bad.scn:2: " + (root / "Config/Vessels/climbs.cfg").string() +
           ":2: bad module name \"../../outside/evil\""},
      {"absolute module", "absolute", "absolute.cfg:1: bad module name"},
      {"empty sub-folder", "Sub//marked", "bad vessel class name"},
      {"current folder", "./marked", "bad vessel class name"},
  };
  for (const auto& example : refused) {
    SCOPED_TRACE(example.name);
    WriteFile(dir / "bad.scn", "BEGIN_SHIPS\nRing:" + example.class_name + "\nEND\nEND_SHIPS\n");
    const Result result = Run({dir / "bad.scn", "--root", root}, VANTREL_SIM_PATH, {}, marked);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(example.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(marker));
  }
  // The marker works: a module under the root is loaded, and found wanting.
  WriteFile(dir / "bad.scn", "BEGIN_SHIPS\nRing:marked\nEND\nEND_SHIPS\n");
  const Result loaded = Run({dir / "bad.scn", "--root", root}, VANTREL_SIM_PATH, {}, marked);
  EXPECT_NE(loaded.err.find("marked.so: the module does not export ovcInit"), std::string::npos)
      << loaded.err;
  EXPECT_EQ(ReadFile(marker), "loaded\n");
}

// Installed, the tree is a simulator add-on that works wherever it is moved:
// its program finds the module beside itself, never in the build tree, which
// the run does not even see (empty folders mounted over the build's add-on
// folders, in a mount namespace of the run's own).
TEST_F(VantrelSim, InstalledAddOnFliesTheDemoWithTheBuildTreeHidden) {
  const fs::path installed = dir / "installed";
  ASSERT_TRUE(Succeeds({CMAKE_COMMAND, "--install", VANTREL_BUILD_DIR, "--prefix", installed}));
  for (const char* file : {"bin/vantrel-sim", "Modules/vantrel.so", "Config/Vessels/vantrel.cfg",
                           "examples/demo.scn", "examples/demo.timeline"}) {
    EXPECT_TRUE(fs::is_regular_file(installed / file)) << file;
  }
  EXPECT_NE(ReadFile(installed / "Config/Vessels/vantrel.cfg").find("Module = vantrel\n"),
            std::string::npos);
  const fs::path addon = dir / "moved";
  fs::rename(installed, addon);
  const std::string program = addon / "bin/vantrel-sim";
  const std::vector<std::string> demo = {addon / "examples/demo.scn", "--timeline",
                                         addon / "examples/demo.timeline"};
  const std::string build = VANTREL_BUILD_DIR;
  const std::vector<std::string> hide_build = {
      "unshare",
      "-rm",
      "sh",
      "-c",
      "mount -t tmpfs none \"$0/Modules\" && mount -t tmpfs none \"$0/Config\" && exec \"$@\"",
      build};
  if (Succeeds({"unshare", "-rm", "true"})) {
    const Result hidden = Run(demo, program, hide_build);
    EXPECT_EQ(hidden.status, 0) << hidden.err;
    EXPECT_EQ(hidden.out, ReadFile(fs::path(VANTREL_SOURCE_DIR) / "tests/expected/demo.txt"));
    // The hiding works: the build's own program finds nothing then.
    EXPECT_NE(Run(demo, VANTREL_SIM_PATH, hide_build).err.find("unknown vessel class"),
              std::string::npos);
  } else {
    ADD_FAILURE() << "cannot hide the build tree here: unshare -rm fails";
  }
  // Without its module the installed program fails, naming its own tree.
  fs::remove(addon / "Modules/vantrel.so");
  EXPECT_NE(Run(demo, program).err.find("cannot load the module of class \"vantrel\""),
            std::string::npos);
  EXPECT_NE(Run(demo, program).err.find((addon / "Modules/vantrel.so").string()),
            std::string::npos);
}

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

// --help fits 80 columns and says everything a user needs: each option with
// its placeholder, the events, key names and modifiers, the exit status and
// examples. --version names the program's version and each module's.
TEST_F(VantrelSim, HelpAndVersionSayWhatAUserNeeds) {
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

  const fs::path root = dir / "root";
  fs::create_directories(root / "Modules/Sub");
  fs::copy_file(fs::path(VANTREL_BUILD_DIR) / "Modules/vantrel.so", root / "Modules/Sub/ring.so");
  fs::copy_file(VANTREL_LOAD_MARKER_PATH, root / "Modules/marker.so");
  const Result version = Run({"--version", "--root", root});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "vantrel-sim 1.0\n" + (root / "Modules/Sub/ring.so").string() +
                             ": ModuleDate \"Jul 11 2018\", GetModuleVersion 160828\n" +
                             (root / "Modules/marker.so").string() +
                             ": the module does not export ovcInit (not a vessel module)\n");
}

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

// Standard output is an output: a table, help or version it cannot take is
// an error, and no file of the run is replaced.
TEST_F(VantrelSim, StandardOutputThatFailsIsAnError) {
  WriteFile(dir / "kept.scn", "old\n");
  const std::string save = dir / "kept.scn";
  const std::vector<std::string> cases[] = {
      {kDemoScenario, "--timeline", kDemoTimeline, "--save", save},
      {kDemoScenario, "--timeline", kDemoTimeline, "--save", save, "--table", "csv"},
      {kDemoScenario, "--timeline", kDemoTimeline, "--save", save, "--table", "json"},
      {"--help"},
      {"--version"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.back());
    std::vector<std::string> command = {VANTREL_SIM_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(Wait(Start(command, "/dev/full", dir / "err.txt")), 1);
    EXPECT_EQ(ReadFile(dir / "err.txt"),
              "vantrel-sim: cannot write standard output: No space left on device\n");
    EXPECT_EQ(ReadFile(dir / "kept.scn"), "old\n");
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

// Every output is synced before it is renamed over its target, as strace
// sees the program's calls; skipped where the machine lets no process trace.
TEST_F(VantrelSim, EveryOutputIsSyncedBeforeItIsRenamed) {
  const fs::path calls = dir / "calls.txt";
  const Result result =
      Run({kDemoScenario, "--save", dir / "out.scn", "--ring", dir / "ring.svg", "--polar",
           dir / "polar.csv"},
          VANTREL_SIM_PATH,
          {"strace", "-f", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o",
           calls.string()});
  if (result.status != 0 && result.err.find("strace") != std::string::npos) {
    GTEST_SKIP() << result.err;
  }
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string trace = ReadFile(calls);
  int renamed = 0;
  for (size_t at = trace.find("rename"); at != std::string::npos;
       at = trace.find("rename", at + 1)) {
    const size_t from = trace.find('"', at) + 1;
    const std::string temporary = trace.substr(from, trace.find('"', from) - from);
    const size_t synced = trace.find("<" + temporary + ">) = 0");
    EXPECT_LT(synced, at) << temporary << " was renamed unsynced:\n" << trace;
    ++renamed;
  }
  EXPECT_EQ(renamed, 3) << trace;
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

// Each frame's file is closed once written: more frames than the program may
// have files open are written all the same.
TEST_F(VantrelSim, MoreFramesThanOpenFilesAreWritten) {
  WriteFile(dir / "three.scn", kThreeRings);
  std::vector<std::string> arguments = {dir / "three.scn", "--hud-dir", dir / "frames"};
  for (int event = 0; event < 30; ++event) arguments.insert(arguments.end(), {"--do", "hud 64x48"});
  const Result result = Run(arguments, VANTREL_SIM_PATH, {"prlimit", "--nofile=32", "--"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(dir / "frames" / "hud-90.svg"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "hud-91.svg"));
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

// A reader that stops early ends the run as it ends a filter: by SIGPIPE,
// quietly, with the run's temporary files gone.
TEST_F(VantrelSim, AReaderThatStopsEndsTheRunByABrokenPipe) {
  const fs::path timeline = dir / "many.timeline";
  std::string events;
  for (int event = 0; event < 100000; ++event) events += "step 1 0.01\n";
  WriteFile(timeline, events);
  fs::create_directories(dir / "out");
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  const pid_t process =
      StartIntoPipe({VANTREL_SIM_PATH, "--timeline", timeline, "--trace", dir / "out/trace.csv"},
                    ends, dir / "err.txt");
  close(ends[1]);
  char start[100];
  EXPECT_EQ(read(ends[0], start, sizeof start), static_cast<ssize_t>(sizeof start));
  close(ends[0]);
  EXPECT_EQ(SignalThatEnded(process), SIGPIPE);
  EXPECT_EQ(ReadFile(dir / "err.txt"), "");
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// A reader that stops early while the commit writes to it cuts that text
// short as a signal would: every file is still renamed into place, and then
// the program ends by SIGPIPE.
TEST_F(VantrelSim, AReaderThatStopsDuringTheCommitLetsItFinish) {
  WriteFile(dir / "many.scn", RingAndPayloads("", 20000));
  WriteFile(dir / "ring.svg", "OLD\n");
  int ends[2] = {-1, -1};
  ASSERT_EQ(pipe(ends), 0);
  const pid_t process = StartIntoPipe({VANTREL_SIM_PATH, dir / "many.scn", "--table", "csv",
                                       "--save", "/dev/stdout", "--ring", dir / "ring.svg"},
                                      ends, dir / "err.txt");
  close(ends[1]);
  // The table, whole, and then the reader stops: the save's text written in
  // the commit finds no reader.
  std::string got;
  char buffer[256];
  while (got.find("Ring,load") == std::string::npos || got.back() != '\n') {
    const ssize_t count = read(ends[0], buffer, sizeof buffer);
    if (count <= 0) break;
    got.append(buffer, static_cast<size_t>(count));
  }
  close(ends[0]);
  EXPECT_EQ(SignalThatEnded(process), SIGPIPE);
  EXPECT_EQ(ReadFile(dir / "err.txt"), "");
  EXPECT_EQ(ReadFile(dir / "ring.svg").rfind("<svg", 0), 0U)
      << "the ring was not renamed into place";
}

// SIGINT, SIGTERM or SIGHUP during a run: every temporary output goes, no
// folder is made, nothing is replaced, and the program ends by the signal
// (a shell reports 128 + its number).
TEST_F(VantrelSim, ASignalEndsTheRunWithNothingLeft) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const fs::path out = dir / ("out-" + std::to_string(signal));
    fs::create_directories(out);
    WriteFile(out / "kept.scn", "old\n");
    const pid_t process =
        Start({VANTREL_SIM_PATH, "--do", "step 1000000000 0.01", "--do", "hud 10x10", "--trace",
               out / "trace.csv", "--save", out / "kept.scn", "--hud-dir", out / "frames"},
              dir / "stdout.txt", dir / "err.txt");
    ASSERT_GT(process, 0);
    // Under way once the trace's temporary file is there.
    EXPECT_TRUE(WaitForFile(out, "trace.csv.partial-"));
    kill(process, signal);
    EXPECT_EQ(SignalThatEnded(process), signal);
    EXPECT_EQ(ReadFile(dir / "err.txt"), "");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"kept.scn"});
    EXPECT_EQ(ReadFile(out / "kept.scn"), "old\n");
  }
}

// vantrel-mesh keeps the same contract: 2 and its usage for a usage error, 1
// and one line for a mesh it cannot write, as for an unsound one.
TEST_F(VantrelSim, MeshProgramsExitStatus) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{}, 2, "usage: vantrel-mesh FILE.msh\n"},
      {{"-h"}, 2, "usage: vantrel-mesh FILE.msh\n"},
      {{"a.msh", "b.msh"}, 2, "usage: vantrel-mesh FILE.msh\n"},
      {{dir / "none/ring.msh"},
       1,
       "vantrel-mesh: " + (dir / "none/ring.msh").string() +
           ": cannot write: No such file or directory\n"},
  };
  for (const auto& example : cases) {
    const Result result = Run(example.arguments, VANTREL_MESH_PATH);
    EXPECT_EQ(result.status, example.status);
    EXPECT_EQ(result.err, example.err);
  }
}

// A signal the program was started with ignored stays ignored, as nohup,
// `cmd &` in a script and `trap '' HUP` leave SIGHUP and SIGINT: the run goes
// on, and another ending signal still ends it.
TEST_F(VantrelSim, ASignalStartedIgnoredStaysIgnored) {
  for (const auto& [signal, name] : {std::pair{SIGHUP, "HUP"}, {SIGINT, "INT"}}) {
    SCOPED_TRACE(name);
    const fs::path out = dir / name;
    fs::create_directories(out);
    const pid_t process =
        Start({"sh", "-c", std::string("trap '' ") + name + "; exec \"$0\" \"$@\"",
               VANTREL_SIM_PATH, "--do", "step 1000000000 0.01", "--trace", out / "trace.csv"},
              dir / "stdout.txt", dir / "err.txt");
    ASSERT_GT(process, 0);
    EXPECT_TRUE(WaitForFile(out, "trace.csv.partial-"));
    kill(process, signal);
    usleep(200000);
    EXPECT_TRUE(StillRunning(process));
    kill(process, SIGTERM);
    EXPECT_EQ(SignalThatEnded(process), SIGTERM);
    EXPECT_TRUE(fs::is_empty(out));
  }
}

// An output to a FIFO waits for its reader, and an ending signal stops that
// wait: the run ends by it with nothing replaced and nothing left.
TEST_F(VantrelSim, ASignalStopsTheWaitForAFifosReader) {
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  WriteFile(dir / "kept.svg", "old\n");
  const pid_t process =
      Start({VANTREL_SIM_PATH, kDemoScenario, "--save", dir / "fifo", "--ring", dir / "kept.svg"},
            dir / "stdout.txt", dir / "err.txt");
  ASSERT_GT(process, 0);
  EXPECT_TRUE(WaitUntilBlockedIn(process, kCommitWaits));
  kill(process, SIGINT);
  EXPECT_EQ(SignalThatEnded(process), SIGINT);
  EXPECT_EQ(ReadFile(dir / "err.txt"), "");
  EXPECT_EQ(ReadFile(dir / "kept.svg"), "old\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"err.txt", "fifo", "kept.svg", "stdout.txt"}));
}

// A signal that stops the commit's write to a FIFO whose reader does not
// read stops the wait for the next FIFO's reader too, however long after:
// the commit finishes without it and the program ends by the signal.
TEST_F(VantrelSim, ASignalStopsEveryWaitOfTheCommit) {
  ASSERT_EQ(mkfifo((dir / "trace.csv").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "ring.svg").c_str(), 0600), 0);
  const pid_t reader =
      Start({"sh", "-c", "exec sleep 60 < \"$0\"", dir / "trace.csv"}, "/dev/null", "/dev/null");
  ASSERT_GT(reader, 0);
  const pid_t process =
      Start({VANTREL_SIM_PATH, kDemoScenario, "--do", "step 20000 0.1", "--trace",
             dir / "trace.csv", "--ring", dir / "ring.svg", "--save", dir / "kept.scn"},
            dir / "stdout.txt", dir / "err.txt");
  ASSERT_GT(process, 0);
  EXPECT_TRUE(WaitUntilBlockedIn(process, kCommitWaits));
  kill(process, SIGTERM);
  EXPECT_EQ(SignalThatEnded(process), SIGTERM);
  kill(reader, SIGKILL);
  Wait(reader);
  EXPECT_EQ(ReadFile(dir / "err.txt"), "");
  EXPECT_TRUE(fs::is_regular_file(dir / "kept.scn")) << "the commit did not finish";
}

// Once a FIFO's reader is there, the commit has begun: a signal then cuts
// the FIFO's text short, lets every file be renamed into place, so that the
// targets agree, and ends the program.
TEST_F(VantrelSim, ASignalOnceTheCommitBeganLetsItFinish) {
  ASSERT_EQ(mkfifo((dir / "trace.csv").c_str(), 0600), 0);
  WriteFile(dir / "kept.svg", "old\n");
  // A trace far longer than a pipe holds, so that the program waits on its
  // reader.
  const pid_t process = Start({VANTREL_SIM_PATH, kDemoScenario, "--do", "step 20000 0.01",
                               "--trace", dir / "trace.csv", "--ring", dir / "kept.svg"},
                              dir / "stdout.txt", dir / "err.txt");
  ASSERT_GT(process, 0);
  const int reader = open((dir / "trace.csv").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  char buffer[4096];
  EXPECT_EQ(read(reader, buffer, 1), 1);
  kill(process, SIGINT);
  while (read(reader, buffer, sizeof buffer) > 0) {
  }
  close(reader);
  EXPECT_EQ(SignalThatEnded(process), SIGINT);
  EXPECT_EQ(ReadFile(dir / "err.txt"), "");
  EXPECT_EQ(ReadFile(dir / "kept.svg").rfind("<svg", 0), 0U);
  EXPECT_EQ(Files(), (std::vector<std::string>{"err.txt", "kept.svg", "stdout.txt", "trace.csv"}));
}

// With the table and the progress line on one terminal, the line is erased
// before a row is written: every progress text ends in a carriage return,
// never in a row.
TEST_F(VantrelSim, ProgressIsErasedBeforeTheTableOnTheSameTerminal) {
  std::string shown;
  for (long steps = 20000000; steps <= 320000000; steps *= 4) {
    shown = RunOnTerminal(
        {kDemoScenario, "--do", "step " + std::to_string(steps) + " 0.01", "--do", "key J"});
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

// The frames' folder is made for frames only.
TEST_F(VantrelSim, NoHudEventMakesNoFramesFolder) {
  const Result result = Run({kDemoScenario, "--hud-dir", dir / "frames"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::exists(dir / "frames"));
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

// The ending signals interrupt a blocked read: SIGINT while the scenario is
// read from a FIFO through "-" ends the run.
TEST_F(VantrelSim, ASignalEndsARunWaitingToReadItsScenario) {
  const fs::path fifo = dir / "scenario";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t process = Start({"sh", "-c", "exec \"$0\" - < \"$1\"", VANTREL_SIM_PATH, fifo},
                              dir / "stdout.txt", dir / "err.txt");
  ASSERT_GT(process, 0);
  // A writer that writes nothing, so that the program's read waits.
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  EXPECT_TRUE(WaitUntilBlockedIn(process, {SYS_read}));
  kill(process, SIGINT);
  EXPECT_EQ(SignalThatEnded(process), SIGINT);
  close(writer);
}

// New outputs and the frames' folder get the user's umask, the second and
// later outputs as much as the first.
TEST_F(VantrelSim, NewOutputsGetTheUsersUmask) {
  const Result result =
      Run({kDemoScenario, "--do", "hud 10x10", "--save", dir / "a.scn", "--ring", dir / "b.svg",
           "--mass-plot", dir / "c.svg", "--hud-dir", dir / "frames"},
          VANTREL_SIM_PATH, {"sh", "-c", "umask 027; exec \"$0\" \"$@\""});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const fs::path& file :
       {dir / "a.scn", dir / "b.svg", dir / "c.svg", dir / "frames/hud-1.svg"}) {
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640)) << file;
  }
  EXPECT_EQ(fs::status(dir / "frames").permissions(), static_cast<fs::perms>(0750));
}

// A run of payloads only, with no module vessel, shows its progress, counted
// over all its step events: never a step past the total, never above 100%.
TEST_F(VantrelSim, ProgressCountsEveryStepEventOfARunOfPayloadsOnly) {
  WriteFile(dir / "payloads.scn", "BEGIN_SHIPS\nA:payload\n  MASS 5\nEND\nEND_SHIPS\n");
  std::string shown;
  long steps = 0;
  for (steps = 50000000; steps <= 500000000; steps *= 2) {
    const std::string event = "step " + std::to_string(steps) + " 0.01";
    shown = RunOnTerminal({dir / "payloads.scn", "--do", event, "--do", "key J", "--do", event});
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

// A run of payloads only heeds a signal during its steps.
TEST_F(VantrelSim, ARunOfPayloadsOnlyHeedsASignalDuringItsSteps) {
  WriteFile(dir / "payloads.scn", "BEGIN_SHIPS\nA:payload\n  MASS 5\nEND\nEND_SHIPS\n");
  const pid_t process = Start({VANTREL_SIM_PATH, dir / "payloads.scn", "--do",
                               "step 1000000000 0.01", "--trace", dir / "trace.csv"},
                              dir / "stdout.txt", dir / "err.txt");
  ASSERT_GT(process, 0);
  EXPECT_TRUE(WaitForFile(dir, "trace.csv.partial-"));
  kill(process, SIGTERM);
  EXPECT_EQ(SignalThatEnded(process), SIGTERM);
  EXPECT_EQ(Files(), (std::vector<std::string>{"err.txt", "payloads.scn", "stdout.txt"}));
}

// A device is written in place: /dev/stdout into a pipe carries the
// scenario after the table, through the pipe.
TEST_F(VantrelSim, SaveToStandardOutputThroughAPipe) {
  const std::vector<std::string> into_pipe = {"sh", "-c", "\"$0\" \"$@\" | cat"};
  const Result result =
      Run({kDemoScenario, "--save", "/dev/stdout", "--table", "csv"}, VANTREL_SIM_PATH, into_pipe);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("time,vessel,", 0), 0U) << result.out;
  EXPECT_NE(result.out.find("\nBEGIN_SHIPS\nRing:vantrel\n"), std::string::npos) << result.out;
}

// "-" and /dev/stdout are the descriptor the program was given: a file
// opened to append is appended to, after the table, and a socket gets the
// text as a pipe does.
TEST_F(VantrelSim, StandardOutputIsTheDescriptorTheProgramWasGiven) {
  for (const char* path : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(path);
    const std::vector<std::string> command = {VANTREL_SIM_PATH, kDemoScenario, "--save", path,
                                              "--table",        "csv"};
    const fs::path log = dir / "log.txt";
    WriteFile(log, "EARLIER\n");
    const pid_t appending =
        Spawn(command,
              [&log](posix_spawn_file_actions_t& actions) {
                posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                                 O_WRONLY | O_APPEND, 0);
              },
              dir / "err.txt", {});
    EXPECT_EQ(StatusInTime(appending), 0) << ReadFile(dir / "err.txt");
    const std::string appended = ReadFile(log);
    EXPECT_EQ(appended.rfind("EARLIER\ntime,vessel,", 0), 0U) << appended;
    EXPECT_NE(appended.find("\nBEGIN_SHIPS\nRing:vantrel\n"), std::string::npos) << appended;

    int ends[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const pid_t into_socket =
        Spawn(command,
              [&ends](posix_spawn_file_actions_t& actions) {
                posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
              },
              dir / "err.txt", {});
    close(ends[1]);
    // A program that never ends its text must not hold the test.
    const timeval patience = {std::chrono::seconds(kTimeToEnd).count(), 0};
    setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string received;
    char buffer[4096];
    for (ssize_t count = 0; (count = read(ends[0], buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<size_t>(count));
    }
    close(ends[0]);
    EXPECT_EQ(StatusInTime(into_socket), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(received.rfind("time,vessel,", 0), 0U) << received;
    EXPECT_NE(received.find("\nBEGIN_SHIPS\nRing:vantrel\n"), std::string::npos) << received;
    EXPECT_EQ(Files(), (std::vector<std::string>{"err.txt", "log.txt"}));
  }
}

// Only a FIFO waits for its reader: a target that is no FIFO and cannot be
// opened fails at once with the system's reason.
TEST_F(VantrelSim, ATargetThatIsNoFifoAndCannotBeOpenedFailsAtOnce) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir / "sock.svg").string();
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const struct {
    const char* name;
    std::vector<std::string> command;
  } cases[] = {
      {"a Unix socket", {VANTREL_SIM_PATH, kDemoScenario, "--save", socket_path}},
      // A new session has no controlling terminal, as under cron or a service.
      {"/dev/tty without a terminal",
       {"setsid", "-w", VANTREL_SIM_PATH, kDemoScenario, "--ring", "/dev/tty"}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(StatusInTime(Start(example.command, dir / "out.txt", dir / "err.txt")), 1);
    const std::string error = ReadFile(dir / "err.txt");
    EXPECT_NE(error.find(": No such device or address\n"), std::string::npos) << error;
  }
  close(listener);
}

// A FIFO's reader slower than the program gets a text larger than a pipe
// holds whole: the write waits for it to read.
TEST_F(VantrelSim, AFifoWhoseReaderIsSlowGetsTheWholeText) {
  WriteFile(dir / "many.scn", RingAndPayloads("", 4000));
  ASSERT_EQ(Run({dir / "many.scn", "--save", dir / "file.scn"}).status, 0);
  ASSERT_GT(fs::file_size(dir / "file.scn"), 65536U) << "no larger than a pipe holds";
  ASSERT_EQ(mkfifo((dir / "fifo.scn").c_str(), 0600), 0);
  const pid_t reader = Start({"sh", "-c", "exec 3<\"$0\"; sleep 2; exec cat <&3", dir / "fifo.scn"},
                             dir / "got.scn", "/dev/null");
  const Result result = Run({dir / "many.scn", "--save", dir / "fifo.scn"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(StatusInTime(reader), 0);
  EXPECT_EQ(ReadFile(dir / "got.scn"), ReadFile(dir / "file.scn"));
}

// Where a single output may go to standard output, "-" or a device takes it
// whatever its name's extension; the polar is then a table.
TEST_F(VantrelSim, EveryOutputGoesToStandardOutputOrADevice) {
  const struct {
    const char* option;
    const char* path;
    const char* starts;  // a line of its text
  } cases[] = {
      {"--trace", "-", "\ntime,vessel,port,payload,empty_mass,"},
      {"--polar", "-", "\nangle,-180,"},
      {"--ring", "/dev/stdout", "\n<svg "},
      {"--hud", "-", "\n<svg "},
      {"--mass-plot", "/dev/fd/1", "\n<svg "},
      {"--mesh", "-", "\n<svg "},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.option);
    const Result result = Run({kDemoScenario, "--table", "csv", example.option, example.path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(example.starts), std::string::npos) << result.out;
  }
}

// An empty value names nothing, and an option that shapes another output
// needs it: each is a usage error naming the option.
TEST_F(VantrelSim, UsageErrorsNameTheOptionAtFault) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--save", ""}, "--save: empty value"},
      {{"--hud", ""}, "--hud: empty value"},
      {{"--polar", ""}, "--polar: empty value"},
      {{"--trace", ""}, "--trace: empty value"},
      {{"--ring", ""}, "--ring: empty value"},
      {{"--mass-plot", ""}, "--mass-plot: empty value"},
      {{"--mesh", ""}, "--mesh: empty value"},
      {{"--hud-dir", ""}, "--hud-dir: empty value"},
      {{"--timeline", ""}, "--timeline: empty value"},
      {{"--root", ""}, "--root: empty value"},
      {{""}, "SCENARIO: empty value"},
      {{"--hud-size", "10x10"}, "--hud-size requires --hud"},
      {{"--mach", "1"}, "--mach requires --polar"},
      {{"-x", "--", "b"}, "unknown option -x"},
      {{kDemoScenario, "-"}, "one scenario at most: - is one more"},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.message);
    const Result result = Run(example.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "vantrel-sim: " + example.message + " (see --help)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

// An output the user may not write (mode 0444, the user not root) is refused
// before the run, and stays as it was.
TEST_F(VantrelSim, AnOutputThatMayNotBeWrittenIsRefusedBeforeTheRun) {
  // Root may write anything: the program then runs as nobody, who may reach
  // the folder but own nothing in it, from a copy of the add-on there (the
  // build tree's folders may be closed to others, and so may the folder
  // that holds the tests' temporary folders: nobody's is made in /tmp).
  std::vector<std::string> as_user;
  std::unique_ptr<ScratchFolder> open_to_others;
  fs::path folder = dir;
  if (geteuid() == 0) {
    open_to_others = std::make_unique<ScratchFolder>("/tmp");
    folder = open_to_others->path();
    fs::permissions(folder, static_cast<fs::perms>(0755));
    as_user = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const fs::path kept = folder / "kept.scn";
  WriteFile(kept, "old\n");
  fs::permissions(kept, static_cast<fs::perms>(0444));
  const fs::path build = VANTREL_BUILD_DIR;
  for (const char* file : {"Modules/vantrel.so", "Config/Vessels/vantrel.cfg"}) {
    fs::create_directories((folder / "addon" / file).parent_path());
    fs::copy_file(build / file, folder / "addon" / file);
  }
  fs::create_directories(folder / "addon/bin");
  fs::copy_file(VANTREL_SIM_PATH, folder / "addon/bin/vantrel-sim");
  const Result result = Run({"--save", kept}, folder / "addon/bin/vantrel-sim", as_user);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "vantrel-sim: --save: cannot write " + kept.string() + ": Permission denied\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(kept), "old\n");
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
