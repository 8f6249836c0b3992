// A small trace of a ring's run, for the views drawn from traces.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "views/records.h"

inline sim::VesselState State(const std::string& selected, double mass,
                              std::vector<sim::PortLoad> ports) {
  return {"Ring", selected, mass, std::move(ports)};
}

// A trace of a load, two steps that change nothing, and a release.
inline sim::RunTrace DemoTrace() {
  sim::RunTrace trace;
  trace.port_ids = {"PL1", "PL2"};
  trace.stretches = {
      {0.0, 0.0, 1, {State("PL1", 200, {{"Aurora", 150}, {"", 0}})}},
      {0.5, 0.5, 2, {State("PL1", 350, {{"Aurora", 150}, {"", 0}})}},
      {1.5, 0.5, 1, {State("PL2", 200, {{"", 0}, {"", 0}})}},
  };
  return trace;
}
