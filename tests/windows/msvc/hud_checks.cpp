// The HUD readout's lines and their places.
#include <cstdio>
#include <cstring>

#include "expected/ring_expectations.h"
#include "windows/msvc/host_checks.h"

namespace checks {

// Uses a ring with class setup; for each worked row it draws the HUD and checks the three Text
// calls against their expected position, text and length.
void HudLinesAtTheWorkedPositions() {
  Ring ring;
  if (!ring.ready()) return;
  VesselObject cargo = {"Cargo-1", 100.0};
  host::RecordingSketchpad sketchpad;
  for (const expected::HudPosition& row : expected::kWorkedHudPositions) {
    const HUDPAINTSPEC spec = {row.width, row.height, row.width / 2, row.height / 2};
    // Only rows 720 high have a payload on PL1, and that changes the third line's text.
    host::ports[0].child = row.height == 720 ? &cargo : nullptr;
    host::call_log.Clear();
    Expect(ring.callbacks().clbkDrawHUD(3, &spec, &sketchpad), "the readout answers true");
    const char* const texts[3] = {
        "J = Jettison Payload", "N = Select Next Payload",
        row.height == 720 ? "Next Payload = Cargo-1" : "Next Payload = none"};
    // After the clear, the base class's draw must be the first call logged.
    const host::Call& base = host::call_log.calls[0];
    Expect(SameText(base.function, "VESSEL3::clbkDrawHUD") && base.numbers[0] == 3 &&
               base.pointers[0] == &spec && base.pointers[1] == &sketchpad,
           "the simulator's HUD is drawn first, with the same arguments");
    int line = 0;
    bool colour_set = false;
    for (int i = 1; i < host::call_log.count; ++i) {
      const host::Call& call = host::call_log.calls[i];
      if (SameText(call.function, "Sketchpad::SetTextColor")) {
        colour_set = call.numbers[0] == 0x66ff66;
      } else if (SameText(call.function, "Sketchpad::Text") && line < 3) {
        const double expected[] = {static_cast<double>(row.x), static_cast<double>(row.y[line]),
                                   static_cast<double>(strlen(texts[line]))};
        const bool same =
            colour_set && NumbersAre(call, expected, 3) && SameText(call.text, texts[line]);
        if (!same) {
          printf("    %dx%d line %d: (%g, %g) \"%s\"\n", row.width, row.height, line + 1,
                 call.numbers[0], call.numbers[1], call.text);
        }
        Expect(same, "each line green, at its worked position, with its text and length");
        colour_set = false;
        ++line;
      }
    }
    Expect(line == 3, "three lines");
  }
  // The loop's last clear leaves only the last row's calls, so the name fetch is looked for in
  // that row alone.
  const host::Call* name = host::call_log.Find("oapiGetObjectName");
  Expect(name != nullptr && name->numbers[0] == 60, "the name is fetched into 60 characters");
}

}  // namespace checks
