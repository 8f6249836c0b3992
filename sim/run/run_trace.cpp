/*
 * Records how the module vessels' ports, payloads and masses change over a run, both as a trace of
 * stretches and, optionally, as CSV rows. Start resets the trace, takes the port columns from the
 * first vessel, and writes the heading and the time-zero rows. Each Record compares the vessels
 * with what was seen before, then either extends the current stretch or begins a new one. The CSV
 * rows are rebuilt only when something changed; otherwise the cached rows are written again with
 * the step's time in front.
 */
#include "run/run_trace.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/scenario.h"
#include "run/block_writer.h"
#include "views/text_formats.h"
#include "views/trace_csv.h"

namespace sim {

namespace {

// Vessels whose states are read at a time to make their rows.
const size_t kStatesAtATime = 1024;

// Sets what was seen before to what is seen now; true when they differed.
template <typename Seen>
bool Update(Seen& before, const Seen& now) {
  if (before == now) return false;
  before = now;
  return true;
}

// The states of count vessels from first on, read over states.
void ReadStates(const std::vector<VesselObject*>& vessels, size_t first, size_t count,
                std::vector<VesselState>& states) {
  // states is reused between calls, so its strings and port vectors keep their capacity; payload
  // names are views into the child vessels' names.
  states.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const VesselObject& vessel = *vessels[first + i];
    VesselState& state = states[i];
    state.vessel = vessel.name();
    state.selected = SelectedPort(vessel);
    state.empty_mass = vessel.empty_mass;
    const std::vector<AttachmentObject*>& points = vessel.attachments();
    state.ports.resize(points.size());
    for (size_t port = 0; port < points.size(); ++port) {
      const VesselObject* child = points[port]->child;
      state.ports[port].payload = child != nullptr ? std::string_view(child->name()) : "";
      state.ports[port].mass = child != nullptr ? child->empty_mass : 0.0;
    }
  }
}

}  // namespace

void TraceRecorder::Start(const std::vector<VesselObject*>& vessels) {
  trace_ = {};
  if (!vessels.empty()) {
    for (const auto& point : vessels.front()->attachments())
      trace_.port_ids.push_back(*point->id());
  }
  size_t points = 0;
  for (const VesselObject* vessel : vessels) points += vessel->attachments().size();
  seen_points_.reserve(points);
  See(vessels);
  BeginStretch(0.0, 0.0, vessels);
  last_time_ = 0.0;
  // The heading's port columns are those of the first vessel, gathered above.
  if (csv_ != nullptr) std::fputs(TraceCsvHeading(trace_.port_ids).c_str(), csv_);
  MakeRows(vessels);
  WriteRows(0.0);
}

void TraceRecorder::Record(double time, double step_length,
                           const std::vector<VesselObject*>& vessels) {
  const bool changed = See(vessels);
  TraceStretch& last = trace_.stretches.back();
  // A stretch holds steps that follow one another at its length, so that
  // adding the length again and again gives back each step's time.
  if (!changed && last.step_length == step_length && time == last_time_ + step_length) {
    // The exact comparison holds because Flight::Step builds each time by adding the same length
    // to the last, so a run of equal steps stays one stretch.
    ++last.steps;
  } else {
    BeginStretch(time, step_length, vessels);
  }
  last_time_ = time;
  if (changed) MakeRows(vessels);
  WriteRows(time);
}

bool TraceRecorder::See(const std::vector<VesselObject*>& vessels) {
  // A different vessel count is a change by itself. seen_points_ holds every vessel's points one
  // after another, so a change in one vessel's count also shows up as differences in the later
  // vessels' points.
  bool changed = seen_vessels_.size() != vessels.size();
  seen_vessels_.resize(vessels.size());
  size_t seen_points = 0;
  for (size_t i = 0; i < vessels.size(); ++i) {
    const VesselObject& vessel = *vessels[i];
    const std::vector<AttachmentObject*>& points = vessel.attachments();
    changed |= Update(seen_vessels_[i],
                      SeenVessel{SelectedPortId(vessel), vessel.empty_mass, points.size()});
    if (seen_points_.size() < seen_points + points.size()) {
      seen_points_.resize(seen_points + points.size());
    }
    for (const AttachmentObject* point : points) {
      const VesselObject* child = point->child;
      changed |= Update(seen_points_[seen_points++],
                        SeenPoint{child, child != nullptr ? child->empty_mass : 0.0});
    }
  }
  // A total smaller than before also counts as a change, because the loop compares only the points
  // that exist now.
  changed |= seen_points_.size() != seen_points;
  seen_points_.resize(seen_points);
  return changed;
}

void TraceRecorder::BeginStretch(double time, double step_length,
                                 const std::vector<VesselObject*>& vessels) {
  // Without keep_stretches_ only one stretch exists and it is overwritten each time, so only the
  // latest stretch is held and no states are read.
  if (keep_stretches_ || trace_.stretches.empty()) trace_.stretches.emplace_back();
  TraceStretch& stretch = trace_.stretches.back();
  stretch = {time, step_length, 1, {}};
  if (keep_stretches_) ReadStates(vessels, 0, vessels.size(), stretch.vessels);
}

void TraceRecorder::MakeRows(const std::vector<VesselObject*>& vessels) {
  if (csv_ == nullptr) return;
  rows_.text.clear();
  rows_.ends.clear();
  // A few states at a time: only the rows' text grows with the vessels.
  for (size_t first = 0; first < vessels.size(); first += kStatesAtATime) {
    // min keeps the last batch to the vessels that remain; for example, 2500 vessels are read as
    // 1024, 1024 and 452.
    ReadStates(vessels, first, std::min(kStatesAtATime, vessels.size() - first), some_states_);
    AppendTraceCsvRows(some_states_, trace_.port_ids, rows_);
  }
}

void TraceRecorder::WriteRows(double time) {
  if (csv_ == nullptr) return;
  const std::string time_text = NumberText(time);
  // A fresh writer is made for each call, and the final Write pushes out whatever is left under a
  // full block, so no text is held between steps.
  BlockWriter csv(csv_);
  for (size_t row = 0; row < rows_.ends.size(); ++row) {
    csv.text().append(time_text).append(rows_.row(row));
    csv.WriteFullBlock();
  }
  csv.Write();
}

const std::string* SelectedPortId(const VesselObject& vessel) {
  const std::vector<AttachmentObject*>& points = vessel.attachments();
  const std::string* selected = nullptr;
  // Reads the vessel's saved state line by line and takes the first line that starts with the key.
  // The number after the key is parsed as an index into the attachment points, and an unparsable
  // or out-of-range index leaves no selection.
  SaveVesselState(vessel, [&](std::string_view line) {
    const std::string_view key = "NPLS ";
    if (selected != nullptr || line.substr(0, key.size()) != key) return;
    size_t index = 0;
    const auto read = std::from_chars(line.data() + key.size(), line.data() + line.size(), index);
    if (read.ec == std::errc() && index < points.size()) selected = points[index]->id();
  });
  return selected;
}

std::string SelectedPort(const VesselObject& vessel) {
  const std::string* selected = SelectedPortId(vessel);
  // With no selection, the port is given as "-".
  return selected != nullptr ? *selected : "-";
}

}  // namespace sim
