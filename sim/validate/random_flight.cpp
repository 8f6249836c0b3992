/*
 * Makes random timelines of key presses and time steps, flies them on vessels through the Harness,
 * and compares what vessels save. Events are built by parsing timeline text, so each keeps the
 * exact line that TimelineLines later returns. Fly replays the events, and Difference or
 * LinesDifference reports the first place two saved states part.
 */
#include "validate/random_flight.h"

#include "core/world.h"

namespace validate {

namespace {

// The step lengths a flight draws from, seconds.
constexpr double kStepLengths[] = {0.01, 0.1, 0.5, 1.0};

}  // namespace

// About one event in four is a step of a length taken from kStepLengths; the rest press a key, a
// third of them with a modifier. Each line is parsed as line event+1 of "flight" and the result is
// dereferenced, so every line built here must be one ParseTimelineLine accepts.
std::vector<sim::TimelineEvent> RandomFlight(std::mt19937_64& random, int count) {
  const std::vector<std::string_view> keys = sim::KeyNames();
  const std::vector<std::string_view> modifiers = sim::ModifierNames();
  std::vector<sim::TimelineEvent> flight;
  for (int event = 0; event < count; ++event) {
    std::string line;
    if (random() % 4 == 0) {
      line = "step 1 " + Number(kStepLengths[random() % std::size(kStepLengths)]);
    } else {
      line = "key " + std::string(keys[random() % keys.size()]);
      if (random() % 3 == 0) line += " " + std::string(modifiers[random() % modifiers.size()]);
    }
    flight.push_back(*sim::ParseTimelineLine(line, "flight", event + 1));
  }
  return flight;
}

std::vector<std::string> AnsweredKeys(Harness& harness) {
  std::vector<std::string> answered;
  VesselObject* vessel = harness.NewVessel();
  if (vessel == nullptr) return answered;
  Harness::AttachPayloads(*vessel);
  for (const std::string_view name : sim::KeyNames()) {
    const sim::TimelineEvent event = *sim::ParseTimelineLine("key " + std::string(name), "keys", 1);
    // A key counts as answered when the first value PressKey returns is 1; no modifiers are held.
    if (Harness::PressKey(*vessel, event.key_code, {})[0] == 1) answered.emplace_back(name);
  }
  harness.Remove(*vessel);
  return answered;
}

std::vector<sim::TimelineEvent> KeyPresses(const std::string& key, int count) {
  const sim::TimelineEvent press = *sim::ParseTimelineLine("key " + key, "flight", 1);
  // One parsed event copied count times, so every copy carries line number 1.
  std::vector<sim::TimelineEvent> presses(static_cast<size_t>(count), press);
  return presses;
}

void Fly(const std::vector<VesselObject*>& vessels, const std::vector<sim::TimelineEvent>& flight) {
  // Every vessel has its modes switched through before the first event; events of any other kind
  // are skipped.
  for (const VesselObject* vessel : vessels) Harness::ChangeModes(*vessel);
  for (const sim::TimelineEvent& event : flight) {
    if (event.kind == sim::TimelineEvent::Kind::kKey) {
      for (const VesselObject* vessel : vessels) {
        Harness::PressKey(*vessel, event.key_code, event.held_keys);
      }
    } else if (event.kind == sim::TimelineEvent::Kind::kStep) {
      Harness::Step(vessels, event.step_length);
    }
  }
}

std::vector<std::string> TimelineLines(const std::vector<sim::TimelineEvent>& flight) {
  std::vector<std::string> lines;
  lines.reserve(flight.size());
  for (const sim::TimelineEvent& event : flight) lines.push_back(event.text);
  return lines;
}

VesselState StateOf(const VesselObject& vessel) {
  return {Harness::Save(vessel), vessel.empty_mass};
}

std::string LinesDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& got) {
  for (size_t line = 0; line < expected.size() || line < got.size(); ++line) {
    const std::string want = line < expected.size() ? expected[line] : "(no line)";
    const std::string have = line < got.size() ? got[line] : "(no line)";
    if (want != have) {
      std::string difference = "line " + std::to_string(line + 1);
      difference.append(" \"").append(want).append("\" became \"").append(have).append("\"");
      return difference;
    }
  }
  return "";
}

std::string Difference(const VesselState& expected, const VesselState& got) {
  const std::string lines = LinesDifference(expected.lines, got.lines);
  // Saved lines are compared first, so a mass difference is reported only when the blocks match;
  // the masses are compared exactly.
  if (!lines.empty()) return "saved " + lines;
  if (expected.empty_mass != got.empty_mass) {
    return "empty mass " + Number(expected.empty_mass) + " became " + Number(got.empty_mass);
  }
  return "";
}

}  // namespace validate
