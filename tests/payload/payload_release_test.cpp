// Selecting and releasing payloads with J and N, and the ring's empty mass
// following its load, through the real module as the simulator calls it.
#include <string>

#include "host/keys.h"
#include "support/host_counters.h"
#include "support/module_fixture.h"

namespace {

// Marks a case that holds no key; no key code is -1, so the loop below never writes it into the
// key state.
const int kNothingHeld = -1;
// Marks a case with no release; it never equals a port index from 0 to 11, so every port must show
// zero detach requests.
const int kNoRelease = -1;

class PayloadRelease : public LoadedModule {
 protected:
  void SetUp() override {
    LoadedModule::SetUp();
    // The ring is added only when the base set-up had no fatal failure. Otherwise the test body
    // does not run and ring stays null.
    if (!HasFatalFailure()) ring = &AddRing();
  }

  // Sends one key event to the fixture's ring with an all-zero keyboard, so neither Shift nor Ctrl
  // counts as held. It returns the handler's result, which the tests expect to be 1 for a handled
  // key and 0 for an ignored one.
  int Press(int key, bool down = true) {
    return Callbacks(*ring).clbkKeyEvent(key, down, keyboard);
  }
  // The time arguments are fixed; the tests built on it check only the empty mass and the query
  // counts.
  void Step() { Callbacks(*ring).clbkStepBegin(10.0, 0.02, 60000.0); }
  // Returns a reference, so a test can place the selection directly before a key press and read it
  // afterwards. Index 0 is PL1.
  int& Selected() { return Ring(*ring).next_payload; }
  // The index is not checked; it must be below kPayloadPortCount, the ring's number of ports.
  AttachmentObject& Port(int index) { return *ring->attachments()[index]; }

  VesselObject* ring = nullptr;
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
};

}  // namespace

