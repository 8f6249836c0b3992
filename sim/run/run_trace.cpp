#include "run/run_trace.h"

#include <algorithm>
#include <cstdlib>

#include "core/scenario.h"
#include "views/text_formats.h"
#include "views/trace_csv.h"

namespace sim {

namespace {

// Bytes of rows gathered before they are written.
const size_t kWriteBlock = 1 << 16;

}  // namespace

void TraceRecorder::Start(const std::vector<VesselObject*>& vessels) {
  trace_ = {};
  if (!vessels.empty()) {
    for (const auto& point : vessels.front()->attachments())
      trace_.port_ids.push_back(*point->id());
  }
  Read(vessels);
  trace_.stretches.push_back({0.0, 0.0, 1, now_});
  last_time_ = 0.0;
  if (csv_ != nullptr) std::fputs(TraceCsvHeading(trace_.port_ids).c_str(), csv_);
  WriteRows(0.0, true, trace_.stretches.back().vessels);
}

void TraceRecorder::Record(double time, double step_length,
                           const std::vector<VesselObject*>& vessels) {
  Read(vessels);
  TraceStretch& last = trace_.stretches.back();
  const bool changed = last.vessels != now_;
  // A stretch holds steps that follow one another at its length, so that
  // adding the length again and again gives back each step's time.
  if (!changed && last.step_length == step_length && time == last_time_ + step_length) {
    ++last.steps;
  } else if (keep_stretches_) {
    trace_.stretches.push_back({time, step_length, 1, now_});
  } else {
    // Only the last stretch is kept: it takes the states, and the next read
    // writes over the old ones in place.
    last.first_time = time;
    last.step_length = step_length;
    last.steps = 1;
    last.vessels.swap(now_);
  }
  last_time_ = time;
  WriteRows(time, changed, trace_.stretches.back().vessels);
}

void TraceRecorder::Read(const std::vector<VesselObject*>& vessels) {
  now_.resize(vessels.size());
  for (size_t i = 0; i < vessels.size(); ++i) {
    const VesselObject& vessel = *vessels[i];
    VesselState& state = now_[i];
    state.vessel = vessel.name();
    state.selected = SelectedPort(vessel);
    state.empty_mass = vessel.empty_mass;
    const std::vector<AttachmentObject*>& points = vessel.attachments();
    state.ports.resize(points.size());
    for (size_t port = 0; port < points.size(); ++port) {
      const VesselObject* child = points[port]->child;
      state.ports[port].payload = child != nullptr ? child->name() : "";
      state.ports[port].mass = child != nullptr ? child->empty_mass : 0.0;
    }
  }
}

void TraceRecorder::WriteRows(double time, bool changed, const std::vector<VesselState>& states) {
  if (csv_ == nullptr) return;
  if (changed) rows_ = TraceCsvRows(states, trace_.port_ids);
  const std::string time_text = NumberText(time);
  std::string block;  // rows gathered, written a block at a time
  for (const std::string& row : rows_) {
    block.append(time_text).append(row);
    if (block.size() >= kWriteBlock) {
      std::fwrite(block.data(), 1, block.size(), csv_);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), csv_);
}

std::string SelectedPort(const VesselObject& vessel) {
  for (const std::string& line : SaveVesselState(vessel)) {
    if (line.compare(0, 5, "NPLS ") != 0) continue;
    const long index = std::strtol(line.c_str() + 5, nullptr, 10);
    const std::vector<AttachmentObject*>& points = vessel.attachments();
    if (index >= 0 && static_cast<size_t>(index) < points.size()) {
      return *points[static_cast<size_t>(index)]->id();
    }
  }
  return "-";
}

}  // namespace sim
