// The airfoils' coefficient functions.
#include <cmath>

#include "windows/msvc/host_checks.h"

namespace checks {

namespace {

const double kHalfPi = 1.5707963267948966;
const double kPi = 3.141592653589793;

}  // namespace

// Runs class setup, captures the coefficient functions passed to CreateAirfoil3, and evaluates
// them at chosen angles to check that lift and moment stay 0 and only drag changes.
void CoefficientFunctionsGiveDragOnly() {
  Ring ring(false);
  if (!ring.ready()) return;
  ring.callbacks().clbkDefineClass(nullptr);
  AirfoilCoeffFunc functions[2] = {};
  int found = 0;
  // Takes the first two CreateAirfoil3 calls in log order; the first is treated as the vertical
  // airfoil and the second as the horizontal one.
  for (int i = 0; i < host::call_log.count && found < 2; ++i) {
    const host::Call& call = host::call_log.calls[i];
    if (SameText(call.function, "CreateAirfoil3")) {
      Expect(call.pointer_count == 1 && call.pointers[0] == nullptr,
             "each airfoil is made without a context");
      functions[found++] = call.coefficients;
    }
  }
  Expect(found == 2 && functions[0] != nullptr && functions[1] != nullptr &&
             functions[0] != functions[1],
         "two airfoils with functions of their own");
  // Stops here so a missing function is reported without being called.
  if (found != 2 || functions[0] == nullptr || functions[1] == nullptr) return;
  // 0.25 and 0.125 are exact in binary, so their sum of 0.375 is too, and each drag value differs
  // from its expected value only by rounding in the function.
  host::induced_drag = 0.25;
  host::wave_drag = 0.125;
  const double host_terms = 0.25 + 0.125;
  // Seeded with -1 so an output that a function never writes fails the zero checks.
  double cl = -1;
  double cm = -1;
  double cd = -1;

  // Clears the class setup calls so Find sees only the drag queries made by this evaluation.
  host::call_log.Clear();
  // Arguments are angle 0, Mach 0.9 and Reynolds number 1e6; the expected cd is 0.03 + 0.375 =
  // 0.405.
  functions[0](ring.vessel, 0.0, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  Expect(cl == 0 && cm == 0 && fabs(cd - (0.03 + host_terms)) < 1e-12,
         "vertical at 0: no lift, no moment, drag 0.03 plus the simulator's terms");
  // The first induced drag number is cl, which is 0 here; the first wave drag number is the Mach
  // number 0.9.
  const double induced[] = {0, 1.5, 0.7};
  const double wave[] = {0.9, 0.75, 1.0, 1.1, 0.04};
  const host::Call* induced_call = host::call_log.Find("oapiGetInducedDrag");
  const host::Call* wave_call = host::call_log.Find("oapiGetWaveDrag");
  Expect(induced_call != nullptr && NumbersAre(*induced_call, induced, 3),
         "induced drag is asked with (cl, 1.5, 0.7)");
  Expect(wave_call != nullptr && NumbersAre(*wave_call, wave, 5),
         "wave drag is asked with (M, 0.75, 1.0, 1.1, 0.04)");
  // Kept so the pi/2 case is checked as a difference: 0.405 + 0.4 = 0.805.
  const double drag_at_zero = cd;
  functions[0](ring.vessel, kHalfPi, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  Expect(cl == 0 && fabs(cd - drag_at_zero - 0.4) < 1e-12, "vertical at pi/2: 0.4 more drag");
  functions[0](ring.vessel, -kPi, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  Expect(cl == 0 && cm == 0, "vertical at -pi: no lift");
  // At pi/2 the horizontal airfoil's drag equals the vertical airfoil's drag at 0, so it has no
  // angle-dependent drag.
  functions[1](ring.vessel, kHalfPi, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  Expect(cl == 0 && cm == 0 && fabs(cd - (0.03 + host_terms)) < 1e-12,
         "horizontal at pi/2: no lift, no moment, no angle term");
}

}  // namespace checks
