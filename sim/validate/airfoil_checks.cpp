// The airfoils' coefficient functions over every input the simulator may
// give them.
#include <cmath>
#include <string>
#include <vector>

#include "validate/checks.h"
#include "validate/module_call.h"

namespace validate {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Mach numbers and Reynolds numbers swept, ends included.
const std::vector<double> kMachNumbers = {0.0, 0.3, 0.8, 1.0, 1.2, 2.0, 5.0, 10.0, 25.0, 50.0};
const std::vector<double> kReynoldsNumbers = {0.0, 1.0, 1e3, 1e5, 1e7, 1e9};

}  // namespace

Outcome CheckAirfoils(const CheckContext& context) {
  Start start = StartWithVessel(context);
  if (!start.error.empty()) return Fail(start.error);
  VesselObject* vessel = start.vessel;
  if (vessel->definition() == nullptr || vessel->definition()->airfoils.empty()) {
    return Skip("the module defines no airfoil");
  }
  // Angles of attack from -pi to pi, both ends included.
  const int intervals = context.Scaled(360);
  int number = 0;
  for (const auto& airfoil : vessel->definition()->airfoils) {
    ++number;
    for (int step = 0; step <= intervals; ++step) {
      const double aoa = step == intervals ? kPi : -kPi + 2.0 * kPi * step / intervals;
      for (double mach : kMachNumbers) {
        for (double reynolds : kReynoldsNumbers) {
          double cl = 0.0;
          double cm = 0.0;
          double cd = 0.0;
          BeginCall("airfoil %d's coefficient function (angle %g, Mach %g, Reynolds %g)", number,
                    aoa, mach, reynolds);
          airfoil->coefficients(vessel->interface, aoa, mach, reynolds, airfoil->context, &cl, &cm,
                                &cd);
          EndCall();
          if (!std::isfinite(cl) || !std::isfinite(cm) || !std::isfinite(cd)) {
            return Fail("airfoil " + std::to_string(number) + " at angle " + Number(aoa) +
                        ", Mach " + Number(mach) + ", Reynolds " + Number(reynolds) + " gave cl " +
                        Number(cl) + ", cm " + Number(cm) + ", cd " + Number(cd));
          }
        }
      }
    }
  }
  return Pass();
}

}  // namespace validate
