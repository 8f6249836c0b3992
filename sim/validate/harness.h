// What every check stands on: the module loaded into the host core, as the
// simulator loads it, with a probe that holds each handle the module hands
// back against those the host gave that vessel; and a check's outcome.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_probe.h"
#include "core/module_loader.h"
#include "core/world.h"
#include "host/keys.h"

namespace validate {

// How a check ended, and why when it did not pass. A failing check may
// leave what vantrel-sim flies to show the fault: the lines of a vessel
// block of the module's class and the events of a timeline.
struct Outcome {
  enum class Verdict { kPass, kFail, kSkip };
  Verdict verdict = Verdict::kPass;
  std::string message;
  std::vector<std::string> block;
  std::vector<std::string> timeline;
};
inline Outcome Pass() { return {}; }
inline Outcome Fail(std::string message) {
  return {Outcome::Verdict::kFail, std::move(message), {}, {}};
}
inline Outcome Skip(std::string message) {
  return {Outcome::Verdict::kSkip, std::move(message), {}, {}};
}

// What a check is given: the module's file, how hard to try (1 to 10: the
// repetitions and input counts grow with it) and the seed of every random
// input.
struct CheckContext {
  std::string module_path;
  int level = 5;
  std::uint64_t seed = 0;
  // A count that grows with the level: base at level 5.
  int Scaled(int base) const { return base * level / 5 > 0 ? base * level / 5 : 1; }
};

// A call the module made of the simulator during class setup: the function
// and the numbers among its arguments, in order; the text of its text
// arguments.
struct SetupCall {
  std::string function;
  std::vector<double> numbers;
  std::vector<std::string> texts;
};

// The module in the host core's one world. Vessels are named V1, V2, ...
// and of the class "validated". The world is cleared when the harness goes.
class Harness final : public sim::HostProbe {
 public:
  // Opens the module; null with the reason in error when it cannot be used.
  static std::unique_ptr<Harness> Open(const std::string& path, std::string& error);
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;
  Harness(Harness&&) = delete;
  Harness& operator=(Harness&&) = delete;
  ~Harness();

  // A new vessel, as the simulator makes one at run time: ovcInit and class
  // setup, its state set (clbkSetStateEx), then post-creation and its
  // visual made, and the focus when no vessel has it; null when ovcInit
  // gave none.
  VesselObject* NewVessel();
  // A vessel made from a scenario block, as the simulator loads one: as
  // above, its block loaded in place of the state.
  VesselObject* LoadVessel(const std::vector<std::string>& lines);
  // Moves the input focus to the vessel (null: to none), telling the
  // vessel that loses it and the one that gains it.
  static void SetFocus(VesselObject* vessel);
  // Every mode the simulator tells a vessel of, switched through in turn:
  // HUD, attitude thrusters, aerodynamic controls, navigation and each
  // display's; and a generic message no module knows.
  static void ChangeModes(const VesselObject& vessel);
  // The vessel's block, as a scenario save writes it.
  static std::vector<std::string> Save(const VesselObject& vessel);
  // Removes the vessel: its focus taken, its visual dropped, and ovcExit
  // takes its interface back.
  void Remove(VesselObject& vessel);
  // A key pressed and released with the keys held; each answer goes to the
  // array.
  static std::array<int, 2> PressKey(const VesselObject& vessel, int key,
                                     const std::vector<int>& held);
  // One frame of the given length for the vessels: each begins its step,
  // the world's time moves on, each ends it; then the vessel with the focus
  // reads the keyboard and each moves its animations.
  static void Step(const std::vector<VesselObject*>& vessels, double length);
  // Room for so many vessels, so that making them allocates nothing of the
  // harness's own.
  void Reserve(size_t vessels) { live_.reserve(vessels + live_.size()); }
  // A payload of 1 kg on every free point of the vessel's that holds a child.
  static int AttachPayloads(VesselObject& vessel);

  // The first handle the module handed back that the host did not give the
  // vessel, described; empty while there is none.
  const std::string& handle_fault() const { return handle_fault_; }
  // The class setup calls, recorded while recording() is set.
  bool recording = false;
  std::vector<SetupCall> setup_calls;

  const sim::VesselModule& module() const { return *module_; }

  // HostProbe: what the module asks of the simulator.
  void AttachmentQueried(const VesselObject& vessel) override;
  void MassQueried(const VesselObject& vessel) override;
  void NameQueried(const VesselObject& vessel) override;
  void DefaultHudDrawn(const VesselObject& /*vessel*/) override {}
  std::optional<int> DateConverted() override { return std::nullopt; }
  void Defined(const VesselObject& /*vessel*/, std::string /*call*/) override {}
  void ScenarioLineParsed(const VesselObject& vessel, const char* line, void* status) override;
  void DetachRequested(const AttachmentObject& point) override;
  void InducedDragAsked(const std::array<double, 3>& /*arguments*/) override {}
  void WaveDragAsked(const std::array<double, 5>& /*arguments*/) override {}
  void ModuleCalled(std::string_view function, std::initializer_list<sim::CallValue> arguments,
                    std::initializer_list<sim::CallValue> results) override;
  void LibraryStarted(HINSTANCE /*module*/) override {}
  unsigned long NumberCall() override { return ++calls_; }
  void VesselRemoved(const VesselObject& /*vessel*/) override {}
  void WorldCleared() override {}

 private:
  explicit Harness(std::unique_ptr<sim::VesselModule> module);
  // What follows a vessel's state, made or loaded.
  static void Created(VesselObject& vessel);
  bool Live(const VesselObject* vessel) const;
  void HandleFault(std::string fault);

  std::unique_ptr<sim::VesselModule> module_;
  std::vector<const VesselObject*> live_;  // sorted, for lookups that allocate nothing
  int made_ = 0;
  unsigned long calls_ = 0;
  std::string handle_fault_;
};

// The module opened and its first vessel made, as most checks begin; the
// reason in error when either cannot be.
struct Start {
  std::unique_ptr<Harness> harness;
  VesselObject* vessel = nullptr;
  std::string error;
};
Start StartWithVessel(const CheckContext& context);

// Every key code, with the names of the modifiers a keyboard state may hold.
inline constexpr int kKeyCodes = OAPI_KEYSTATE_SIZE;
// The simulator's HUD modes (none, orbit, surface, docking), navigation
// modes (1 to 8) and the modes a display switches through.
inline constexpr int kHudModes = 4;
inline constexpr int kNavModes = 8;
inline constexpr int kMfdModes = 4;
// The modifiers, one a bit of a combination's number.
inline constexpr std::array<int, 6> kModifierKeys = {OAPI_KEY_LSHIFT,   OAPI_KEY_RSHIFT,
                                                     OAPI_KEY_LCONTROL, OAPI_KEY_RCONTROL,
                                                     OAPI_KEY_LALT,     OAPI_KEY_RALT};
// The keys held for a combination of modifiers.
std::vector<int> HeldModifiers(unsigned combination);
// A key event as messages name it: "key 38 (L) down, CTRL held", "key 200
// up, no modifier held". Made in a buffer of its own, so that describing a
// call into the module allocates nothing the heap checks would count.
struct KeyText {
  KeyText(int key, const char* action, const std::vector<int>& held);
  char text[96] = {};
};

// The random inputs of a check, from the run's seed and the check's name, so
// that each check draws the same inputs whichever others run.
std::mt19937_64 RandomFor(const CheckContext& context, std::string_view check);

// Text of a number as the messages write it.
std::string Number(double value);

}  // namespace validate
