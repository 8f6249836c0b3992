/*
 * Drives a loaded vessel module the way the host would. Open loads the module and builds a
 * Harness, which clears the world and makes itself the world's probe. NewVessel and LoadVessel
 * create vessels through ovcInit and then run the state and creation callbacks, while Step,
 * PressKey, ChangeModes, Save and Remove run the rest. Every module callback sits between
 * BeginCall and EndCall, so a fault can name the call in progress. The probe hooks check the
 * handles the module passes against the sorted live_ list and keep only the first fault. The
 * file-scope focus pointer is shared by every Harness, and the destructor resets it.
 */
#include "validate/harness.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>

#include "core/scenario.h"
#include "host/vessel.h"
#include "run/timeline.h"
#include "validate/module_call.h"

namespace validate {

namespace {

constexpr char kClassName[] = "validated";
// The state a vessel made at run time is given, zeroed: the host core keeps
// none of its own.
alignas(16) const unsigned char kCreationState[1024] = {};
// The renderer's handle of a vessel's visual: opaque to the module.
int visual_marker = 0;
// The address of a file-scope int is never null, so the module gets a real-looking handle. The
// same handle goes to clbkVisualCreated and to clbkVisualDestroyed.
void* const kVisual = &visual_marker;
// A message of the simulator's that no module knows: answered 0.
constexpr int kUnknownMessage = 0x7FFF0001;
// The keyboard of a frame with no key held.
char quiet_keyboard[OAPI_KEYSTATE_SIZE] = {};
// The vessel with the input focus, or null.
VesselObject* focus = nullptr;
// The modified Julian date at time 0, and a day's seconds.
constexpr double kEpoch = 51544.5;
// Step hands the module kEpoch + time / kDay as the date, so time 43200 s gives 51545.0.
constexpr double kDay = 86400.0;

}  // namespace

// The load is bracketed so that a crash in the module's static constructors is named. A null
// module gives a null harness, with error left as VesselModule::Open wrote it.
std::unique_ptr<Harness> Harness::Open(const std::string& path, std::string& error) {
  BeginCall("the module's load (its static constructors and load handler)");
  std::unique_ptr<sim::VesselModule> module = sim::VesselModule::Open(path, error);
  EndCall();
  if (module == nullptr) return nullptr;
  return std::unique_ptr<Harness>(new Harness(std::move(module)));
}

// Clearing first keeps vessels from an earlier harness out of this one's world.
Harness::Harness(std::unique_ptr<sim::VesselModule> module) : module_(std::move(module)) {
  sim::world().Clear();
  sim::World::probe = this;
}

Harness::~Harness() {
  focus = nullptr;
  // Gone while an exception from the module unwinds, it keeps the place
  // that exception left.
  const bool noting = std::uncaught_exceptions() == 0;
  if (noting) BeginCall("ovcExit of the vessels left");
  // Clearing the world runs ovcExit for each vessel still there. This must happen before
  // module_.reset, while the module's code is still loaded.
  sim::world().Clear();
  if (noting) EndCall();
  // The probe is cleared before unload, so nothing the module does while unloading reaches a
  // harness that is being destroyed.
  sim::World::probe = nullptr;
  if (noting) BeginCall("the module's unload (its load handler and static destructors)");
  module_.reset();
  if (noting) EndCall();
}

VesselObject* Harness::NewVessel() {
  // made_ is shared with LoadVessel, so names run V1, V2 and so on and never repeat within one
  // harness.
  std::string name = "V" + std::to_string(++made_);
  BeginCall("ovcInit and class setup (vessel %d)", made_);
  VesselObject* vessel = sim::world().AddModuleVessel(std::move(name), kClassName, *module_);
  EndCall();
  if (vessel == nullptr) return nullptr;
  // Inserting at upper_bound keeps live_ sorted, which Live and Remove rely on for their binary
  // searches.
  live_.insert(std::upper_bound(live_.begin(), live_.end(), vessel), vessel);
  // Made at run time: from a state the simulator holds, not a block.
  BeginCall("clbkSetStateEx (vessel %d, a zeroed state)", made_);
  sim::Callbacks(*vessel).clbkSetStateEx(kCreationState);
  EndCall();
  Created(*vessel);
  return vessel;
}

VesselObject* Harness::LoadVessel(const std::vector<std::string>& lines) {
  // The block holds views into lines, so lines must outlive the clbkLoadState call below.
  const std::vector<std::string_view> views = sim::LineViews(lines);
  std::string name = "V" + std::to_string(++made_);
  // Made as the simulator makes it, the block's lines handed over after
  // class setup; the vessel is known before then, for the probe.
  BeginCall("ovcInit and class setup (vessel %d)", made_);
  VesselObject* vessel = sim::world().AddModuleVessel(std::move(name), kClassName, *module_);
  EndCall();
  if (vessel == nullptr) return nullptr;
  live_.insert(std::upper_bound(live_.begin(), live_.end(), vessel), vessel);
  sim::ScenarioBlock block(views);
  BeginCall("clbkLoadState (a block of %d lines)", static_cast<int>(lines.size()));
  // The vessel itself is passed as the status. ScenarioLineParsed demands that exact pointer back.
  sim::Callbacks(*vessel).clbkLoadState(&block, vessel);
  EndCall();
  Created(*vessel);
  return vessel;
}

void Harness::Created(VesselObject& vessel) {
  VESSEL3& callbacks = sim::Callbacks(vessel);
  BeginCall("clbkPostCreation");
  callbacks.clbkPostCreation();
  EndCall();
  BeginCall("clbkVisualCreated");
  callbacks.clbkVisualCreated(kVisual, 1);
  EndCall();
  // Only a vessel made while no vessel holds the focus receives it. Later vessels stay unfocused
  // until SetFocus is called.
  if (focus == nullptr) SetFocus(&vessel);
}

// Passing the current holder does nothing. Otherwise the old holder is told first, then the new
// one, and both get the same gaining and losing interfaces. Passing null only takes the focus
// away.
void Harness::SetFocus(VesselObject* vessel) {
  VesselObject* old = focus;
  if (old == vessel) return;
  focus = vessel;
  VESSEL* const gaining = vessel != nullptr ? vessel->interface : nullptr;
  VESSEL* const losing = old != nullptr ? old->interface : nullptr;
  if (old != nullptr) {
    BeginCall("clbkFocusChanged (focus taken)");
    sim::Callbacks(*old).clbkFocusChanged(false, gaining, losing);
    EndCall();
  }
  if (vessel != nullptr) {
    BeginCall("clbkFocusChanged (focus given)");
    sim::Callbacks(*vessel).clbkFocusChanged(true, gaining, losing);
    EndCall();
  }
}

void Harness::ChangeModes(const VesselObject& vessel) {
  VESSEL3& callbacks = sim::Callbacks(vessel);
  // The loop runs kHudModes + 1 times on mode % kHudModes, so the module ends back in mode 0. With
  // four modes the sequence is 0, 1, 2, 3, 0.
  for (int mode = 0; mode <= kHudModes; ++mode) {
    BeginCall("clbkHUDMode (mode %d)", mode % kHudModes);
    callbacks.clbkHUDMode(mode % kHudModes);
    EndCall();
  }
  for (int mode = 0; mode < 3; ++mode) {
    BeginCall("clbkRCSMode (mode %d)", mode);
    callbacks.clbkRCSMode(mode);
    EndCall();
  }
  for (unsigned long mode = 0; mode < 8; ++mode) {
    BeginCall("clbkADCtrlMode (mode %lu)", mode);
    callbacks.clbkADCtrlMode(mode);
    EndCall();
  }
  // Every navigation mode from 1 to kNavModes is switched on and then off again.
  for (int mode = 1; mode <= kNavModes; ++mode) {
    for (const bool active : {true, false}) {
      BeginCall("clbkNavMode (mode %d, %s)", mode, active ? "on" : "off");
      callbacks.clbkNavMode(mode, active);
      EndCall();
    }
  }
  for (int display = 0; display < 2; ++display) {
    for (int mode = 0; mode < kMfdModes; ++mode) {
      BeginCall("clbkMFDMode (display %d, mode %d)", display, mode);
      callbacks.clbkMFDMode(display, mode);
      EndCall();
    }
  }
  BeginCall("clbkGeneric (message 0x%X, which no module knows)", kUnknownMessage);
  callbacks.clbkGeneric(kUnknownMessage, 0, nullptr);
  EndCall();
}

std::vector<std::string> Harness::Save(const VesselObject& vessel) {
  BeginCall("clbkSaveState");
  std::vector<std::string> lines = sim::SaveVesselState(vessel);
  EndCall();
  return lines;
}

void Harness::Remove(VesselObject& vessel) {
  // The payloads on its points go with it; they carry none of their own.
  for (const AttachmentObject* point : vessel.attachments()) {
    // Payload children are removed through the world directly, with no module callbacks, because
    // they belong to no module.
    if (point->child != nullptr) sim::world().RemoveVessel(*point->child);
  }
  const auto place = std::lower_bound(live_.begin(), live_.end(), &vessel);
  // The handle leaves live_ before the module's last callbacks run. From then on, a query with it
  // counts as a fault unless the vessel is attached somewhere.
  if (place != live_.end() && *place == &vessel) live_.erase(place);
  // The focus is taken away while the vessel still exists, so its focus-taken callback comes
  // before clbkVisualDestroyed and ovcExit.
  if (focus == &vessel) SetFocus(nullptr);
  BeginCall("clbkVisualDestroyed");
  sim::Callbacks(vessel).clbkVisualDestroyed(kVisual, 0);
  EndCall();
  BeginCall("ovcExit");
  sim::world().RemoveVessel(vessel);
  EndCall();
}

std::array<int, 2> Harness::PressKey(const VesselObject& vessel, int key,
                                     const std::vector<int>& held) {
  // Only the held modifiers and the key are marked, and none of them is bounds-checked. Each one
  // must be below OAPI_KEYSTATE_SIZE.
  std::array<char, OAPI_KEYSTATE_SIZE> keyboard{};
  for (int modifier : held) keyboard[modifier] = static_cast<char>(OAPI_KEYSTATE_HELD);
  keyboard[key] = static_cast<char>(OAPI_KEYSTATE_HELD);
  VESSEL3& callbacks = sim::Callbacks(vessel);
  BeginCall("clbkKeyEvent (%s)", KeyText(key, "down", held).text);
  const int pressed = callbacks.clbkKeyEvent(key, true, keyboard.data());
  EndCall();
  // The release clears only the key, so the modifiers still read as held. The two answers come
  // back in the order down, then up.
  keyboard[key] = 0;
  BeginCall("clbkKeyEvent (%s)", KeyText(key, "up", held).text);
  const int released = callbacks.clbkKeyEvent(key, false, keyboard.data());
  EndCall();
  return {pressed, released};
}

void Harness::Step(const std::vector<VesselObject*>& vessels, double length) {
  sim::World& world = sim::world();
  BeginCall("clbkStepBegin (time %g, step %g)", world.time, length);
  for (const VesselObject* vessel : vessels) {
    sim::Callbacks(*vessel).clbkStepBegin(world.time, length, kEpoch + world.time / kDay);
  }
  EndCall();
  // The clock moves between the two phases. With time 0 and length 0.02, clbkStepBegin sees 0 and
  // clbkStepEnd sees 0.02.
  world.time += length;
  BeginCall("clbkStepEnd (time %g, step %g)", world.time, length);
  for (const VesselObject* vessel : vessels) {
    sim::Callbacks(*vessel).clbkStepEnd(world.time, length, kEpoch + world.time / kDay);
  }
  EndCall();
  // The frame's other callbacks: the keyboard to the vessel with the focus,
  // the animations of every vessel.
  if (focus != nullptr && std::find(vessels.begin(), vessels.end(), focus) != vessels.end()) {
    BeginCall("clbkConsumeDirectKey (no key held)");
    sim::Callbacks(*focus).clbkConsumeDirectKey(quiet_keyboard);
    EndCall();
  }
  BeginCall("clbkAnimate (time %g)", world.time);
  for (const VesselObject* vessel : vessels) sim::Callbacks(*vessel).clbkAnimate(world.time);
  EndCall();
}

int Harness::AttachPayloads(VesselObject& vessel) {
  int attached = 0;
  for (AttachmentObject* point : vessel.attachments()) {
    // Points facing a parent and points already holding a child are skipped, so a second call
    // attaches nothing and returns 0.
    if (point->to_parent() || point->child != nullptr) continue;
    const std::string name = vessel.name() + ".P" + std::to_string(++attached);
    VesselObject& payload = sim::world().AddVessel(name, sim::kPayloadClass);
    // Each payload is a plain vessel with a mass of 1, named after its parent, for example V1.P1,
    // V1.P2.
    payload.empty_mass = 1.0;
    sim::World::Attach(payload, *point);
  }
  return attached;
}

bool Harness::Live(const VesselObject* vessel) const {
  // Attached children count as live even though live_ holds only vessels this harness made.
  return std::binary_search(live_.begin(), live_.end(), vessel) ||
         (vessel != nullptr && vessel->attached_to != nullptr);
}

void Harness::HandleFault(std::string fault) {
  // Only the first fault is kept, so the message names the earliest misuse.
  if (handle_fault_.empty()) handle_fault_ = std::move(fault);
}

void Harness::AttachmentQueried(const VesselObject& vessel) {
  if (!Live(&vessel)) HandleFault("GetAttachmentStatus on a vessel the host did not give");
}

void Harness::MassQueried(const VesselObject& vessel) {
  // A vessel that has been released from a point may still be named or weighed by the module.
  if (!Live(&vessel) && vessel.released_from() == nullptr) {
    HandleFault("oapiGetMass of a handle the host did not give");
  }
}

void Harness::NameQueried(const VesselObject& vessel) {
  if (!Live(&vessel) && vessel.released_from() == nullptr) {
    HandleFault("oapiGetObjectName of a handle the host did not give");
  }
}

void Harness::ScenarioLineParsed(const VesselObject& vessel, const char* /*line*/, void* status) {
  if (status != &vessel) HandleFault("ParseScenarioLineEx with a status the host did not give");
}

void Harness::DetachRequested(const AttachmentObject& point) {
  if (!Live(point.owner())) HandleFault("DetachChild on a point of a vessel the host did not give");
}

// The first vessel argument is taken as the caller. Every point argument after it must belong to
// that vessel, while points before any vessel argument are not checked.
void Harness::ModuleCalled(std::string_view function,
                           std::initializer_list<sim::CallValue> arguments,
                           std::initializer_list<sim::CallValue> /*results*/) {
  const VesselObject* caller = nullptr;
  for (const sim::CallValue& argument : arguments) {
    if (argument.kind == sim::CallValue::Kind::kVessel) {
      const auto* vessel = static_cast<const VesselObject*>(argument.pointer);
      if (caller == nullptr) caller = vessel;
    } else if (argument.kind == sim::CallValue::Kind::kPoint && caller != nullptr) {
      const auto* point = static_cast<const AttachmentObject*>(argument.pointer);
      if (point != nullptr && point->owner() != caller) {
        HandleFault(std::string(function) + " on a point of another vessel's");
      }
    }
  }
  // Calls are recorded only while recording is set, as CheckClassSetup does around NewVessel.
  if (!recording) return;
  SetupCall call{std::string(function), {}, {}};
  for (const sim::CallValue& argument : arguments) {
    if (argument.kind == sim::CallValue::Kind::kNumber) call.numbers.push_back(argument.number);
    if (argument.kind == sim::CallValue::Kind::kText) call.texts.emplace_back(argument.text);
  }
  setup_calls.push_back(std::move(call));
}

// On failure, error is non-empty. The harness may still be open with a null vessel, and the caller
// owns it either way.
Start StartWithVessel(const CheckContext& context) {
  Start start;
  start.harness = Harness::Open(context.module_path, start.error);
  if (start.harness == nullptr) return start;
  start.vessel = start.harness->NewVessel();
  if (start.vessel == nullptr) start.error = "ovcInit gave no vessel";
  return start;
}

// Bit i of combination selects kModifierKeys[i], so combination 5 holds modifiers 0 and 2.
std::vector<int> HeldModifiers(unsigned combination) {
  std::vector<int> held;
  for (size_t bit = 0; bit < kModifierKeys.size(); ++bit) {
    if ((combination & (1U << bit)) != 0) held.push_back(kModifierKeys[bit]);
  }
  return held;
}

// Builds text such as "key 3 (name) down, A+B held", or "key 3 down, no modifier held" when the
// key has no name and no modifier is held.
KeyText::KeyText(int key, const char* action, const std::vector<int>& held) {
  const std::string_view name = sim::NameOfKey(key);
  int used = name.empty() ? std::snprintf(text, sizeof text, "key %d %s, ", key, action)
                          : std::snprintf(text, sizeof text, "key %d (%.*s) %s, ", key,
                                          static_cast<int>(name.size()), name.data(), action);
  for (size_t index = 0; index < held.size(); ++index) {
    const std::string_view modifier = sim::NameOfKey(held[index]);
    used +=
        std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%s%.*s",
                      index == 0 ? "" : "+", static_cast<int>(modifier.size()), modifier.data());
  }
  std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%s",
                held.empty() ? "no modifier held" : " held");
}

std::mt19937_64 RandomFor(const CheckContext& context, std::string_view check) {
  // FNV-1a, the same on every platform, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char character : check) {
    hash = (hash ^ static_cast<unsigned char>(character)) * 1099511628211ULL;
  }
  // Mixing the shared seed with a hash of the check's name gives each check its own stream, which
  // can be repeated from the same seed.
  std::mt19937_64 random(context.seed ^ hash);
  return random;
}

std::string Number(double value) {
  char text[32];
  // to_chars writes the shortest text that reads back to the same value, with no terminator, so
  // the string is built from the written range.
  const auto result = std::to_chars(std::begin(text), std::end(text), value);
  return {text, result.ptr};
}

}  // namespace validate
