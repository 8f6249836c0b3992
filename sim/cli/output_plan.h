// The outputs of a run of vantrel-sim: which files the options ask for, each
// checked before the run, and their texts made and committed after it.
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/output_folder.h"
#include "cli/run_plan.h"
#include "run/flight.h"
#include "run/run_trace.h"
#include "run/simulation.h"

namespace sim {

// What the run keeps for the outputs that need more than its end state.
struct RunRecords {
  TraceRecorder trace;
  std::vector<HudFrame> hud_frames;
};

// One output file the options ask for, with the way to write its text once
// the run is over; none for the trace, which the run writes as it goes.
struct Output {
  OutputFile file;
  std::function<void(std::FILE*)> write;
};

// The one place that says which files a run writes: each output the options
// ask for, checked before the run (throws InputError), made once it is over.
// The trace is no output of the end: the run writes it as it goes.
std::vector<Output> PlanOutputs(const Options& options, const Plan& plan,
                                const Simulation& simulation, const Flight& flight,
                                const RunRecords& records);

// The outputs' texts, made one at a time after the run and staged beside
// the trace the run wrote, then all committed together, into a folder made
// for the frames if it was missing and they are any. Nothing is committed
// once a signal came; one that comes after a target took text lets the
// commit finish.
void WriteOutputs(const std::vector<Output>& outputs, StagedOutputs& staged, OutputFolder& folder);

}  // namespace sim
