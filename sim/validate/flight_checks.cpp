// The vessel in flight: its keys, its steps and frames, and the caller's
// floating-point environment across every callback.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "validate/checks.h"
#include "validate/fp_environment.h"
#include "validate/host_heap.h"
#include "validate/hud_surface.h"
#include "validate/module_call.h"
#include "validate/options.h"
#include "validate/random_flight.h"

namespace validate {

namespace {

// Every combination of the modifier keys.
constexpr unsigned kModifierCombinations = 1U << kModifierKeys.size();
// The HUD a frame draws.
constexpr int kHudWidth = 1280;
constexpr int kHudHeight = 720;
// A step's length in the steady frames, seconds.
constexpr double kFrameLength = 0.02;

// A frame: a step of every vessel, then the HUD of the first.
void Frame(const std::vector<VesselObject*>& vessels) {
  Harness::Step(vessels, kFrameLength);
  CheckingSketchpad sketchpad(kHudWidth, kHudHeight);
  DrawHud(*vessels.front(), kHudWidth, kHudHeight, 1, sketchpad);
}

}  // namespace

Outcome CheckKeys(const CheckContext& context) {
  Start start = StartWithVessel(context);
  if (!start.error.empty()) return Fail(start.error);
  const std::unique_ptr<Harness>& harness = start.harness;
  VesselObject* vessel = start.vessel;
  Harness::AttachPayloads(*vessel);
  std::vector<std::vector<int>> held;
  for (unsigned combination = 0; combination < kModifierCombinations; ++combination) {
    held.push_back(HeldModifiers(combination));
  }
  // The first round settles what the module keeps for good (a cache made on
  // a first press); a round after it that ends with more left is a leak.
  const int rounds = std::max(2, context.Scaled(1));
  std::int64_t live_after_first_round = 0;
  std::uint64_t allocations = 0;
  std::string first_keeper;  // the first press of a later round that kept a block
  for (int round = 0; round < rounds; ++round) {
    if (round == 1) {
      live_after_first_round = Heap().Live();
      allocations = Heap().allocations;
      WatchAllocatingCalls();
    }
    for (int key = 0; key < kKeyCodes; ++key) {
      for (const std::vector<int>& modifiers : held) {
        const std::int64_t live = Heap().Live();
        const std::array<int, 2> answers = Harness::PressKey(*vessel, key, modifiers);
        if (round > 0 && first_keeper.empty() && Heap().Live() > live) {
          first_keeper = KeyText(key, "pressed", modifiers).text;
        }
        for (size_t index = 0; index < answers.size(); ++index) {
          if (answers[index] != 0 && answers[index] != 1) {
            return Fail(std::string(KeyText(key, index == 0 ? "down" : "up", modifiers).text) +
                        " answered " + std::to_string(answers[index]));
          }
        }
      }
    }
  }
  const std::int64_t left = Heap().Live() - live_after_first_round;
  if (left > 0) {
    return Fail(std::to_string(left) + " allocation(s) of the host's heap left by key events in " +
                std::to_string(rounds - 1) + " round(s) after the first, the first by " +
                first_keeper);
  }
  // A key is a person's act, not a frame: what a key event allocates and
  // frees again is a fault only above the default level.
  if (context.level > kDefaultLevel && Heap().allocations != allocations) {
    return Fail(std::to_string(Heap().allocations - allocations) +
                " allocation(s) of the host's heap in key events, each freed again (above level " +
                std::to_string(kDefaultLevel) + ", a key event allocates nothing), the first in " +
                FirstAllocatingCall());
  }
  if (!harness->handle_fault().empty()) return Fail(harness->handle_fault());
  return Pass();
}

Outcome CheckSteadyFrames(const CheckContext& context) {
  Start start = StartWithVessel(context);
  if (!start.error.empty()) return Fail(start.error);
  const std::unique_ptr<Harness>& harness = start.harness;
  VesselObject* vessel = start.vessel;
  const std::vector<VesselObject*> vessels = {vessel};
  Harness::AttachPayloads(*vessel);
  const int frames = context.Scaled(2000);
  // Each stretch of frames begins with the children as the host left them:
  // all attached, then every other one released, then none left.
  for (int stretch = 0; stretch < 3; ++stretch) {
    if (stretch > 0) {
      int index = 0;
      for (AttachmentObject* point : vessel->attachments()) {
        if (point->child != nullptr && (stretch == 2 || index++ % 2 == 0)) {
          vessel->interface->DetachChild(point, 0.0);
        }
      }
    }
    Frame(vessels);  // the first frame after a change may settle something
    const std::uint64_t allocations = Heap().allocations;
    const std::int64_t live = Heap().Live();
    WatchAllocatingCalls();
    for (int frame = 0; frame < frames; ++frame) Frame(vessels);
    if (Heap().allocations != allocations) {
      return Fail(std::to_string(Heap().allocations - allocations) +
                  " allocation(s) of the host's heap in " + std::to_string(frames) +
                  " frames (stretch " + std::to_string(stretch + 1) + " of 3), the first in " +
                  FirstAllocatingCall());
    }
    if (Heap().Live() != live) return Fail("the host's heap grew over the frames");
  }
  if (!harness->handle_fault().empty()) return Fail(harness->handle_fault());
  return Pass();
}

Outcome CheckFloatingPointState(const CheckContext& context) {
  if (UnusualCallers().empty()) return Skip("this machine has no environment to vary");
  std::string error;
  std::unique_ptr<Harness> harness = Harness::Open(context.module_path, error);
  if (harness == nullptr) return Fail(error);
  const FpEnvironment own = CurrentFpEnvironment();
  std::string fault;
  // Runs the callback under the caller's environment and notes the first
  // that does not give it back.
  const auto under = [&fault, &own](const FpEnvironment& caller, const char* callback,
                                    const auto& call) {
    SetFpEnvironment(caller);
    const FpEnvironment before = CurrentFpEnvironment();
    call();
    const FpEnvironment after = CurrentFpEnvironment();
    SetFpEnvironment(own);
    if (fault.empty() && after != before) {
      fault = std::string(callback) + " left " + Describe(after) + " to a caller of " +
              Describe(before);
    }
  };
  std::mt19937_64 random = RandomFor(context, "floating-point-state");
  for (const FpEnvironment& caller : UnusualCallers()) {
    VesselObject* vessel = nullptr;
    under(caller, "ovcInit and class setup", [&] { vessel = harness->NewVessel(); });
    if (vessel == nullptr) return Fail("ovcInit gave no vessel");
    Harness::AttachPayloads(*vessel);
    const std::vector<VesselObject*> vessels = {vessel};
    for (const sim::TimelineEvent& event : RandomFlight(random, context.Scaled(20))) {
      if (event.kind == sim::TimelineEvent::Kind::kKey) {
        under(caller, "clbkKeyEvent",
              [&] { Harness::PressKey(*vessel, event.key_code, event.held_keys); });
      } else {
        under(caller, "clbkStepBegin and clbkStepEnd",
              [&] { Harness::Step(vessels, event.step_length); });
      }
    }
    CheckingSketchpad sketchpad(kHudWidth, kHudHeight);
    under(caller, "clbkDrawHUD", [&] { DrawHud(*vessel, kHudWidth, kHudHeight, 1, sketchpad); });
    std::vector<std::string> saved;
    under(caller, "clbkSaveState", [&] { saved = Harness::Save(*vessel); });
    VesselObject* loaded = nullptr;
    under(caller, "clbkLoadState", [&] { loaded = harness->LoadVessel(saved); });
    if (vessel->definition() != nullptr) {
      for (const auto& airfoil : vessel->definition()->airfoils) {
        double cl = 0;
        double cm = 0;
        double cd = 0;
        under(caller, "an airfoil's coefficient function", [&] {
          BeginCall("an airfoil's coefficient function (angle 0.3, Mach 0.8, Reynolds 1e6)");
          airfoil->coefficients(vessel->interface, 0.3, 0.8, 1e6, airfoil->context, &cl, &cm, &cd);
          EndCall();
        });
      }
    }
    under(caller, "ovcExit", [&] {
      harness->Remove(*vessel);
      if (loaded != nullptr) harness->Remove(*loaded);
    });
  }
  if (!fault.empty()) return Fail(fault);
  return Pass();
}

}  // namespace validate