TEST_F(PayloadRelease, KeysSelectAndReleaseOnlyOnAPressWithoutShiftOrCtrl) {
  const struct {
    const char* what;
    int selected;
    int key;
    bool down;
    int held_key;
    // Only bit 7 of this byte marks a key as held: 0xFF with right Ctrl blocks the key, while 0x7F
    // with left Shift still lets J release.
    unsigned char held_state;
    int result;
    int selected_after;
    int released;  // the port whose release was requested
  } cases[] = {
      {"J on an empty PL1", 0, OAPI_KEY_J, true, kNothingHeld, 0, 1, 1, 0},
      {"J on PL6", 5, OAPI_KEY_J, true, kNothingHeld, 0, 1, 6, 5},
      {"J on PL11", 10, OAPI_KEY_J, true, kNothingHeld, 0, 1, 11, 10},
      {"J on PL12 wraps to PL1", 11, OAPI_KEY_J, true, kNothingHeld, 0, 1, 0, 11},
      {"N from PL1", 0, OAPI_KEY_N, true, kNothingHeld, 0, 1, 1, kNoRelease},
      {"N from PL11", 10, OAPI_KEY_N, true, kNothingHeld, 0, 1, 11, kNoRelease},
      {"N from PL12 wraps to PL1", 11, OAPI_KEY_N, true, kNothingHeld, 0, 1, 0, kNoRelease},
      {"J released", 3, OAPI_KEY_J, false, kNothingHeld, 0, 0, 3, kNoRelease},
      {"N released", 11, OAPI_KEY_N, false, kNothingHeld, 0, 0, 11, kNoRelease},
      {"J released with Shift held", 3, OAPI_KEY_J, false, OAPI_KEY_LSHIFT, OAPI_KEYSTATE_HELD, 0,
       3, kNoRelease},
      {"J with left Shift", 4, OAPI_KEY_J, true, OAPI_KEY_LSHIFT, OAPI_KEYSTATE_HELD, 0, 4,
       kNoRelease},
      {"J with right Shift", 4, OAPI_KEY_J, true, OAPI_KEY_RSHIFT, OAPI_KEYSTATE_HELD, 0, 4,
       kNoRelease},
      {"J with left Ctrl", 4, OAPI_KEY_J, true, OAPI_KEY_LCONTROL, OAPI_KEYSTATE_HELD, 0, 4,
       kNoRelease},
      {"J with right Ctrl", 4, OAPI_KEY_J, true, OAPI_KEY_RCONTROL, OAPI_KEYSTATE_HELD, 0, 4,
       kNoRelease},
      {"N with left Shift", 11, OAPI_KEY_N, true, OAPI_KEY_LSHIFT, OAPI_KEYSTATE_HELD, 0, 11,
       kNoRelease},
      {"N with right Shift", 11, OAPI_KEY_N, true, OAPI_KEY_RSHIFT, OAPI_KEYSTATE_HELD, 0, 11,
       kNoRelease},
      {"N with left Ctrl", 11, OAPI_KEY_N, true, OAPI_KEY_LCONTROL, OAPI_KEYSTATE_HELD, 0, 11,
       kNoRelease},
      {"N with right Ctrl", 11, OAPI_KEY_N, true, OAPI_KEY_RCONTROL, OAPI_KEYSTATE_HELD, 0, 11,
       kNoRelease},
      {"J with right Ctrl, every bit set", 2, OAPI_KEY_J, true, OAPI_KEY_RCONTROL, 0xFF, 0, 2,
       kNoRelease},
      {"J with left Shift's byte below bit 7", 2, OAPI_KEY_J, true, OAPI_KEY_LSHIFT, 0x7F, 1, 3, 2},
      {"J with left Alt", 7, OAPI_KEY_J, true, OAPI_KEY_LALT, OAPI_KEYSTATE_HELD, 1, 8, 7},
      {"N with right Alt", 7, OAPI_KEY_N, true, OAPI_KEY_RALT, OAPI_KEYSTATE_HELD, 1, 8,
       kNoRelease},
      {"H, left of J", 6, OAPI_KEY_H, true, kNothingHeld, 0, 0, 6, kNoRelease},
      {"K, right of J", 6, OAPI_KEY_K, true, kNothingHeld, 0, 0, 6, kNoRelease},
      {"B, left of N", 6, OAPI_KEY_B, true, kNothingHeld, 0, 0, 6, kNoRelease},
      {"M, right of N", 6, OAPI_KEY_M, true, kNothingHeld, 0, 0, 6, kNoRelease},
      {"J's code as an extended key", 6, OAPI_KEY_J | 0x80, true, kNothingHeld, 0, 0, 6,
       kNoRelease},
      {"left Shift itself", 6, OAPI_KEY_LSHIFT, true, kNothingHeld, 0, 0, 6, kNoRelease},
  };
  // Each case gets a new ring named after it, so its per-vessel counters start at zero and one
  // case's requests cannot show up in another's.
  for (const auto& example : cases) {
    SCOPED_TRACE(example.what);
    VesselObject& vessel = AddRing(example.what);
    char state[OAPI_KEYSTATE_SIZE] = {};
    if (example.held_key != kNothingHeld) {
      // The cast lets a byte such as 0xFF go into a char array whose char may be signed.
      state[example.held_key] = static_cast<char>(example.held_state);
    }
    Ring(vessel).next_payload = example.selected;

    EXPECT_EQ(Callbacks(vessel).clbkKeyEvent(example.key, example.down, state), example.result);
    EXPECT_EQ(Ring(vessel).next_payload, example.selected_after);
    // Every port is checked, so a release on the wrong port, or an extra one, fails with that
    // port's PL name.
    for (int port = 0; port < kPayloadPortCount; ++port) {
      EXPECT_EQ(sim::host_counters().Of(vessel).detach_requests[port],
                port == example.released ? 1 : 0)
          << "PL" << port + 1;
    }
  }
}

TEST_F(PayloadRelease, JReleasesThePayloadOnTheSelectedPortAtThreeTenthsOfAMetrePerSecond) {
  VesselObject* payload = sim::world().AttachPayload(*ring, "PL3", "Probe", 150.0);
  ASSERT_NE(payload, nullptr);
  // Port index 2 is PL3, the port where the payload was attached above.
  Selected() = 2;

  EXPECT_EQ(Press(OAPI_KEY_J), 1);
  EXPECT_EQ(Port(2).child, nullptr);
  EXPECT_EQ(payload->attached_to, nullptr);
  EXPECT_EQ(payload->release_velocity(), 0.3);
  // A release also moves the selection on by one, from 2 to 3.
  EXPECT_EQ(Selected(), 3);
}

