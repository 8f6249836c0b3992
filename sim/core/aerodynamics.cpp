// VESSEL::CreateAirfoil3 and the drag terms that airfoil coefficient functions
// take from the simulator: oapiGetInducedDrag and oapiGetWaveDrag.
#include <cmath>

#include "core/call_text.h"
#include "core/world.h"
#include "host/api.h"
#include "host/vessel.h"

namespace {

const double kPi = 3.141592653589793;

// Wave drag over the Mach number M, for 0 < M1 < M2 <= M3 and M3 > 1:
// - below M1 (subsonic flow everywhere) there is none;
// - from M1 to M2 (shocks forming as the flow turns locally supersonic) it
//   rises to cd_max along a smoothstep, cd_max * s^2 * (3 - 2s) with
//   s = (M - M1) / (M2 - M1), flat where it joins its neighbours;
// - from M2 to M3 (transonic peak) it holds cd_max;
// - beyond M3 it falls as linearised supersonic theory has it, in proportion
//   to 1 / sqrt(M^2 - 1), scaled to meet cd_max at M3.
// A NaN Mach number gives NaN.
double WaveDrag(double mach, double mach1, double mach2, double mach3, double cd_max) {
  if (mach < mach1) return 0.0;
  if (mach < mach2) {
    const double s = (mach - mach1) / (mach2 - mach1);
    return cd_max * s * s * (3.0 - 2.0 * s);
  }
  if (mach <= mach3) return cd_max;
  return cd_max * std::sqrt((mach3 * mach3 - 1.0) / (mach * mach - 1.0));
}

}  // namespace

AirfoilHandle VESSEL::CreateAirfoil3(AIRFOIL_ORIENTATION orientation, const VECTOR3& reference,
                                     AirfoilCoeffFunc coefficients, void* context, double chord,
                                     double area, double aspect_ratio) const {
  std::vector<std::unique_ptr<AirfoilObject>>& airfoils =
      sim::world().DefinitionOf(*vessel_).airfoils;
  airfoils.push_back(std::make_unique<AirfoilObject>(AirfoilObject{
      vessel_, orientation, reference, coefficients, context, chord, area, aspect_ratio}));
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled(
        "CreateAirfoil3",
        {sim::Of(vessel_), sim::Of(static_cast<int>(orientation)), sim::Of(reference.x),
         sim::Of(reference.y), sim::Of(reference.z),
         sim::Pointer(reinterpret_cast<const void*>(coefficients)), sim::Pointer(context),
         sim::Of(chord), sim::Of(area), sim::Of(aspect_ratio)},
        {sim::Pointer(airfoils.back().get())});
  }
  sim::RecordDefinition(*vessel_, [&] {
    return sim::CallText("CreateAirfoil3", orientation, reference, coefficients,
                         static_cast<const void*>(context), chord, area, aspect_ratio) +
           " = #" + std::to_string(airfoils.size() - 1);
  });
  return airfoils.back().get();
}

// Lift-induced drag of a finite wing: cl^2 / (pi * A * e), with A the aspect
// ratio and e the span efficiency (1 for an elliptic lift distribution).
double oapiGetInducedDrag(double cl, double aspect_ratio, double efficiency) {
  const double drag = cl * cl / (kPi * aspect_ratio * efficiency);
  if (sim::World::probe != nullptr) {
    sim::World::probe->InducedDragAsked({cl, aspect_ratio, efficiency});
    sim::World::probe->ModuleCalled("oapiGetInducedDrag",
                                    {sim::Of(cl), sim::Of(aspect_ratio), sim::Of(efficiency)},
                                    {sim::Of(drag)});
  }
  return drag;
}

// The wave drag above, told to a probe.
double oapiGetWaveDrag(double mach, double mach1, double mach2, double mach3, double cd_max) {
  const double drag = WaveDrag(mach, mach1, mach2, mach3, cd_max);
  if (sim::World::probe != nullptr) {
    sim::World::probe->WaveDragAsked({mach, mach1, mach2, mach3, cd_max});
    sim::World::probe->ModuleCalled(
        "oapiGetWaveDrag",
        {sim::Of(mach), sim::Of(mach1), sim::Of(mach2), sim::Of(mach3), sim::Of(cd_max)},
        {sim::Of(drag)});
  }
  return drag;
}
