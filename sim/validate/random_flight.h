// Random flights: keys with modifiers and time steps, written as timeline
// lines, so that a flight that shows a fault is one vantrel-sim flies too.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "run/timeline.h"
#include "validate/harness.h"

namespace validate {

// A flight of count events: keys pressed and released with random
// modifiers, and steps of random lengths.
std::vector<sim::TimelineEvent> RandomFlight(std::mt19937_64& random, int count);

// The keys a vessel of the module acts on (answers 1 to, pressed with no
// modifier), by their timeline names: a vessel made for the asking and
// removed again.
std::vector<std::string> AnsweredKeys(Harness& harness);

// Presses of one key, as timeline events: "key NAME", count times.
std::vector<sim::TimelineEvent> KeyPresses(const std::string& key, int count);

// Flies the events, after every mode switched through once: each key to
// every vessel in turn, each step to all of them at once.
void Fly(const std::vector<VesselObject*>& vessels, const std::vector<sim::TimelineEvent>& flight);

// The timeline lines of the events.
std::vector<std::string> TimelineLines(const std::vector<sim::TimelineEvent>& flight);

// What a vessel shows of its state: its saved block and its empty mass.
struct VesselState {
  std::vector<std::string> lines;
  double empty_mass = 0.0;
};
VesselState StateOf(const VesselObject& vessel);
// Where two states part, described; "" when they are the same.
std::string Difference(const VesselState& expected, const VesselState& got);
// Where two blocks part, described; "" when they are the same.
std::string LinesDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& got);

}  // namespace validate
