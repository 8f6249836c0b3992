// The HUD drawn on every size of surface the simulator may lend.
#include <string>
#include <utility>
#include <vector>

#include "validate/checks.h"
#include "validate/hud_surface.h"
#include "validate/module_call.h"

namespace validate {

namespace {

// Surfaces, width by height: the smallest, thin ones, screens, the largest.
const std::vector<std::pair<int, int>> kSurfaces = {
    {1, 1},     {2, 2},      {3, 7},       {1, 8192},    {8192, 1},   {64, 48},
    {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}, {8192, 8192}};

}  // namespace

// Each round draws every surface size in each HUD mode, then lets one frame pass. A check fails at
// the first bad text call and skips when no round drew any text.
Outcome CheckHud(const CheckContext& context) {
  Start start = StartWithVessel(context);
  if (!start.error.empty()) return Fail(start.error);
  const std::unique_ptr<Harness>& harness = start.harness;
  VesselObject* vessel = start.vessel;
  // Payloads sit on the free points that hold a child, so that the HUD is also drawn for a vessel
  // carrying children.
  Harness::AttachPayloads(*vessel);
  int texts = 0;
  // Scaled(5) gives 5 rounds at level 5, 1 at level 1 and 10 at level 10.
  const int rounds = context.Scaled(5);
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [width, height] : kSurfaces) {
      for (int mode = 0; mode < kHudModes; ++mode) {
        // A new sketchpad for each draw makes any fault belong to this mode and size alone.
        CheckingSketchpad sketchpad(width, height);
        // The mode is switched only on the first surface, 1x1. The larger surfaces are then drawn
        // in the mode already set.
        if (width == kSurfaces.front().first && height == kSurfaces.front().second) {
          BeginCall("clbkHUDMode (mode %d)", mode);
          sim::Callbacks(*vessel).clbkHUDMode(mode);
          EndCall();
        }
        DrawHud(*vessel, width, height, mode, sketchpad);
        const std::string fault = sketchpad.Fault();
        if (!fault.empty()) return Fail("HUD mode " + std::to_string(mode) + ": " + fault);
        texts += sketchpad.texts();
      }
    }
    // A one-second frame between rounds lets the module's state move on before the next drawing.
    Harness::Step({vessel}, 1.0);
  }
  if (texts == 0) return Skip("the module draws no HUD");
  if (!harness->handle_fault().empty()) return Fail(harness->handle_fault());
  return Pass();
}

}  // namespace validate
