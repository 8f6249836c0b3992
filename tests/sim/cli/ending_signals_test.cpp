// The signals that end a run early, and a reader that stops: nothing of the
// run is left, a commit that began finishes, and the program ends by the
// signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sim/cli/vantrel_sim.h"
#include "support/scenarios.h"

namespace {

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

}  // namespace
