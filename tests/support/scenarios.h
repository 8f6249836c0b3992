// Scenarios the suites fly, made in one place each.
#pragma once

#include <string>

// Three rings and nothing else.
inline constexpr char kThreeRings[] =
    "BEGIN_SHIPS\nA:vantrel\nEND\nB:vantrel\nEND\nC:vantrel\nEND\nEND_SHIPS\n";

// A scenario of a ring, whose block holds the lines given, and that many
// payloads of 1 kg attached to nothing.
inline std::string RingAndPayloads(const std::string& ring_lines, int payloads) {
  std::string scenario = "BEGIN_SHIPS\nRing:vantrel\n" + ring_lines + "END\n";
  for (int payload = 0; payload < payloads; ++payload) {
    scenario.append("P").append(std::to_string(payload)).append(":payload\n  MASS 1\nEND\n");
  }
  return scenario + "END_SHIPS\n";
}
