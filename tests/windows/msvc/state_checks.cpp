// The scenario state: the saved line and the loaded one.
#include "windows/msvc/host_checks.h"

namespace checks {

void SavedLineFollowsTheSimulatorsLines() {
  Ring ring;
  if (!ring.ready()) return;
  // The check expects this value to come back as the saved line "NPLS=7".
  ring.instance->next_payload = 7;
  host::Scenario scenario = {};
  ring.callbacks().clbkSaveState(&scenario);
  // Exactly two calls: the simulator's default save, then the one line the module writes.
  Expect(host::call_log.count == 2, "two calls");
  const host::Call& base = host::call_log.calls[0];
  const host::Call& line = host::call_log.calls[1];
  Expect(SameText(base.function, "VESSEL2::clbkSaveState") && base.pointers[0] == &scenario,
         "the simulator writes its own lines first");
  Expect(SameText(line.function, "oapiWriteScenario_string") && line.object == &scenario &&
             SameText(line.text, "NPLS=7"),
         "then the key NPLS with the value 7");
}

void LoadedLineSelectsThePort() {
  Ring ring;
  if (!ring.ready()) return;
  // The check expects "npls 5" to set the payload, "NPLSX 9", "NPLS" and "NPLS 12" to be
  // swallowed, and the rest, including " NPLS 3" with its leading space, to be handed on.
  char lines[][24] = {"STATUS Orbiting", "npls 5",  "NPLSX 9",   "NPLS",
                      " NPLS 3",         "NPLS 12", "RPOS 1 2 3"};
  host::Scenario scenario = {};
  for (char* text : lines) scenario.lines[scenario.count++] = text;
  int status = 0;
  ring.callbacks().clbkLoadState(&scenario, &status);
  Expect(ring.instance->next_payload == 5,
         "the readable NPLS value counts; unreadable and out-of-range ones do not");
  const char* const handed_on[] = {"STATUS Orbiting", " NPLS 3", "RPOS 1 2 3"};
  int parsed = 0;
  // Walks the whole log but counts only ParseScenarioLineEx calls, so other recorded calls do not
  // disturb the order check.
  for (int i = 0; i < host::call_log.count; ++i) {
    const host::Call& call = host::call_log.calls[i];
    if (!SameText(call.function, "ParseScenarioLineEx")) continue;
    Expect(parsed < 3 && SameText(call.text, handed_on[parsed]) && call.pointers[0] == &status,
           "every other line goes to the simulator, in order, with the status pointer");
    ++parsed;
  }
  Expect(parsed == 3, "three lines handed on");
  // The module reads every line itself, so the simulator's default loader must not run as well.
  Expect(host::call_log.CountOf("VESSEL2::clbkLoadState") == 0, "no default state loading");
}

}  // namespace checks
