/*
 * Holds the table of checks vantrel-validate can run, each a name, a one-line description and the
 * function that runs it, and looks a check up by name. The table is built once, on the first call,
 * as a function-local static, so the pointers FindCheck returns stay valid for the rest of the
 * program.
 */
#include "validate/checks.h"

namespace validate {

const std::vector<Check>& Checks() {
  // The vector's order is the order Checks() hands them out in, and each name is what FindCheck
  // matches exactly, so renaming one changes what a caller must pass.
  static const std::vector<Check> checks = {
      {"exports",
       "reads the file's exports: exactly ovcInit, ovcExit, ModuleDate and GetModuleVersion "
       "(and the optional hooks), undecorated; calls ModuleDate and GetModuleVersion",
       CheckExports},
      {"load-unload",
       "loads the module, makes and removes a vessel and unloads it, 100 times: no memory of "
       "the host's heap, file descriptor or mapping is left",
       CheckLoadUnload},
      {"class-setup",
       "runs class setup and holds every value handed to the host to its range: finite, "
       "size, masses and inertia positive, unit directions, unique terminated ids, airfoils "
       "with positive chord and area",
       CheckClassSetup},
      {"instances",
       "makes 1,000 vessels and removes them in shuffled order, every one freed; gives two "
       "vessels the same calls interleaved, each must end as one vessel alone does",
       CheckInstances},
      {"state-round-trip",
       "after random keys and steps, and after each key the module acts on pressed dozens of "
       "times, saves a vessel, loads the lines into a new one and saves again: the same lines",
       CheckStateRoundTrip},
      {"state-fuzz",
       "loads thousands of hostile scenario blocks made from the module's own lines, saved "
       "after use, then keys and steps: no crash, only handles the host gave, a state that "
       "loads back",
       CheckStateFuzz},
      {"keys",
       "presses every key code with every combination of modifiers, down and up, repeated: "
       "answers 0 or 1, nothing left allocated",
       CheckKeys},
      {"steady-frames",
       "runs thousands of frames with children attached and released: nothing of the host's "
       "heap allocated per frame",
       CheckSteadyFrames},
      {"floating-point-state",
       "calls every callback under callers of unusual rounding and precision: the SSE control "
       "bits and the x87 control word are as the caller left them",
       CheckFloatingPointState},
      {"airfoils",
       "calls every airfoil's coefficient function from -pi to pi, Mach 0 to 50 (densely "
       "0.8 to 1.2), Reynolds 0 to 1e9: finite results",
       CheckAirfoils},
      {"hud",
       "draws the HUD on surfaces from 1x1 to 8192x8192 pixels in every mode: every text "
       "inside the surface and within its length",
       CheckHud},
  };
  return checks;
}

const Check* FindCheck(std::string_view name) {
  for (const Check& check : Checks()) {
    // Compares the view with the C string by content, not by pointer; the first match wins, so a
    // duplicate name would hide the later entry.
    if (name == check.name) return &check;
  }
  // Null for an unknown name, which the caller has to test.
  return nullptr;
}

}  // namespace validate
