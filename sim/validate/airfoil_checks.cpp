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
// Mach numbers and Reynolds numbers always swept, ends included.
const std::vector<double> kMachNumbers = {0.0, 0.3, 0.8, 1.0, 1.2, 2.0, 5.0, 10.0, 25.0, 50.0};
const std::vector<double> kReynoldsNumbers = {0.0, 1.0, 1e3, 1e5, 1e7, 1e9};
// Where drag functions change most, the transonic range, is swept densely:
// so many steps at the default level.
constexpr double kTransonicFrom = 0.8;
constexpr double kTransonicTo = 1.2;
constexpr int kTransonicSteps = 40;
// Random points beside them, from the seed, at the default level.
constexpr int kRandomMachs = 10;
constexpr int kRandomReynolds = 4;
constexpr double kHighestMach = 50.0;
constexpr double kHighestReynoldsPower = 9.0;

// The Mach numbers swept: the fixed ones, the transonic range densely, and
// random ones; more with the level.
std::vector<double> MachNumbers(const CheckContext& context, std::mt19937_64& random) {
  std::vector<double> machs = kMachNumbers;
  const int steps = context.Scaled(kTransonicSteps);
  for (int step = 0; step <= steps; ++step) {
    machs.push_back(kTransonicFrom + (kTransonicTo - kTransonicFrom) * step / steps);
  }
  std::uniform_real_distribution<double> mach(0.0, kHighestMach);
  for (int point = 0; point < context.Scaled(kRandomMachs); ++point) machs.push_back(mach(random));
  return machs;
}

// The Reynolds numbers swept: the fixed ones and random ones, even in their
// powers of ten; more with the level.
std::vector<double> ReynoldsNumbers(const CheckContext& context, std::mt19937_64& random) {
  std::vector<double> numbers = kReynoldsNumbers;
  std::uniform_real_distribution<double> power(0.0, kHighestReynoldsPower);
  for (int point = 0; point < context.Scaled(kRandomReynolds); ++point) {
    numbers.push_back(std::pow(10.0, power(random)));
  }
  return numbers;
}

}  // namespace

Outcome CheckAirfoils(const CheckContext& context) {
  Start start = StartWithVessel(context);
  if (!start.error.empty()) return Fail(start.error);
  VesselObject* vessel = start.vessel;
  if (vessel->definition() == nullptr || vessel->definition()->airfoils.empty()) {
    return Skip("the module defines no airfoil");
  }
  std::mt19937_64 random = RandomFor(context, "airfoils");
  const std::vector<double> machs = MachNumbers(context, random);
  const std::vector<double> reynolds_numbers = ReynoldsNumbers(context, random);
  // Angles of attack from -pi to pi, both ends included.
  const int intervals = context.Scaled(360);
  int number = 0;
  for (const auto& airfoil : vessel->definition()->airfoils) {
    ++number;
    for (int step = 0; step <= intervals; ++step) {
      const double aoa = step == intervals ? kPi : -kPi + 2.0 * kPi * step / intervals;
      for (const double mach : machs) {
        for (const double reynolds : reynolds_numbers) {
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
