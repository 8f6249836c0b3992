// The caller's x87 control word changes no result.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/x87_precision.h"
#include "windows/msvc/host_checks.h"

namespace checks {

namespace {

// Element counts of the fixed tables in x87_precision.h, found by dividing sizes, so the Computed
// arrays and every loop below follow the tables if they change length.
const int kHudCount = sizeof x87::kHudSizes / sizeof x87::kHudSizes[0];
const int kMassCount = sizeof x87::kPayloadMasses / sizeof x87::kPayloadMasses[0];
const int kMachCount = sizeof x87::kMachs / sizeof x87::kMachs[0];

// What a freshly loaded module computes, every call into it made under one
// control word: the place of each HUD line on each HUD size, the empty mass as
// payloads are added one by one, and both airfoils' drag over the sweep.
struct Computed {
  // Indexed as hud[size][line][axis], holding the x and y of the first three Sketchpad::Text calls
  // for each HUD size; a line that is never drawn keeps the zero the caller's `= {}` gave it.
  double hud[kHudCount][3][2];
  double empty_mass[kMassCount];
  // Indexed as drag[airfoil][mach][angle]; the airfoil index follows the order of the two
  // CreateAirfoil3 calls in the log, which CountDifferences labels vertical for 0 and horizontal
  // for 1.
  double drag[2][kMachCount][x87::kSweepCount];
  // ResultsIgnoreTheCallersControlWord requires this to stay zero after every call made under a
  // caller state.
  int calls_that_left_another_state;
};

template <typename Module>
void CallUnder(const x87::CallerState& state, Computed& computed, Module call) {
  // Makes one call into the module through AtControlWord under the given state, and counts it when
  // AtControlWord answers false.
  if (!x87::AtControlWord(state, call)) ++computed.calls_that_left_another_state;
}

// Builds a ring without class setup, so that clbkDefineClass itself runs under the caller's state;
// if ovcInit gives no instance it returns at once and leaves computed as the caller zeroed it.
void ComputeUnder(const x87::CallerState& state, Computed& computed) {
  Ring ring(false);
  if (!ring.ready()) return;
  // Class setup is where the CreateAirfoil3 calls are logged, and the coefficient functions are
  // taken from them, so this must come before the log is cleared for the HUD.
  CallUnder(state, computed, [&] { ring.callbacks().clbkDefineClass(nullptr); });
  AirfoilCoeffFunc functions[2] = {};
  int found = 0;
  // Keeps the functions of the first two CreateAirfoil3 calls; stopping at two keeps functions
  // from overflowing.
  for (int i = 0; i < host::call_log.count && found < 2; ++i) {
    if (SameText(host::call_log.calls[i].function, "CreateAirfoil3"))
      functions[found++] = host::call_log.calls[i].coefficients;
  }
  Expect(found == 2, "class setup defines two airfoils");
  host::RecordingSketchpad sketchpad;
  for (int hud = 0; hud < kHudCount; ++hud) {
    const int width = x87::kHudSizes[hud][0];
    const int height = x87::kHudSizes[hud][1];
    // The centre is half of each side by integer division, so a 2500 x 1821 HUD gets a centre of
    // 1250, 910.
    const HUDPAINTSPEC spec = {width, height, width / 2, height / 2};
    // Clearing before each draw makes every Text call found below belong to this HUD size only.
    host::call_log.Clear();
    CallUnder(state, computed, [&] { ring.callbacks().clbkDrawHUD(0, &spec, &sketchpad); });
    int line = 0;
    for (int i = 0; i < host::call_log.count && line < 3; ++i) {
      const host::Call& call = host::call_log.calls[i];
      if (SameText(call.function, "Sketchpad::Text"))
        memcpy(computed.hud[hud][line++], call.numbers, sizeof computed.hud[hud][0]);
    }
  }
  VesselObject payloads[kMassCount] = {};
  for (int i = 0; i < kMassCount; ++i) {
    payloads[i] = {"Payload", x87::kPayloadMasses[i]};
    // Each pass attaches one more payload and leaves the earlier ones in place, so empty_mass[i]
    // is taken with payloads 0 through i on ports 0 through i.
    host::ports[i].child = &payloads[i];
    CallUnder(state, computed, [&] { ring.callbacks().clbkStepBegin(1.0, 0.1, 51000.0); });
    // The last logged call of the step is read as the empty mass; LastCall is null only when the
    // log is empty.
    if (LastCall() != nullptr) computed.empty_mass[i] = LastCall()->numbers[0];
  }
  // payloads lives in this frame, so the port pointers are cleared before it ends and host::ports
  // never points at dead objects.
  for (int i = 0; i < kMassCount; ++i) host::ports[i].child = nullptr;
  // Runs up to found rather than 2, so a missing airfoil leaves its drag rows zero and only the
  // Expect above reports it.
  for (int airfoil = 0; airfoil < found; ++airfoil) {
    for (int mach = 0; mach < kMachCount; ++mach) {
      for (int angle = 0; angle < x87::kSweepCount; ++angle) {
        const double aoa = x87::SweepAngle(angle);
        double cl = 0;
        double cm = 0;
        host::call_log.Clear();  // two drag terms asked per call: the log would fill
        CallUnder(state, computed, [&] {
          // cl and cm are discarded; only the drag term is written, straight into computed.
          functions[airfoil](ring.vessel, aoa, x87::kMachs[mach], 1e6, nullptr, &cl, &cm,
                             &computed.drag[airfoil][mach][angle]);
        });
      }
    }
  }
}

// A double's bits: the stand-in C library has no memcmp.
uint64_t Bits(double value) {
  // Comparing bits instead of using == tells -0.0 from 0.0 and makes two identical NaNs equal;
  // memcpy reads the representation without breaking aliasing rules.
  uint64_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Counts the values that differ, to the bit, and prints the first of them.
class Differences {
 public:
  explicit Differences(const char* state) : state_(state) {}

  // Each value with what it was computed from: a format of two numbers.
  void Compare(double got, double expected, const char* what, double first, double second) {
    // Bitwise comparison, as in Bits.
    if (Bits(got) == Bits(expected)) return;
    // Only the first difference is printed, and nothing is printed under --json; count_ still
    // counts every difference.
    if (count_++ == 0 && !quiet) {
      printf("    %s: first moved: ", state_);
      // what is a printf format, and it must consume exactly the two values first and second.
      printf(what, first, second);
      printf(": expected %.17g, got %.17g\n", expected, got);
    }
  }
  int count() const { return count_; }

 private:
  const char* state_;
  int count_ = 0;
};

// Walks the arrays in the order ComputeUnder fills them (HUD, masses, drag), so the one difference
// printed is the earliest one computed.
int CountDifferences(const char* state, const Computed& got, const Computed& expected) {
  Differences differences(state);
  for (int hud = 0; hud < kHudCount; ++hud) {
    for (int line = 0; line < 3; ++line) {
      for (int axis = 0; axis < 2; ++axis) {
        differences.Compare(got.hud[hud][line][axis], expected.hud[hud][line][axis],
                            axis == 0 ? "HUD %g x %g, a line's x" : "HUD %g x %g, a line's y",
                            x87::kHudSizes[hud][0], x87::kHudSizes[hud][1]);
      }
    }
  }
  for (int i = 0; i < kMassCount; ++i) {
    differences.Compare(got.empty_mass[i], expected.empty_mass[i],
                        "empty mass with payload %g of %.17g kg on", i + 1.0,
                        x87::kPayloadMasses[i]);
  }
  for (int airfoil = 0; airfoil < 2; ++airfoil) {
    for (int mach = 0; mach < kMachCount; ++mach) {
      for (int angle = 0; angle < x87::kSweepCount; ++angle) {
        differences.Compare(got.drag[airfoil][mach][angle], expected.drag[airfoil][mach][angle],
                            airfoil == 0 ? "vertical airfoil's drag at %.17g rad, Mach %g"
                                         : "horizontal airfoil's drag at %.17g rad, Mach %g",
                            x87::SweepAngle(angle), x87::kMachs[mach]);
      }
    }
  }
  return differences.count();
}

Computed expected_results;
Computed caller_results;

}  // namespace

void ResultsIgnoreTheCallersControlWord() {
  // Zeroed so that any value ComputeUnder does not write compares as zero on both sides.
  expected_results = {};
  ComputeUnder(x87::kDoubleToNearest, expected_results);
  // Guards the reference run: if it drew nothing, every value would be zero and an equally empty
  // caller run would pass as a match.
  Expect(expected_results.hud[0][0][0] == 10, "under 0x027f the 2500 x 1821 HUD is not shifted");
  // Each caller state is compared against the single reference run, and the states are never
  // compared with each other.
  for (const x87::CallerState& state : x87::kCallerStates) {
    caller_results = {};
    ComputeUnder(state, caller_results);
    const int moved = CountDifferences(state.name, caller_results, expected_results);
    // The number printed is the total from CountDifferences, while only the first difference
    // itself was printed.
    if (moved > 0 && !quiet) printf("    %s: %d values moved\n", state.name, moved);
    Expect(moved == 0, "the same HUD places, empty masses and drag, to the bit, as under 0x027f");
    Expect(caller_results.calls_that_left_another_state == 0,
           "every call gives the caller its control word back, no exception flag set");
  }
}

}  // namespace checks
