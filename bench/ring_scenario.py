#!/usr/bin/env python3
"""A scenario of payload rings, each with a payload on every one of its
twelve ports: RINGS x 13 vessels, for measuring vantrel-sim at scale.

Usage: bench/ring_scenario.py RINGS > FILE.scn"""
import sys

PORTS = 12


def scenario(rings):
    """The scenario's text, a ring's block followed by its payloads' blocks."""
    lines = ["BEGIN_SHIPS"]
    for ring in range(1, rings + 1):
        name = f"Ring-{ring}"
        lines += [f"{name}:vantrel", "  STATUS Orbiting Earth", f"  NPLS {ring % PORTS}", "END"]
        for port in range(1, PORTS + 1):
            lines += [f"{name}-P{port}:payload", f"  MASS {10 + ring % 90}.{port}",
                      f"  ATTACHED {name}:PL{port}", "END"]
    lines.append("END_SHIPS")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        sys.exit(__doc__)
    sys.stdout.write(scenario(int(sys.argv[1])))


if __name__ == "__main__":
    main()
