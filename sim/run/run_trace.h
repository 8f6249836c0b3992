// The run, time step by time step: how each module vessel stood after every
// step. A run holds millions of steps that change nothing, so the trace keeps
// one entry per stretch of identical steps and counts them; its CSV rows go to
// their file as the run makes them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/world.h"
#include "views/records.h"

namespace sim {

// Reads the vessels after each step into a trace. Reading a step that leaves
// everything as it was allocates nothing but the selected port's text.
class TraceRecorder {
 public:
  // Before Start: write each step's CSV rows to csv as the run makes them.
  void WriteCsvTo(std::FILE* csv) { csv_ = csv; }
  // Before Start: keep every stretch for the mass plot; otherwise only the
  // latest, so that memory does not grow with the run.
  void KeepStretches() { keep_stretches_ = true; }

  // The state after loading, as a step of no length at time 0.
  void Start(const std::vector<VesselObject*>& vessels);
  // The state after a step of the given length that ended at time.
  void Record(double time, double step_length, const std::vector<VesselObject*>& vessels);

  const RunTrace& trace() const { return trace_; }

 private:
  void Read(const std::vector<VesselObject*>& vessels);
  // The CSV rows of the states after the step that ended at time; the rows'
  // text is made again only when the vessels changed.
  void WriteRows(double time, bool changed, const std::vector<VesselState>& states);

  RunTrace trace_;
  std::vector<VesselState> now_;  // reused from step to step
  double last_time_ = 0.0;
  std::FILE* csv_ = nullptr;
  bool keep_stretches_ = false;
  std::vector<std::string> rows_;  // of the latest stretch, without their time
};

// The port a ring has selected, as it saves it in its scenario block ("NPLS
// <index>" of its attachment points): the port's id, "-" for a vessel that
// saves none.
std::string SelectedPort(const VesselObject& vessel);

}  // namespace sim
