// vantrel-sim's step loop allocates nothing per step, host included: the whole
// process's heap is counted across many steps.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/keys.h"
#include "run/flight.h"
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

// The lines written to a file, from its start.
std::vector<std::string> LinesOf(std::FILE* file) {
  std::rewind(file);
  std::vector<std::string> lines;
  for (char line[256]; std::fgets(line, sizeof line, file) != nullptr;) lines.emplace_back(line);
  return lines;
}

// The trace goes to its file as the run makes it, a row a step, each at the
// time its steps add up to; without the mass plot the recorder keeps only the
// latest stretch, so its memory does not grow with the run.
TEST(SteadyStateFlight, TraceRowsGoToTheirFileAsTheRunMakesThem) {
  sim::world().Clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::tmpfile(), std::fclose);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> csv(std::tmpfile(), std::fclose);
  ASSERT_NE(csv, nullptr);
  {
    sim::Simulation simulation(VANTREL_BUILD_DIR);
    VesselObject& ring = simulation.AddVessel("Ring", "vantrel");
    ASSERT_NE(sim::world().AttachPayload(ring, "PL1", "Alpha", 150.0), nullptr);
    const auto run_table = sim::MakeRunTable(sim::TableFormat::kText, {});
    sim::Flight flight(simulation, table.get(), *run_table);
    sim::TraceRecorder trace;
    trace.WriteCsvTo(csv.get());
    flight.RecordTrace(trace);
    flight.Start();
    sim::TimelineEvent step;
    step.kind = sim::TimelineEvent::Kind::kStep;
    step.step_count = 2;
    step.step_length = 0.25;
    flight.Run(step);
    EXPECT_EQ(trace.trace().stretches.size(), 1U);
    step.step_count = 1000;
    step.step_length = 0.1;
    flight.Run(step);
    EXPECT_EQ(trace.trace().stretches.size(), 1U);
  }
  const std::vector<std::string> lines = LinesOf(csv.get());
  ASSERT_EQ(lines.size(), 1U + 1 + 2 + 1000);
  EXPECT_EQ(lines[0].rfind("time,vessel,port,payload,empty_mass,attached,PL1 mass,", 0), 0U);
  EXPECT_EQ(lines[1].rfind("0,Ring,PL1,Alpha,200,1,150,0,", 0), 0U) << lines[1];
  EXPECT_EQ(lines[2].rfind("0.25,Ring,PL1,Alpha,350,1,150,0,", 0), 0U) << lines[2];
  EXPECT_EQ(lines[3].rfind("0.5,Ring,PL1,Alpha,350,", 0), 0U) << lines[3];
  double time = 0.5;
  for (int step = 0; step < 1000; ++step) time += 0.1;
  EXPECT_EQ(lines.back().rfind(sim::NumberText(time) + ",Ring,PL1,Alpha,350,", 0), 0U)
      << lines.back();
  sim::world().Clear();
}

// A step after a key that only moves the selection writes rows that show it:
// the trace sees the change though no mass and no payload moved.
TEST(SteadyStateFlight, TraceRowsShowASelectionThatIsTheOnlyChange) {
  sim::world().Clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> table(std::tmpfile(), std::fclose);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> csv(std::tmpfile(), std::fclose);
  ASSERT_NE(csv, nullptr);
  {
    sim::Simulation simulation(VANTREL_BUILD_DIR);
    VesselObject& ring = simulation.AddVessel("Ring", "vantrel");
    ASSERT_NE(sim::world().AttachPayload(ring, "PL1", "Alpha", 150.0), nullptr);
    const auto run_table = sim::MakeRunTable(sim::TableFormat::kText, {});
    sim::Flight flight(simulation, table.get(), *run_table);
    sim::TraceRecorder trace;
    trace.WriteCsvTo(csv.get());
    flight.RecordTrace(trace);
    flight.Start();
    sim::TimelineEvent step;
    step.kind = sim::TimelineEvent::Kind::kStep;
    step.step_count = 1;
    step.step_length = 0.5;
    sim::TimelineEvent key_n;
    key_n.kind = sim::TimelineEvent::Kind::kKey;
    key_n.key_code = OAPI_KEY_N;
    flight.Run(step);
    flight.Run(key_n);
    flight.Run(step);
  }
  const std::vector<std::string> lines = LinesOf(csv.get());
  ASSERT_EQ(lines.size(), 1U + 1 + 2);
  EXPECT_EQ(lines[2].rfind("0.5,Ring,PL1,Alpha,350,1,150,0,", 0), 0U) << lines[2];
  EXPECT_EQ(lines[3].rfind("1,Ring,PL2,,350,1,150,0,", 0), 0U) << lines[3];
  sim::world().Clear();
}
