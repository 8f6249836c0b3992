// The polar's CSV table.
#include "views/polar_chart.h"

#include <gtest/gtest.h>

namespace {

TEST(PolarCsv, OneRowAPointThreeColumnsAnAirfoil) {
  sim::Polars polars;
  // Each point reads angle, Mach, cl, cm, cd, as the expected rows show: the first vertical point
  // becomes -1,0.5,0.5,-0.25,0.1.
  polars.angle = {sim::PolarSweep::Variable::kAngle,
                  0.5,
                  {{"vertical", {{-1.0, 0.5, 0.5, -0.25, 0.1}, {0.0, 0.5, 0.0, 0.0, 0.05}}},
                   {"horizontal", {{-1.0, 0.5, 1e-17, 2.0, 0.125}, {0.0, 0.5, 0.0, 0.0, 0.05}}}}};
  polars.mach = {{sim::PolarSweep::Variable::kMach,
                  90.0,
                  {{"vertical", {{90.0, 1.1, 0.0, 0.0, 0.5}}},
                   {"horizontal", {{90.0, 1.1, 0.0, 0.0, 0.25}}}}}};
  // Airfoils take their three columns in the order given, and angle rows come before Mach rows.
  // Numbers print in shortest form, so 1e-17 stays 1e-17 and 2.0 becomes 2.
  EXPECT_EQ(sim::PolarCsv(polars),
            "sweep,angle_deg,mach,vertical cl,vertical cm,vertical cd,horizontal cl,"
            "horizontal cm,horizontal cd\n"
            "angle,-1,0.5,0.5,-0.25,0.1,1e-17,2,0.125\n"
            "angle,0,0.5,0,0,0.05,0,0,0.05\n"
            "mach,90,1.1,0,0,0.5,0,0,0.25\n");
}

}  // namespace
