#include "cli/fly.h"

#include <unistd.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/ending_signals.h"
#include "cli/output_plan.h"
#include "cli/progress.h"
#include "cli/run_plan.h"
#include "input/input_error.h"
#include "run/flight.h"
#include "run/simulation.h"
#include "views/run_table.h"

namespace sim {

namespace {

// The steps of all the step events together.
std::int64_t StepsOf(const std::vector<TimelineEvent>& events) {
  std::int64_t steps = 0;
  for (const TimelineEvent& event : events) {
    if (event.kind == TimelineEvent::Kind::kStep) steps += event.step_count;
  }
  return steps;
}

// The run; doing says what it does at each moment, for a failure's message.
void FlyRun(const Options& options, const char*& doing) {
  const Plan plan = PlanRun(options);
  // On a terminal: erased before the table's rows and an error's line.
  std::optional<Progress> progress;
  if (isatty(STDERR_FILENO) != 0) progress.emplace(stderr);
  Simulation simulation(plan.root);
  if (options.scenario.empty()) {
    simulation.AddVessel("Ring", "vantrel");
  } else {
    doing = "loading the scenario";
    simulation.LoadScenario(options.scenario, [&progress](std::size_t vessels) {
      StopIfInterrupted();
      if (progress) progress->Loading(vessels);
    });
  }
  doing = "flying the timeline";
  const auto table = MakeRunTable(plan.table_format, MeasureRun(simulation, plan.events));
  Flight flight(simulation, stdout, *table);
  RunRecords records;
  if (!options.trace.empty() || !options.mass_plot.empty()) flight.RecordTrace(records.trace);
  if (!options.mass_plot.empty()) records.trace.KeepStretches();
  if (!options.hud_dir.empty()) flight.KeepHudFrames(records.hud_frames);
  const std::vector<Output> outputs = PlanOutputs(options, plan, simulation, flight, records);
  OutputFolder folder(options.hud_dir);
  StagedOutputs staged;
  if (!options.trace.empty()) records.trace.WriteCsvTo(staged.Stage({"--trace", options.trace}));

  const std::int64_t steps = StepsOf(plan.events);
  flight.SetObservers(
      [&progress, steps](std::int64_t done) {
        StopIfInterrupted();
        if (progress) progress->Stepping(done, steps);
      },
      [&progress, &flight] {
        StopIfInterrupted();
        if (flight.write_error() != 0) StandardOutputFailed(flight.write_error());
        if (progress) progress->Clear();
      });
  flight.Start();
  for (const TimelineEvent& event : plan.events) flight.Run(event);
  flight.Finish();
  progress.reset();
  if (flight.write_error() != 0) StandardOutputFailed(flight.write_error());
  doing = "writing the outputs";
  WriteOutputs(outputs, staged, folder);
}

}  // namespace

// Memory running out ends the run as bad input does, the run's outputs
// removed as it unwinds, with what the program was doing.
void Fly(const Options& options) {
  const char* doing = "planning the run";
  try {
    FlyRun(options, doing);
  } catch (const std::bad_alloc&) {
    throw InputError(std::string("out of memory while ") + doing);
  }
}

}  // namespace sim
