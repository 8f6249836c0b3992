// A watcher of the simulator's side, for tests: the core tells it of what a
// module asks and defines, and a probe may answer Date2Int in the date's
// place. Programs set none, and then the core records nothing and makes no
// text of any call: it keeps only what the simulation needs.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/types.h"

struct AttachmentObject;
struct VesselObject;

namespace sim {

class HostProbe {
 public:
  HostProbe(const HostProbe&) = delete;
  HostProbe& operator=(const HostProbe&) = delete;
  HostProbe(HostProbe&&) = delete;
  HostProbe& operator=(HostProbe&&) = delete;

  // GetAttachmentStatus was called through the vessel's interface.
  virtual void AttachmentQueried(const VesselObject& vessel) = 0;
  // oapiGetMass was called for the vessel.
  virtual void MassQueried(const VesselObject& vessel) = 0;
  // oapiGetObjectName was called for the vessel.
  virtual void NameQueried(const VesselObject& vessel) = 0;
  // The default Sketchpad HUD callback ran for the vessel.
  virtual void DefaultHudDrawn(const VesselObject& vessel) = 0;
  // Date2Int was called; an answer given here replaces the date's.
  virtual std::optional<int> DateConverted() = 0;
  // A definition call of the vessel's class setup, as text: the call's name
  // and its arguments, doubles in their shortest exact form.
  virtual void Defined(const VesselObject& vessel, std::string call) = 0;
  // The vessel's module handed a scenario line back with the status pointer
  // it got; the line is the module's, valid during the call only.
  virtual void ScenarioLineParsed(const VesselObject& vessel, const char* line, void* status) = 0;
  // DetachChild was called for the point, holding a vessel or not.
  virtual void DetachRequested(const AttachmentObject& point) = 0;
  // oapiGetInducedDrag and oapiGetWaveDrag were called with these arguments;
  // coefficient functions call them many times a step.
  virtual void InducedDragAsked(const std::array<double, 3>& arguments) = 0;
  virtual void WaveDragAsked(const std::array<double, 5>& arguments) = 0;
  // InitLib was called with the module's instance handle.
  virtual void LibraryStarted(HINSTANCE module) = 0;
  // A number for a call that tests order against others, from 1 up: those on
  // a drawing surface, and those a probe is told of.
  virtual unsigned long NumberCall() = 0;
  // The vessel is about to be removed.
  virtual void VesselRemoved(const VesselObject& vessel) = 0;
  // The world was cleared: every vessel is gone.
  virtual void WorldCleared() = 0;

 protected:
  HostProbe() = default;
  ~HostProbe() = default;
};

}  // namespace sim
