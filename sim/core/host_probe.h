// A watcher of the simulator's side, for tests: the core tells it of what a
// module asks and defines, and a probe may answer Date2Int in the date's
// place. Programs set none, and then the core records nothing and makes no
// text of any call: it keeps only what the simulation needs.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "host/types.h"

struct AttachmentObject;
struct VesselObject;

namespace sim {

// A value that crossed the boundary in a call, as a record of the call keeps
// it: a number, a whole number, the bytes of a text (valid during the call
// only), a vessel, an attachment point, or another pointer, known by its
// address (null for none).
struct CallValue {
  enum class Kind { kNumber, kWhole, kText, kVessel, kPoint, kPointer };
  Kind kind = Kind::kPointer;
  double number = 0.0;
  long long whole = 0;
  std::string_view text;
  const void* pointer = nullptr;
};

inline CallValue Of(double value) { return {CallValue::Kind::kNumber, value, 0, {}, nullptr}; }
inline CallValue Of(long long value) { return {CallValue::Kind::kWhole, 0.0, value, {}, nullptr}; }
inline CallValue Of(int value) { return Of(static_cast<long long>(value)); }
inline CallValue Of(unsigned int value) { return Of(static_cast<long long>(value)); }
inline CallValue Of(bool value) { return Of(static_cast<long long>(value)); }
inline CallValue Of(const VesselObject* vessel) {
  return {CallValue::Kind::kVessel, 0.0, 0, {}, vessel};
}
inline CallValue Of(const AttachmentObject* point) {
  return {CallValue::Kind::kPoint, 0.0, 0, {}, point};
}
inline CallValue Text(std::string_view text) {
  return {CallValue::Kind::kText, 0.0, 0, text, nullptr};
}
// A text that may be null: a null pointer then.
inline CallValue Text(const char* text) {
  return text != nullptr ? Text(std::string_view(text)) : CallValue{};
}
inline CallValue Pointer(const void* pointer) {
  return {CallValue::Kind::kPointer, 0.0, 0, {}, pointer};
}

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
  // The module called one of the simulator's functions: its name (a method of
  // VESSEL's, VESSEL2's or VESSEL3's with the vessel it was called on as the
  // first argument), its arguments and what it gave back, in the order the
  // module made them. Told after the call, once its results are known.
  virtual void ModuleCalled(std::string_view function, std::initializer_list<CallValue> arguments,
                            std::initializer_list<CallValue> results) = 0;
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
