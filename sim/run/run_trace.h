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
#include "views/trace_csv.h"

namespace sim {

// Reads the vessels after each step into a trace. A step is compared with
// the one before by what the vessels hold, without copying a name; reading a
// step that leaves everything as it was allocates nothing but what saving a
// ring's state takes to tell its selected port.
class TraceRecorder {
 public:
  // Before Start: write each step's CSV rows to csv as the run makes them.
  void WriteCsvTo(std::FILE* csv) { csv_ = csv; }
  // Before Start: keep every stretch with the vessels' states, for the mass
  // plot; otherwise only the latest stretch, without them, so that memory
  // does not grow with the run.
  void KeepStretches() { keep_stretches_ = true; }

  // The state after loading, as a step of no length at time 0.
  void Start(const std::vector<VesselObject*>& vessels);
  // The state after a step of the given length that ended at time.
  void Record(double time, double step_length, const std::vector<VesselObject*>& vessels);

  const RunTrace& trace() const { return trace_; }

 private:
  // What a vessel showed: its selected port's id (null for none), its empty
  // mass and how many points it has; then, for each point, the vessel held
  // there and its mass.
  struct SeenVessel {
    const std::string* selected;
    double empty_mass;
    size_t points;
    bool operator==(const SeenVessel& other) const {
      return selected == other.selected && empty_mass == other.empty_mass && points == other.points;
    }
  };
  struct SeenPoint {
    const VesselObject* child;
    double mass;
    bool operator==(const SeenPoint& other) const {
      return child == other.child && mass == other.mass;
    }
  };

  // Reads what the vessels show over what was seen; true when any differed.
  bool See(const std::vector<VesselObject*>& vessels);
  // Begins a stretch at a step of the given length that ended at time: a
  // kept one with the vessels' states, or the one stretch begun again.
  void BeginStretch(double time, double step_length, const std::vector<VesselObject*>& vessels);
  // Makes the CSV rows of the vessels as they stand, some at a time.
  void MakeRows(const std::vector<VesselObject*>& vessels);
  // Writes the rows made last, each after the time.
  void WriteRows(double time);

  RunTrace trace_;
  std::vector<SeenVessel> seen_vessels_;
  std::vector<SeenPoint> seen_points_;  // of every vessel, one after another
  double last_time_ = 0.0;
  std::FILE* csv_ = nullptr;
  bool keep_stretches_ = false;
  std::vector<VesselState> some_states_;  // of the vessels whose rows are being made
  CsvRows rows_;                          // of the latest stretch, without their time
};

// The port a ring has selected, as it saves it in its scenario block ("NPLS
// <index>" of its attachment points): the port's id, null for a vessel that
// saves none.
const std::string* SelectedPortId(const VesselObject& vessel);
// The same id as text, "-" for none.
std::string SelectedPort(const VesselObject& vessel);

}  // namespace sim
