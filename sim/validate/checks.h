// The checks vantrel-validate runs on a module, each of them alone in a
// process of its own. None knows what the module does: each drives it as
// the simulator may and holds it to what every module owes the simulator.
#pragma once

#include <string_view>
#include <vector>

#include "validate/harness.h"

namespace validate {

struct Check {
  const char* name;
  const char* description;  // what the check does to the module, one line
  Outcome (*run)(const CheckContext& context);
};

// Every check, in the order they run.
const std::vector<Check>& Checks();
// The check of that name, or null.
const Check* FindCheck(std::string_view name);

// The checks, by concern.
Outcome CheckExports(const CheckContext& context);
Outcome CheckLoadUnload(const CheckContext& context);
Outcome CheckClassSetup(const CheckContext& context);
Outcome CheckInstances(const CheckContext& context);
Outcome CheckStateRoundTrip(const CheckContext& context);
Outcome CheckStateFuzz(const CheckContext& context);
Outcome CheckKeys(const CheckContext& context);
Outcome CheckSteadyFrames(const CheckContext& context);
Outcome CheckFloatingPointState(const CheckContext& context);
Outcome CheckAirfoils(const CheckContext& context);
Outcome CheckHud(const CheckContext& context);

}  // namespace validate
