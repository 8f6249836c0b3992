// The vessel class as the module sets it up, and its instances: every value
// handed over in range, every instance freed, and no state shared between
// instances.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "validate/checks.h"
#include "validate/host_heap.h"
#include "validate/random_flight.h"

namespace validate {

namespace {

// How far a direction's length may be from 1.
constexpr double kUnitTolerance = 1e-6;
// A point's id longer than this is taken for one that runs past its end.
constexpr size_t kLongestId = 255;

bool Unit(double x, double y, double z) {
  return std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0) <= kUnitTolerance;
}

// The fault of one call of class setup, or "".
std::string SetupCallFault(const SetupCall& call) {
  const std::vector<double>& n = call.numbers;
  for (size_t index = 0; index < n.size(); ++index) {
    if (!std::isfinite(n[index])) {
      return call.function + ": number " + std::to_string(index + 1) + " is " + Number(n[index]);
    }
  }
  const auto all_positive = [&n] {
    return std::all_of(n.begin(), n.end(), [](double value) { return value > 0.0; });
  };
  if ((call.function == "SetSize" || call.function == "SetEmptyMass" ||
       call.function == "SetPMI") &&
      !all_positive()) {
    return call.function + ": a value is not positive";
  }
  if (call.function == "SetCrossSections" &&
      std::any_of(n.begin(), n.end(), [](double value) { return value < 0.0; })) {
    return call.function + ": a value is negative";
  }
  if (call.function == "CreateAttachment" && n.size() >= 9) {
    if (!Unit(n[3], n[4], n[5])) return "CreateAttachment: the direction is not of unit length";
    if (!Unit(n[6], n[7], n[8])) return "CreateAttachment: the rotation is not of unit length";
  }
  return "";
}

// The fault of the vessel's points and airfoils as the host keeps them, or "".
std::string DefinitionFault(const VesselObject& vessel) {
  std::set<std::string> ids;
  for (const AttachmentObject* point : vessel.attachments()) {
    const std::string& id = *point->id();
    if (id.size() > kLongestId)
      return "an attachment id runs past " + std::to_string(kLongestId) + " bytes";
    if (!ids.insert(id).second) return "two attachment points share the id \"" + id + "\"";
  }
  if (vessel.definition() == nullptr) return "";
  for (const auto& airfoil : vessel.definition()->airfoils) {
    if (airfoil->coefficients == nullptr) return "an airfoil has no coefficient function";
    if (!(airfoil->chord > 0.0) || !(airfoil->area > 0.0) || !(airfoil->aspect_ratio > 0.0) ||
        !std::isfinite(airfoil->chord) || !std::isfinite(airfoil->area) ||
        !std::isfinite(airfoil->aspect_ratio)) {
      return "an airfoil's chord " + Number(airfoil->chord) + ", area " + Number(airfoil->area) +
             " or aspect ratio " + Number(airfoil->aspect_ratio) + " is not positive and finite";
    }
  }
  return "";
}

}  // namespace

Outcome CheckClassSetup(const CheckContext& context) {
  std::string error;
  std::unique_ptr<Harness> harness = Harness::Open(context.module_path, error);
  if (harness == nullptr) return Fail(error);
  harness->recording = true;
  VesselObject* vessel = harness->NewVessel();
  harness->recording = false;
  if (vessel == nullptr) return Fail("ovcInit gave no vessel");
  for (const SetupCall& call : harness->setup_calls) {
    const std::string fault = SetupCallFault(call);
    if (!fault.empty()) return Fail(fault);
  }
  const std::string fault = DefinitionFault(*vessel);
  if (!fault.empty()) return Fail(fault);
  if (!harness->handle_fault().empty()) return Fail(harness->handle_fault());
  return Pass();
}

Outcome CheckInstances(const CheckContext& context) {
  std::string error;
  std::unique_ptr<Harness> harness = Harness::Open(context.module_path, error);
  if (harness == nullptr) return Fail(error);
  std::mt19937_64 random = RandomFor(context, "instances");
  const int count = context.Scaled(1000);
  std::vector<VesselObject*> vessels;
  vessels.reserve(static_cast<size_t>(count));
  harness->Reserve(static_cast<size_t>(count));
  // A first round settles what the host keeps for good; the second counts.
  std::int64_t left = 0;
  for (int round = 0; round < 2; ++round) {
    const std::int64_t live = Heap().Live();
    for (int made = 0; made < count; ++made) {
      VesselObject* vessel = harness->NewVessel();
      if (vessel == nullptr)
        return Fail("ovcInit gave no vessel for vessel " + std::to_string(made + 1));
      vessels.push_back(vessel);
    }
    std::shuffle(vessels.begin(), vessels.end(), random);
    for (VesselObject* vessel : vessels) harness->Remove(*vessel);
    vessels.clear();
    left = Heap().Live() - live;
  }
  if (left != 0) {
    return Fail(std::to_string(left) + " allocation(s) left after " + std::to_string(count) +
                " vessels were made and removed");
  }
  // The same flight given to one vessel alone, then to two in turns.
  const std::vector<sim::TimelineEvent> flight = RandomFlight(random, context.Scaled(200));
  // None of them has the focus while it flies, each given and taken once,
  // so that a vessel's flight does not depend on its turn.
  VesselObject* alone = harness->NewVessel();
  Harness::SetFocus(alone);
  Harness::SetFocus(nullptr);
  Harness::AttachPayloads(*alone);
  Fly({alone}, flight);
  const VesselState expected = StateOf(*alone);
  harness->Remove(*alone);
  VesselObject* first = harness->NewVessel();
  Harness::SetFocus(first);
  Harness::SetFocus(nullptr);
  VesselObject* second = harness->NewVessel();
  Harness::SetFocus(second);
  Harness::SetFocus(nullptr);
  Harness::AttachPayloads(*first);
  Harness::AttachPayloads(*second);
  Fly({first, second}, flight);
  for (const VesselObject* vessel : {first, second}) {
    const std::string difference = Difference(expected, StateOf(*vessel));
    if (!difference.empty()) {
      return Fail(
          "two vessels flown in turns end apart from one flown alone (a state they share, or a "
          "member read before it is set): " +
          difference);
    }
  }
  if (!harness->handle_fault().empty()) return Fail(harness->handle_fault());
  return Pass();
}

}  // namespace validate
