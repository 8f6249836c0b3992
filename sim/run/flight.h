// A flight of the stand-in: the events of a timeline applied to the world's
// module vessels, with a table of what happened written as it goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/recording_sketchpad.h"
#include "run/run_trace.h"
#include "run/simulation.h"
#include "run/timeline.h"
#include "views/records.h"
#include "views/run_table.h"

namespace sim {

class Flight {
 public:
  // The table's records go to out in the table's format.
  Flight(const Simulation& simulation, std::FILE* out, const RunTable& table);

  // Also read every vessel after every time step into the recorder, or keep
  // each HUD frame that a hud event draws. Both before Start.
  void RecordTrace(TraceRecorder& recorder) { recorder_ = &recorder; }
  void KeepHudFrames(std::vector<HudFrame>& frames) { hud_frames_ = &frames; }

  // The run's observers from now on: on_progress is called every so often
  // while the run steps (a few hundred times a second) with the steps taken
  // so far; before_row before each row of the table is written. Either may
  // throw to stop the run.
  void SetObservers(std::function<void(std::int64_t steps)> on_progress,
                    std::function<void()> before_row) {
    on_progress_ = std::move(on_progress);
    before_row_ = std::move(before_row);
  }

  // The table's heading and the state right after loading.
  void Start();
  void Run(const TimelineEvent& event);
  // The table's end, flushed.
  void Finish();
  // The system's reason why the table's first failed write failed; 0 while
  // none has.
  int write_error() const { return write_error_; }
  // One HUD frame of every module vessel on the sketchpad, as the simulator
  // draws it; the last vessel's drawing stays recorded.
  void DrawHud(int width, int height, int mode, RecordingSketchpad& sketchpad) const;

 private:
  void Step(std::int64_t count, double length);
  void PressKey(const TimelineEvent& event);
  void DrawHudEvent(const TimelineEvent& event);
  EventRecord Record(const VesselObject& vessel, const std::string& event, Answer answer) const;
  void Write(const EventRecord& record);
  void Put(const std::string& text);

  const Simulation& simulation_;
  std::FILE* out_;
  const RunTable& table_;
  size_t records_ = 0;
  double time_ = 0.0;
  std::int64_t steps_ = 0;  // taken so far
  std::int64_t work_ = 0;   // vessel steps since on_progress_ was last called
  std::function<void(std::int64_t steps)> on_progress_;
  std::function<void()> before_row_;
  int write_error_ = 0;
  TraceRecorder* recorder_ = nullptr;
  std::vector<HudFrame>* hud_frames_ = nullptr;
};

// The calls of a HUD frame as the views read them.
std::vector<HudCall> HudCalls(const std::vector<SketchpadCall>& calls);

// The widths the text table needs for the vessels and payloads of the
// simulation and the events of the timeline.
TextWidths MeasureRun(const Simulation& simulation, const std::vector<TimelineEvent>& events);

}  // namespace sim
