// Output files: on their own, staged beside their targets and committed
// together, in a folder of the test's; and as the program writes them, never
// destroying what they replace, synced before the rename, with the user's
// umask, and through a descriptor, a FIFO or a socket the program was given.
#include "cli/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "sim/cli/vantrel_sim.h"
#include "support/scenarios.h"
#include "support/scratch_folder.h"

namespace {

class OutputFiles : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  const fs::path& dir = scratch.path();
};

}  // namespace

// Nothing reaches a target before the commit, and staged outputs that are
// dropped leave no file behind.
TEST_F(OutputFiles, NothingArrivesBeforeTheCommit) {
  {
    sim::StagedOutputs staged;
    staged.Stage({"--save", dir / "a.scn"}, "new\n");
    EXPECT_FALSE(fs::exists(dir / "a.scn"));
  }
  EXPECT_TRUE(fs::is_empty(dir));
  sim::StagedOutputs staged;
  staged.Stage({"--save", dir / "a.scn"}, "new\n");
  staged.Commit();
  EXPECT_EQ(ReadFile(dir / "a.scn"), "new\n");
}

// Renames cannot all be one step: when one fails after another output was
// written (a file renamed, or a device written in place before any rename),
// the error says which outputs were already written.
TEST_F(OutputFiles, ARenameThatFailsLateNamesWhatWasAlreadyWritten) {
  for (const fs::path& first : {dir / "a.scn", fs::path("/dev/null")}) {
    SCOPED_TRACE(first);
    fs::remove_all(dir / "b.csv");
    sim::StagedOutputs staged;
    staged.Stage({"--save", first}, "new a\n");
    staged.Stage({"--polar", dir / "b.csv"}, "new b\n");
    // b.csv becomes a folder with something in it after it was checked.
    fs::create_directories(dir / "b.csv/inside");
    std::string error;
    try {
      staged.Commit();
    } catch (const sim::InputError& failure) {
      error = failure.what();
    }
    EXPECT_EQ(error, "--polar: cannot write " + (dir / "b.csv").string() +
                         ": Is a directory (already written: " + first.string() + ")");
  }
  EXPECT_EQ(ReadFile(dir / "a.scn"), "new a\n");
}

// A replaced file keeps every permission bit it had, execute bits too.
TEST_F(OutputFiles, AReplacedFileKeepsItsPermissionBits) {
  for (const fs::perms mode : {static_cast<fs::perms>(0640), static_cast<fs::perms>(0751),
                               static_cast<fs::perms>(0700), static_cast<fs::perms>(0604)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::ofstream(dir / "kept.scn") << "old\n";
    fs::permissions(dir / "kept.scn", mode);
    sim::StagedOutputs staged;
    staged.Stage({"--save", dir / "kept.scn"}, "new\n");
    staged.Commit();
    EXPECT_EQ(ReadFile(dir / "kept.scn"), "new\n");
    EXPECT_EQ(fs::status(dir / "kept.scn").permissions(), mode);
  }
}

// A write that failed before the commit gives its reason or none, never one
// left over from another call: here the stream's error is set by a read of
// a stream open for writing only, and errno is another call's by then.
TEST_F(OutputFiles, AnEarlierWriteFailureGivesNoStaleReason) {
  sim::StagedOutputs staged;
  std::FILE* stream = staged.Stage({"--save", dir / "a.scn"});
  std::fputs("new\n", stream);
  EXPECT_EQ(std::fgetc(stream), EOF);
  errno = ENOENT;
  std::string error;
  try {
    staged.Commit();
  } catch (const sim::InputError& failure) {
    error = failure.what();
  }
  EXPECT_EQ(error, "--save: cannot write " + (dir / "a.scn").string());
  EXPECT_FALSE(fs::exists(dir / "a.scn"));
}

namespace {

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
// So is a file that is standard output under any other name: a link to
// /dev/stdout, or /dev//stdout.
TEST_F(VantrelSim, StandardOutputIsTheDescriptorTheProgramWasGiven) {
  const fs::path link = dir / "stdout-link.scn";
  fs::create_symlink("/dev/stdout", link);
  for (const std::string& path :
       {std::string("-"), std::string("/dev/stdout"), std::string("/dev//stdout"), link.string()}) {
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
    EXPECT_EQ(Files(), (std::vector<std::string>{"err.txt", "log.txt", "stdout-link.scn"}));
  }
}

// Standard output that cannot be opened again, as where there is no /proc,
// is written through the descriptor as it was given.
TEST_F(VantrelSim, StandardOutputThatCannotBeOpenedAgainIsWrittenThroughIt) {
  if (!Succeeds({"unshare", "-m", "true"})) {
    GTEST_SKIP() << "no mount namespace can be made here: it takes root";
  }
  const Result result =
      Run({"--root", VANTREL_BUILD_DIR, kDemoScenario, "--save", "-", "--table", "csv"},
          VANTREL_SIM_PATH,
          {"unshare", "-m", "sh", "-c", "mount -t tmpfs none /proc && \"$0\" \"$@\" | cat"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("time,vessel,", 0), 0U) << result.out;
  EXPECT_NE(result.out.find("\nBEGIN_SHIPS\nRing:vantrel\n"), std::string::npos) << result.out;
}

// Only a FIFO waits for its reader: a target that is no FIFO and cannot be
// opened fails at once with the system's reason; a socket's name, which
// can never be opened, before the run.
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
    const char* reason;
    bool flown;  // whether the run's table was printed first
  } cases[] = {
      {"a Unix socket",
       {VANTREL_SIM_PATH, kDemoScenario, "--save", socket_path},
       ": a socket is written only as a descriptor given (-, /dev/fd/N)\n",
       false},
      // A new session has no controlling terminal, as under cron or a service.
      {"/dev/tty without a terminal",
       {"setsid", "-w", VANTREL_SIM_PATH, kDemoScenario, "--ring", "/dev/tty"},
       ": No such device or address\n",
       true},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(StatusInTime(Start(example.command, dir / "out.txt", dir / "err.txt")), 1);
    const std::string error = ReadFile(dir / "err.txt");
    EXPECT_NE(error.find(example.reason), std::string::npos) << error;
    EXPECT_EQ(ReadFile(dir / "out.txt").empty(), !example.flown);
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

}  // namespace
