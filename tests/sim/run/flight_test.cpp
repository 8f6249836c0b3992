// vantrel-sim's flight: its step loop allocates nothing per step, host
// included (the whole process's heap counted across many steps); the trace's
// rows as the run makes them; the HUD's calls of a frame as records.
#include "run/flight.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/recording_sketchpad.h"
#include "host/keys.h"
#include "run/simulation.h"
#include "support/heap.h"
#include "support/host_counters.h"
#include "support/module_fixture.h"
#include "views/text_formats.h"

// vantrel-sim's flight: a thousand steps take the same allocations as one, so
// the steps themselves take none.
TEST(SteadyStateFlight, VantrelSimStepsAllocateNothing) {
  sim::world().Clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::tmpfile(), std::fclose);
  ASSERT_NE(table, nullptr);
  {
    sim::Simulation simulation(VANTREL_BUILD_DIR);
    VesselObject& ring = simulation.AddVessel("Ring", "vantrel");
    ASSERT_NE(sim::world().AttachPayload(ring, "PL3", "Alpha", 150.0), nullptr);
    const auto run_table = sim::MakeRunTable(sim::TableFormat::kText, {});
    sim::Flight flight(simulation, table.get(), *run_table);
    const auto allocations_of = [&](int steps) {
      sim::TimelineEvent event;
      event.kind = sim::TimelineEvent::Kind::kStep;
      event.text = "step";
      event.step_count = steps;
      event.step_length = 0.02;
      const std::size_t before = sim::heap_probe().allocations;
      flight.Run(event);
      return sim::heap_probe().allocations - before;
    };
    allocations_of(1);  // whatever happens once only
    const std::size_t one_step = allocations_of(1);
    EXPECT_EQ(allocations_of(1000), one_step);
    EXPECT_EQ(sim::host_counters().Of(ring).attachment_queries, 12 * 1002);
  }
  sim::world().Clear();
}

// A timeline event of count steps of length seconds.
sim::TimelineEvent Steps(std::int64_t count, double length) {
  sim::TimelineEvent event;
  event.kind = sim::TimelineEvent::Kind::kStep;
  event.step_count = count;
  event.step_length = length;
  return event;
}

// The trace's lines of a ring holding Alpha on PL1 flown through the events,
// and how many stretches the recorder kept after each event.
struct FlownTrace {
  std::vector<std::string> lines;
  std::vector<size_t> stretches;
};

FlownTrace TraceOfFlight(const std::vector<sim::TimelineEvent>& events) {
  sim::world().Clear();
  FlownTrace flown;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::tmpfile(), std::fclose);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> csv(std::tmpfile(), std::fclose);
  EXPECT_NE(csv, nullptr);
  if (csv == nullptr) return flown;
  {
    sim::Simulation simulation(VANTREL_BUILD_DIR);
    VesselObject& ring = simulation.AddVessel("Ring", "vantrel");
    EXPECT_NE(sim::world().AttachPayload(ring, "PL1", "Alpha", 150.0), nullptr);
    const auto run_table = sim::MakeRunTable(sim::TableFormat::kText, {});
    sim::Flight flight(simulation, table.get(), *run_table);
    sim::TraceRecorder trace;
    trace.WriteCsvTo(csv.get());
    flight.RecordTrace(trace);
    flight.Start();
    for (const sim::TimelineEvent& event : events) {
      flight.Run(event);
      flown.stretches.push_back(trace.trace().stretches.size());
    }
  }
  sim::world().Clear();
  std::rewind(csv.get());
  for (char line[256]; std::fgets(line, sizeof line, csv.get()) != nullptr;) {
    flown.lines.emplace_back(line);
  }
  return flown;
}

// The trace goes to its file as the run makes it, a row a step, each at the
// time its steps add up to; without the mass plot the recorder keeps only the
// latest stretch, so its memory does not grow with the run.
TEST(SteadyStateFlight, TraceRowsGoToTheirFileAsTheRunMakesThem) {
  const FlownTrace flown = TraceOfFlight({Steps(2, 0.25), Steps(1000, 0.1)});
  EXPECT_EQ(flown.stretches, (std::vector<size_t>{1, 1}));
  const std::vector<std::string>& lines = flown.lines;
  ASSERT_EQ(lines.size(), 1U + 1 + 2 + 1000);
  EXPECT_EQ(lines[0].rfind("time,vessel,port,payload,empty_mass,attached,PL1 mass,", 0), 0U);
  EXPECT_EQ(lines[1].rfind("0,Ring,PL1,Alpha,200,1,150,0,", 0), 0U) << lines[1];
  EXPECT_EQ(lines[2].rfind("0.25,Ring,PL1,Alpha,350,1,150,0,", 0), 0U) << lines[2];
  EXPECT_EQ(lines[3].rfind("0.5,Ring,PL1,Alpha,350,", 0), 0U) << lines[3];
  double time = 0.5;
  for (int step = 0; step < 1000; ++step) time += 0.1;
  EXPECT_EQ(lines.back().rfind(sim::NumberText(time) + ",Ring,PL1,Alpha,350,", 0), 0U)
      << lines.back();
}

// A step after a key that only moves the selection writes rows that show it:
// the trace sees the change though no mass and no payload moved.
TEST(SteadyStateFlight, TraceRowsShowASelectionThatIsTheOnlyChange) {
  sim::TimelineEvent key_n;
  key_n.kind = sim::TimelineEvent::Kind::kKey;
  key_n.key_code = OAPI_KEY_N;
  const std::vector<std::string> lines = TraceOfFlight({Steps(1, 0.5), key_n, Steps(1, 0.5)}).lines;
  ASSERT_EQ(lines.size(), 1U + 1 + 2);
  EXPECT_EQ(lines[2].rfind("0.5,Ring,PL1,Alpha,350,1,150,0,", 0), 0U) << lines[2];
  EXPECT_EQ(lines[3].rfind("1,Ring,PL2,,350,1,150,0,", 0), 0U) << lines[3];
}

namespace {

// The HUD's calls reach the views as records: kinds, colours, positions, and
// exactly the characters the length says.
TEST(HudCalls, KeepEachCallOfTheFrame) {
  sim::RecordingSketchpad sketchpad;
  sketchpad.SetTextColor(0x66FF66);
  sketchpad.Text(10, 20, "PL3 Borealis", 3);
  const std::vector<sim::HudCall> calls = sim::HudCalls(sketchpad.calls());
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].kind, sim::HudCall::Kind::kSetTextColor);
  EXPECT_EQ(calls[0].colour, 0x66FF66U);
  EXPECT_EQ(calls[1].kind, sim::HudCall::Kind::kText);
  EXPECT_EQ(calls[1].x, 10);
  EXPECT_EQ(calls[1].y, 20);
  EXPECT_EQ(calls[1].text, "PL3");
}

}  // namespace
