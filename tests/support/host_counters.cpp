/*
 * Records what a module asks of and tells the simulator: per vessel, in a fixed table of 64
 * entries, counts of attachment, mass and name queries, HUD draws and detach requests, with the
 * texts handed back; module-wide, date conversions, drag arguments and library starts. The world's
 * probe points at the one instance from static initialization, so every hook reported through
 * World::probe lands here. A vessel claims an entry by its address the first time a hook names it,
 * frees it when removed, and clearing the world resets all entries. Stamped calls take numbers
 * from one counter shared by every kind.
 */
#include "support/host_counters.h"

#include <algorithm>
#include <cstdlib>

#include "core/world.h"

namespace sim {

namespace {

// Watching from before the first test.
const bool kInstalled = [] {
  // Set during static initialization, so it holds before any test runs.
  World::probe = &host_counters();
  return true;
}();

// Returned by reference for a vessel with no entry, so it lives as long as the program.
const VesselTexts kNoTexts;

}  // namespace

VesselCounts HostCounters::Of(const VesselObject& vessel) const {
  for (const Entry& entry : entries_) {
    if (entry.vessel == &vessel) return entry.counts;
  }
  return {};
}

const VesselTexts& HostCounters::TextsOf(const VesselObject& vessel) const {
  for (const Entry& entry : entries_) {
    if (entry.vessel == &vessel) return entry.texts;
  }
  return kNoTexts;
}

// Looks up the vessel by address, else claims the first slot whose vessel is null; the table never
// grows.
HostCounters::Entry& HostCounters::Find(const VesselObject& vessel) {
  for (Entry& entry : entries_) {
    if (entry.vessel == &vessel) return entry;
  }
  for (Entry& entry : entries_) {
    if (entry.vessel == nullptr) {
      entry.vessel = &vessel;
      return entry;
    }
  }
  // All 64 slots hold vessels; aborting keeps another vessel's entry from being overwritten.
  std::abort();  // more vessels than a test needs
}

void HostCounters::AttachmentQueried(const VesselObject& vessel) {
  VesselCounts& counts = Find(vessel).counts;
  ++counts.attachment_queries;
  // The next number from the shared counter: if five numbers were already taken, this query is
  // stamped 6.
  counts.latest_attachment_query = NumberCall();
}
void HostCounters::MassQueried(const VesselObject& vessel) { ++Find(vessel).counts.mass_queries; }
void HostCounters::NameQueried(const VesselObject& vessel) {
  VesselCounts& counts = Find(vessel).counts;
  ++counts.name_queries;
  counts.latest_name_query = NumberCall();
}
void HostCounters::DefaultHudDrawn(const VesselObject& vessel) {
  VesselCounts& counts = Find(vessel).counts;
  ++counts.default_hud_draws;
  counts.latest_default_hud_draw = NumberCall();
}

std::optional<int> HostCounters::DateConverted() {
  ++date_to_int_calls;
  return date_to_int_answer;
}

void HostCounters::Defined(const VesselObject& vessel, std::string call) {
  Find(vessel).texts.definition_calls.push_back(std::move(call));
}

void HostCounters::ScenarioLineParsed(const VesselObject& vessel, const char* line, void* status) {
  Find(vessel).texts.parsed_scenario_lines.push_back({line, status});
}

void HostCounters::DetachRequested(const AttachmentObject& point) {
  // The point's place in its owner's attachment list picks the counter; a point missing from the
  // list gives the list's size as its index.
  const auto& points = point.owner()->attachments();
  const auto place = std::find_if(points.begin(), points.end(),
                                  [&](const AttachmentObject* held) { return held == &point; });
  const auto index = place - points.begin();
  if (index >= VesselCounts::kPoints) std::abort();  // more points than a test needs
  ++Find(*point.owner()).counts.detach_requests[static_cast<size_t>(index)];
}

void HostCounters::InducedDragAsked(const std::array<double, 3>& arguments) {
  induced_drag_arguments = arguments;
}
void HostCounters::WaveDragAsked(const std::array<double, 5>& arguments) {
  wave_drag_arguments = arguments;
}

void HostCounters::LibraryStarted(HINSTANCE module) { init_lib_calls.push_back(module); }

// Pre-increment, so the first number is 1 and a latest_* field of 0 means no call yet.
unsigned long HostCounters::NumberCall() { return ++calls_numbered_; }

void HostCounters::VesselRemoved(const VesselObject& vessel) {
  for (Entry& entry : entries_) {
    // A reset entry has a null vessel, which Find treats as free, so a vessel added later at the
    // same address starts from zero.
    if (entry.vessel == &vessel) entry = {};
  }
}

void HostCounters::WorldCleared() {
  // calls_numbered_ is kept, so call numbers keep rising across clears.
  entries_ = {};
  date_to_int_calls = 0;
  date_to_int_answer.reset();
  init_lib_calls.clear();
  induced_drag_arguments.reset();
  wave_drag_arguments.reset();
}

HostCounters& host_counters() {
  // Built on first use, so kInstalled can reach it during static initialization whatever order
  // files are initialized in.
  static HostCounters counters;
  return counters;
}

}  // namespace sim
