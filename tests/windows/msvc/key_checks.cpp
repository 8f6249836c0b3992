// Keys and mass: selection, release and the empty mass each step.
#include "expected/ring_expectations.h"
#include "host/keys.h"
#include "windows/msvc/host_checks.h"

namespace checks {

namespace {

// Cast to char because the keyboard state arrays below are char.
const char kHeld = static_cast<char>(OAPI_KEYSTATE_HELD);

}  // namespace

void StepSetsRingPlusPayloadMass() {
  Ring ring;
  if (!ring.ready()) return;
  VesselObject light = {"Light", 150.0};
  VesselObject heavy = {"Heavy", 250.0};
  host::ports[0].child = &light;
  host::ports[4].child = &heavy;
  // PL1 and PL5 hold 150 and 250 kg; an expected empty mass of 600 kg leaves 200 kg for the ring
  // itself.
  ring.callbacks().clbkStepBegin(1.0, 0.1, 51000.0);
  // All 12 ports are asked whether or not they hold a payload, but only the 2 occupied ones are
  // weighed.
  Expect(host::call_log.CountOf("GetAttachmentStatus") == 12, "every port is asked each step");
  Expect(host::call_log.CountOf("oapiGetMass") == 2, "only the attached payloads are weighed");
  const host::Call* last = LastCall();
  Expect(last != nullptr && SameText(last->function, "SetEmptyMass") && last->numbers[0] == 600.0,
         "150 kg on PL1 and 250 kg on PL5: empty mass 600 kg");

  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  host::call_log.Clear();
  // J acts on the selected port, which is PL1 (index 0) on a new ring.
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_J, true, keyboard) == 1, "J is acted on");
  const host::Call* detach = host::call_log.Find("DetachChild");
  Expect(detach != nullptr && detach->pointers[0] == &host::ports[0] && detach->numbers[0] == 0.3,
         "J releases PL1 at 0.3 m/s");
  Expect(ring.instance->next_payload == 1, "and selects PL2");
  ring.callbacks().clbkStepBegin(1.1, 0.1, 51000.0);
  last = LastCall();
  // 450 = 600 - 150: the released PL1 payload no longer counts.
  Expect(last != nullptr && last->numbers[0] == 450.0, "the next step counts 450 kg");
  host::call_log.Clear();
  ring.callbacks().clbkStepEnd(1.1, 0.1, 51000.0);
  Expect(host::call_log.count == 0, "clbkStepEnd does nothing");
}

void ShiftOrCtrlBlocksTheKeys() {
  Ring ring;
  if (!ring.ready()) return;
  // Each blocking modifier is held alone on a fresh keyboard.
  for (int modifier : expected::kKeysThatBlock) {
    char keyboard[OAPI_KEYSTATE_SIZE] = {};
    keyboard[modifier] = kHeld;
    const bool declined = ring.callbacks().clbkKeyEvent(OAPI_KEY_J, true, keyboard) == 0 &&
                          ring.callbacks().clbkKeyEvent(OAPI_KEY_N, true, keyboard) == 0;
    // The log is not cleared inside the loop, so CountOf sees every modifier's attempts together.
    Expect(
        declined && ring.instance->next_payload == 0 && host::call_log.CountOf("DetachChild") == 0,
        "J and N with Shift or Ctrl held return 0 and change nothing");
  }
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  keyboard[OAPI_KEY_LALT] = kHeld;  // Alt does not block
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_N, true, keyboard) == 1 &&
             ring.instance->next_payload == 1,
         "N with Alt held selects the next port");
  keyboard[OAPI_KEY_LALT] = 0;
  // Checks a release of N (down is false) and a press of K, which is not a handled key.
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_N, false, keyboard) == 0 &&
             ring.callbacks().clbkKeyEvent(OAPI_KEY_K, true, keyboard) == 0 &&
             ring.instance->next_payload == 1,
         "a key release and other keys return 0 and change nothing");
}

void SelectionWrapsFromPl12ToPl1() {
  Ring ring;
  if (!ring.ready()) return;
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  // Set directly to the last port index, 11, so that the next selection must wrap.
  ring.instance->next_payload = 11;
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_N, true, keyboard) == 1 &&
             ring.instance->next_payload == 0,
         "N on PL12 selects PL1");
  ring.instance->next_payload = 11;
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_J, true, keyboard) == 1 &&
             ring.instance->next_payload == 0,
         "J on PL12 selects PL1");
  // N releases nothing, so the only DetachChild logged since the ring was built is J's; port 11
  // has no child on a new ring.
  const host::Call* detach = host::call_log.Find("DetachChild");
  Expect(detach != nullptr && detach->pointers[0] == &host::ports[11],
         "J on an empty PL12 still asks for its release");
}

}  // namespace checks
