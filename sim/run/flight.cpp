/*
 * Plays timeline events on the simulation's module vessels and writes table rows through the
 * RunTable as it goes. Start writes the heading and one load row per vessel, then starts the
 * optional trace recorder. Each Run then advances time by steps, presses a key on the first
 * vessel, or draws a HUD frame for every vessel. Finish writes the table's end and flushes. Every
 * row passes through Write, which first calls the before_row observer and numbers rows in order,
 * while Put keeps the errno of the first failed write.
 */
#include "run/flight.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "core/scenario.h"
#include "host/keys.h"
#include "host/vessel.h"
#include "views/text_formats.h"

namespace sim {

namespace {

// The simulation starts at noon, 1 January 2000, as modified Julian date.
const double kStartMjd = 51544.5;
const double kSecondsPerDay = 86400.0;
// Vessel steps between two looks by the watcher: a few milliseconds of work,
// however many vessels a step has.
const std::int64_t kWorkBetweenLooks = 1 << 16;
// A key event is two rows: the press and the release.
const char kPressed[] = " (press)";
// This is the longer of the two suffixes, and MeasureRun adds its length to every key event's
// width so that either row fits.
const char kReleased[] = " (release)";

// One HUD frame of the vessel on a cleared sketchpad, as the simulator draws
// it; gives the callback's answer.
bool DrawFrame(const VesselObject& vessel, int width, int height, int mode,
               RecordingSketchpad& sketchpad) {
  // The HUD centre is set at the middle of the frame; for odd sizes the integer division rounds it
  // down.
  const HUDPAINTSPEC spec = {width, height, width / 2, height / 2};
  // Clearing first lets one sketchpad be reused across vessels and frames, so afterwards it holds
  // only this vessel's calls.
  sketchpad.Clear();
  return Callbacks(vessel).clbkDrawHUD(mode, &spec, &sketchpad);
}

}  // namespace

Flight::Flight(const Simulation& simulation, std::FILE* out, const RunTable& table)
    : simulation_(simulation), out_(out), table_(table) {}

void Flight::Start() {
  if (before_row_) before_row_();
  Put(table_.Heading());
  const std::vector<VesselObject*> vessels = simulation_.ModuleVessels();
  for (const VesselObject* vessel : vessels) Write(Record(*vessel, "load", {}));
  if (recorder_ != nullptr) recorder_->Start(vessels);
}

void Flight::Run(const TimelineEvent& event) {
  switch (event.kind) {
    case TimelineEvent::Kind::kStep:
      Step(event.step_count, event.step_length);
      for (const VesselObject* vessel : simulation_.ModuleVessels()) {
        Write(Record(*vessel, event.text, {}));
      }
      break;
    case TimelineEvent::Kind::kKey:
      PressKey(event);
      break;
    case TimelineEvent::Kind::kHud:
      DrawHudEvent(event);
      break;
  }
}

void Flight::Finish() {
  if (before_row_) before_row_();
  Put(table_.Ending());
  if (std::fflush(out_) != 0 && write_error_ == 0) write_error_ = errno;
}

void Flight::DrawHud(int width, int height, int mode, RecordingSketchpad& sketchpad) const {
  for (const VesselObject* vessel : simulation_.ModuleVessels()) {
    DrawFrame(*vessel, width, height, mode, sketchpad);
  }
}

// Each step, every vessel's step-begin callback runs, then every vessel's
// step-end callback. Steps neither create nor remove vessels, so the list is
// made once and the steps themselves allocate nothing.
void Flight::Step(std::int64_t count, double length) {
  const std::vector<VesselObject*> vessels = simulation_.ModuleVessels();
  // Each step counts one unit per vessel plus one, so progress still advances with no vessels. For
  // example, with 3 vessels a step counts 4, and on_progress runs about every 16384 steps.
  const auto work = static_cast<std::int64_t>(vessels.size()) + 1;
  for (std::int64_t step = 0; step < count; ++step, ++steps_) {
    // The check comes before the step's work, so the count passed to on_progress is the number of
    // steps already completed.
    if ((work_ += work) >= kWorkBetweenLooks && on_progress_) {
      work_ = 0;
      on_progress_(steps_);
    }
    time_ += length;
    world().time = time_;
    // Time in days since the start; for example, after 43200 s the date is half a day past
    // kStartMjd.
    const double mjd = kStartMjd + time_ / kSecondsPerDay;
    for (const VesselObject* vessel : vessels) Callbacks(*vessel).clbkStepBegin(time_, length, mjd);
    for (const VesselObject* vessel : vessels) Callbacks(*vessel).clbkStepEnd(time_, length, mjd);
    // The recorder sees the vessels once per step, after both callbacks of every vessel have run.
    if (recorder_ != nullptr) recorder_->Record(time_, length, vessels);
  }
}

// A key goes down and comes up again, with the named keys held throughout;
// the focus vessel, the first one, gets both events.
void Flight::PressKey(const TimelineEvent& event) {
  const std::vector<VesselObject*> vessels = simulation_.ModuleVessels();
  if (vessels.empty()) return;
  std::array<char, OAPI_KEYSTATE_SIZE> keyboard{};
  // The held keys and the pressed key are marked in a zeroed buffer indexed by key code. On
  // release only the pressed key is cleared, so the held keys stay down for both calls.
  for (int held : event.held_keys) keyboard[held] = static_cast<char>(OAPI_KEYSTATE_HELD);
  keyboard[event.key_code] = static_cast<char>(OAPI_KEYSTATE_HELD);
  VESSEL3& focus = Callbacks(*vessels.front());
  const int pressed = focus.clbkKeyEvent(event.key_code, true, keyboard.data());
  Write(Record(*vessels.front(), event.text + kPressed, {Answer::Kind::kNumber, pressed}));
  keyboard[event.key_code] = 0;
  const int released = focus.clbkKeyEvent(event.key_code, false, keyboard.data());
  Write(Record(*vessels.front(), event.text + kReleased, {Answer::Kind::kNumber, released}));
}

void Flight::DrawHudEvent(const TimelineEvent& event) {
  RecordingSketchpad sketchpad;
  for (const VesselObject* vessel : simulation_.ModuleVessels()) {
    const bool drawn =
        DrawFrame(*vessel, event.hud_width, event.hud_height, event.hud_mode, sketchpad);
    // The answer records whether clbkDrawHUD returned true. Only text calls go into the row, while
    // a kept frame gets every call through HudCalls.
    EventRecord record = Record(*vessel, event.text, {Answer::Kind::kBool, drawn ? 1 : 0});
    for (const SketchpadCall& call : sketchpad.calls()) {
      if (call.kind == SketchpadCall::Kind::kText) {
        record.hud.push_back({call.x, call.y, std::string(call.Text())});
      }
    }
    Write(record);
    if (hud_frames_ != nullptr) {
      hud_frames_->push_back({vessel->name(), time_, event.hud_width, event.hud_height,
                              event.hud_mode, HudCalls(sketchpad.calls())});
    }
  }
}

EventRecord Flight::Record(const VesselObject& vessel, const std::string& event,
                           Answer answer) const {
  EventRecord record;
  record.time = time_;
  record.vessel = vessel.name();
  record.event = event;
  record.answer = answer;
  record.empty_mass = vessel.empty_mass;
  // SelectedPortId returns the id pointer of one of this vessel's own attachment points, so the
  // pointer comparison in the loop finds the payload at the selected port.
  const std::string* selected = SelectedPortId(vessel);
  if (selected != nullptr) record.port = *selected;
  const std::vector<AttachmentObject*>& points = vessel.attachments();
  record.attached.reserve(points.size());
  // Only points holding a child are listed, each with its index among all of the vessel's points,
  // so the listed indices can skip numbers.
  for (size_t index = 0; index < points.size(); ++index) {
    const AttachmentObject& point = *points[index];
    if (point.child == nullptr) continue;
    record.attached.push_back({*point.id(), point.child->name(), index});
    if (point.id() == selected) record.payload = point.child->name();
  }
  return record;
}

void Flight::Write(const EventRecord& record) {
  if (before_row_) before_row_();
  // Rows are numbered from 0 in the order they are written, across all vessels and events.
  Put(table_.Record(record, records_++));
}

void Flight::Put(const std::string& text) {
  // Only the first failure's errno is kept, and later writes are still attempted.
  if (std::fputs(text.c_str(), out_) == EOF && write_error_ == 0) write_error_ = errno;
}

std::vector<HudCall> HudCalls(const std::vector<SketchpadCall>& calls) {
  std::vector<HudCall> records;
  for (const SketchpadCall& call : calls) {
    // Any call that is not text is recorded as a text-colour change, and only text calls carry a
    // string.
    const bool text = call.kind == SketchpadCall::Kind::kText;
    records.push_back({text ? HudCall::Kind::kText : HudCall::Kind::kSetTextColor, call.colour,
                       call.x, call.y, text ? std::string(call.Text()) : ""});
  }
  return records;
}

TextWidths MeasureRun(const Simulation& simulation, const std::vector<TimelineEvent>& events) {
  TextWidths widths;
  for (const TimelineEvent& event : events) {
    size_t width = DisplayWidth(event.text);
    // sizeof counts the terminating NUL, hence the minus one.
    if (event.kind == TimelineEvent::Kind::kKey) width += sizeof kReleased - 1;
    widths.event = std::max(widths.event, width);
  }
  for (const VesselObject* vessel : simulation.ModuleVessels()) {
    widths.vessel = std::max(widths.vessel, DisplayWidth(vessel->name()));
    for (const auto& point : vessel->attachments()) {
      widths.port = std::max(widths.port, DisplayWidth(*point->id()));
      if (point->child != nullptr) {
        widths.payload = std::max(widths.payload, DisplayWidth(point->child->name()));
      }
    }
  }
  return widths;
}

}  // namespace sim