TEST_F(PayloadRelease, TwelvePressesGoRoundTheRingOnce) {
  Selected() = 7;
  // Twelve N presses from 7 pass through 8 to 11, wrap to 0, and come back to 7.
  for (int press = 0; press < kPayloadPortCount; ++press) EXPECT_EQ(Press(OAPI_KEY_N), 1);
  EXPECT_EQ(Selected(), 7);

  for (int press = 0; press < kPayloadPortCount; ++press) {
    // Each J releases the selected port and then advances, so press 5 hits (7 + 5) % 12 = 0, which
    // is PL1 after the wrap.
    const int port = (7 + press) % kPayloadPortCount;
    EXPECT_EQ(Press(OAPI_KEY_J), 1);
    EXPECT_EQ(sim::host_counters().Of(*ring).detach_requests[port], 1) << "PL" << port + 1;
    EXPECT_EQ(Selected(), (port + 1) % kPayloadPortCount);
  }
  for (int port = 0; port < kPayloadPortCount; ++port) {
    EXPECT_EQ(sim::host_counters().Of(*ring).detach_requests[port], 1) << "PL" << port + 1;
  }
}

TEST_F(PayloadRelease, WithoutPayloadsEveryStepSetsExactlyTheRingsOwnMass) {
  for (int step = 1; step <= 5; ++step) {
    ring->empty_mass = -1.0;  // so that each step has to set it anew
    Step();
    EXPECT_EQ(ring->empty_mass, 200.0);
    // Each step asks about all 12 ports once: 12 queries after step 1, and 60 after step 5.
    EXPECT_EQ(sim::host_counters().Of(*ring).attachment_queries, 12 * step);
  }
  // The 200 does not come from a mass query to the host, since the ring's mass is never asked.
  EXPECT_EQ(sim::host_counters().Of(*ring).mass_queries, 0);
}

TEST_F(PayloadRelease, EachStepAddsThePayloadsStillAttached) {
  VesselObject* first = sim::world().AttachPayload(*ring, "PL1", "Alpha", 150.0);
  VesselObject* fifth = sim::world().AttachPayload(*ring, "PL5", "Echo", 250.0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(fifth, nullptr);

  Step();
  // 150 + 250 for the payloads, plus 200 for the ring itself, gives 600.
  EXPECT_EQ(ring->empty_mass, 600.0);
  EXPECT_EQ(sim::host_counters().Of(*ring).attachment_queries, 12);
  EXPECT_EQ(sim::host_counters().Of(*first).mass_queries, 1);
  EXPECT_EQ(sim::host_counters().Of(*fifth).mass_queries, 1);

  // The selection starts at 0, so J releases Alpha on PL1 and moves the selection to 1.
  EXPECT_EQ(Press(OAPI_KEY_J), 1);
  Step();
  // With Alpha gone, 250 + 200 = 450.
  EXPECT_EQ(ring->empty_mass, 450.0);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(sim::host_counters().Of(*ring).attachment_queries, 24);
  EXPECT_EQ(sim::host_counters().Of(*first).mass_queries, 1);  // released: its port reports empty
  EXPECT_EQ(sim::host_counters().Of(*fifth).mass_queries, 2);
  EXPECT_EQ(sim::host_counters().Of(*ring).mass_queries, 0);
}

// The payload masses are summed first and the ring's own mass added last:
// (0.1 + 0.2) + 200 is 200.3, while 200 + 0.1 + 0.2 would be 200.29999999999998.
TEST_F(PayloadRelease, TheRingsOwnMassIsAddedAfterThePayloads) {
  ASSERT_NE(sim::world().AttachPayload(*ring, "PL1", "Alpha", 0.1), nullptr);
  ASSERT_NE(sim::world().AttachPayload(*ring, "PL2", "Bravo", 0.2), nullptr);
  Step();
  EXPECT_EQ(ring->empty_mass, 200.3);
}

TEST_F(PayloadRelease, StepEndAsksAndChangesNothing) {
  ASSERT_NE(sim::world().AttachPayload(*ring, "PL1", "Alpha", 150.0), nullptr);
  ring->empty_mass = 123.0;
  Callbacks(*ring).clbkStepEnd(10.0, 0.02, 60000.0);
  EXPECT_EQ(ring->empty_mass, 123.0);
  // No port is queried, so the mass is worked out only at the start of a step.
  EXPECT_EQ(sim::host_counters().Of(*ring).attachment_queries, 0);
}
