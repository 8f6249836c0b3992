// Class setup: the calls that tell the simulator the ring.
#include <cstdio>

#include "expected/ring_expectations.h"
#include "windows/msvc/host_checks.h"

namespace checks {

void ClassSetupTellsTheSimulatorTheRing() {
  Ring ring(false);
  if (!ring.ready()) return;
  // Seeds a nonzero value so the later check shows that the class setup callback itself sets
  // next_payload to 0, not that the field merely started at 0.
  ring.instance->next_payload = 9;  // whatever the instance held before
  ring.callbacks().clbkDefineClass(nullptr);
  const int rows = expected::kClassSetupCallCount;
  Expect(host::call_log.count == rows, "one simulator call per row, nothing else");
  // Bounded by both counts so a log that is shorter or longer than the table never reads past
  // either one; a count mismatch is already reported by the previous Expect.
  for (int i = 0; i < rows && i < host::call_log.count; ++i) {
    const host::Call& call = host::call_log.calls[i];
    const expected::DefinitionCall& row = expected::kClassSetupCalls[i];
    // A row matches only when the function name, numbers and text agree and the call targeted
    // ring.vessel itself.
    const bool same = SameText(call.function, row.function) && call.object == ring.vessel &&
                      NumbersAre(call, row.numbers, row.number_count) &&
                      SameText(call.text, row.text);
    // Prints 1-based call positions and names only; the failing field is not identified.
    if (!same) printf("    call %d is %s, expected %s\n", i + 1, call.function, row.function);
    Expect(same, "each call in its place with its values, on the ring's VESSEL base");
  }
  const host::Call* mesh = host::call_log.Find("AddMesh");
  Expect(mesh != nullptr && mesh->pointers[0] == nullptr, "the mesh is added without an offset");
  Expect(ring.instance->next_payload == 0, "next_payload is 0 afterwards");
  bool ports_kept = true;
  for (int port = 0; port < kPayloadPortCount; ++port) {
    // Slot k must hold the address of host::ports[k], so any reordering of port creation fails
    // this even if the same handles are kept.
    ports_kept = ports_kept && ring.instance->payload_port[port] == &host::ports[port];
  }
  Expect(ports_kept, "payload_port holds the twelve handles in creation order");
}

}  // namespace checks
