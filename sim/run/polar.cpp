/*
 * Samples each airfoil's coefficient function into lift, moment and drag points. One sweep runs
 * over the angle of attack at the given Mach number, and one sweep runs over the Mach number at
 * each fixed angle.
 */
#include "run/polar.h"

#include "host/vessel.h"

namespace sim {

namespace {

// The simulator's Reynolds number for the calls; the ring's functions do not
// read it.
const double kReynoldsNumber = 1e6;
// Degrees to radians (pi/180), since the coefficient functions take the angle in radians.
const double kRadiansPerDegree = 0.017453292519943295;
const double kMachSweepAngles[] = {0.0, 90.0};
const int kMachSteps = 300;  // Mach 0 to 3 by 0.01
// Each Mach value is computed as step / 100 from the integer step, so it does not drift as a
// running sum would; steps 0 to 300 give 301 points.
const double kMachStepsPerUnit = 100.0;

PolarPoint PointAt(const VesselObject& vessel, const AirfoilObject& airfoil, double degrees,
                   double mach) {
  PolarPoint point;
  point.angle_degrees = degrees;
  point.mach = mach;
  airfoil.coefficients(vessel.interface, degrees * kRadiansPerDegree, mach, kReynoldsNumber,
                       airfoil.context, &point.lift, &point.moment, &point.drag);
  return point;
}

std::string AirfoilName(const AirfoilObject& airfoil) {
  // Any orientation other than LIFT_VERTICAL is named horizontal.
  return airfoil.orientation == LIFT_VERTICAL ? "vertical" : "horizontal";
}

}  // namespace

Polars ComputePolars(const VesselObject& vessel, double mach) {
  Polars polars;
  polars.angle.held = mach;
  for (const auto& airfoil : vessel.definition()->airfoils) {
    AirfoilPolar polar{AirfoilName(*airfoil), {}};
    // Whole degrees, inclusive at both ends, give 361 points per airfoil.
    for (int degrees = -180; degrees <= 180; ++degrees) {
      polar.points.push_back(PointAt(vessel, *airfoil, degrees, mach));
    }
    polars.angle.airfoils.push_back(std::move(polar));
  }
  for (double degrees : kMachSweepAngles) {
    PolarSweep sweep{PolarSweep::Variable::kMach, degrees, {}};
    for (const auto& airfoil : vessel.definition()->airfoils) {
      AirfoilPolar polar{AirfoilName(*airfoil), {}};
      for (int step = 0; step <= kMachSteps; ++step) {
        polar.points.push_back(PointAt(vessel, *airfoil, degrees, step / kMachStepsPerUnit));
      }
      sweep.airfoils.push_back(std::move(polar));
    }
    polars.mach.push_back(std::move(sweep));
  }
  return polars;
}

}  // namespace sim
