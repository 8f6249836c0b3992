#!/usr/bin/env python3
"""Runs a 32-bit vantrel.dll's airfoil callbacks in a CPU emulator, as the
simulator drives them, under every caller's x87 state, with no 32-bit kernel.

Usage: x87_emulated_run.py --states HEADER --reference FILE DLL
  --states HEADER   the test header that holds the caller states and inputs
                    of the precision checks (tests/support/x87_precision.h)
  --reference FILE  what the x86_64 module computes over that sweep, and the
                    host's answers to its drag terms
                    (tests/expected/airfoil_sweep.txt)

The DLL is loaded into the emulator's memory (Debian's python3-unicorn, 32-bit
x86 in this 64-bit process), told of the load, a vessel made
through ovcInit and set up through its first callback, class setup, which
hands the host the airfoils' coefficient functions; these are then called
over the drag sweep, under each caller state, each state in a fresh load.
The MSVC-ABI DLL is told of the load through its entry point; a MinGW DLL's
entry point starts its run-time through Windows' thread block, which the
emulator has not, so its static constructors and its DllMain are called, as
that entry calls them, with stand-ins for what its threads library asks of
Windows for one thread.
The C run-time's sin, imported or linked in, is a stand-in that records the
x87 control word it is entered with and gives this platform's own sine of the
angle, the one the x86_64 module takes, passed through three x87 additions
that leave it as it is only at 53 bits rounding to nearest (any other
precision or rounding moves it), and raises the precision flag, as the real
one does. The host's drag terms are answered as the reference has them; its
other functions are stand-ins that compute nothing in x87.

Every call starts from a caller's whole x87 environment: the state's control
word, a status word with flags of the caller's own set, and an empty register
stack. It checks, for each state, that sin is entered under the module's word
(0x027f) once by each call of the vertical airfoil's function and never by
the horizontal one's, that every coefficient is the x86_64 module's to the bit
(the run under 0x027f has the reference's digest; every other state's
coefficients are that run's), and that every call gives back the caller's
control word, status word (flags and stack top) and tag word as they were.

The emulator and its stand-ins: tests/windows/emulated_dll.py.
"""

import argparse
import os
import re
import sys

from unicorn import UcError

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from airfoil_sweep import call_key, digest, read_reference  # noqa: E402
from emulated_dll import MODULE_WORD, EmulationError, Emulator  # noqa: E402

# The sines each call of an airfoil's function takes, by its orientation: the
# vertical airfoil's drag grows with the square of the angle's sine.
SINES_A_CALL = {0: 1, 1: 0}
AIRFOIL_NAMES = {0: "vertical", 1: "horizontal"}


def read_states(header):
    """The caller states and the sweep, as the precision checks' header sets them."""
    with open(header, encoding="utf-8") as file:
        text = file.read()
    state = re.compile(r'\{"(\w+)",\s*"([^"]*)",\s*(0x[0-9a-fA-F]+)\}')
    reference = state.search(text[text.index("kDoubleToNearest"):])
    table = text[text.index("kCallerStates[]"):]
    table = table[:table.index("};")]
    states = [(m.group(1), m.group(2), int(m.group(3), 16)) for m in state.finditer(table)]

    def numbers(name):
        body = re.search(name + r"\[\]\s*=\s*\{([^}]*)\}", text).group(1)
        return [float(value) for value in body.replace("\n", " ").split(",") if value.strip()]

    def whole(name):
        return int(re.search(name + r"\s*=\s*(-?\d+)\s*;", text).group(1))

    steps = whole("kAngleSteps")
    angles = [-3.141592653589793 + 2 * 3.141592653589793 * step / steps
              for step in range(-steps // 8, steps + steps // 8 + 1)]
    angles += numbers("kFarAngles")
    reference_state = (reference.group(1), reference.group(2), int(reference.group(3), 16))
    return reference_state, states, numbers("kMachs"), angles


class SweepHost:
    """The simulator as the sweep needs it: class setup's calls taken, the
    airfoils kept, the drag terms answered as the reference has them."""

    def __init__(self, answers):
        self.answers = answers
        self.airfoils = []  # (orientation, coefficient function, context), as class setup gave them

    def answer(self, name, arguments):
        if name == "CreateAirfoil3":
            self.airfoils.append((arguments[1], arguments[5][1], arguments[6]))
            return [f"airfoil{len(self.airfoils)}"]
        if name == "CreateAttachment":
            return ["point " + arguments[-2].decode("latin-1")]
        if name == "AddMesh":
            return [0]
        if name in ("oapiGetInducedDrag", "oapiGetWaveDrag"):
            if call_key(name, arguments) not in self.answers:
                raise EmulationError(f"the module called {name}{tuple(arguments)}, which the "
                                     "x86_64 module never asked for")
            return [self.answers[call_key(name, arguments)]]
        if name.startswith(("VESSEL2::", "VESSEL3::", "oapi", "Date2Int")) or name == "Text":
            raise EmulationError(f"the module called {name}, which class setup does not")
        return []


def run(path, caller_word, machs, angles, answers):
    """The coefficient triples under the caller's word by airfoil name, the
    control words sin was entered with, the calls that took another number
    of sines than their airfoil's, and the first of the calls that gave back
    another environment, with their count."""
    host = SweepHost(answers)
    dll = Emulator(path, host, caller_word)
    dll.tell_of_load(1)
    vessel = dll.call(dll.exports["ovcInit"], [dll.handle("Ring"), 1])
    # The callbacks' object: VESSEL holds 8 bytes and no virtual function, so
    # in either ABI VESSEL2's table pointer comes first and VESSEL after it.
    callbacks = vessel - 4
    table = dll.word_at(callbacks)
    dll.call(dll.word_at(table), [0], this=callbacks)  # the first slot: class setup
    if sorted(orientation for orientation, _, _ in host.airfoils) != sorted(SINES_A_CALL):
        raise EmulationError(f"class setup made airfoils of orientations "
                             f"{[orientation for orientation, _, _ in host.airfoils]}, "
                             "not one of each")
    coefficients = {}
    other_sines = []
    changed, first_change = 0, None
    out = dll.allocate(24)
    for orientation, function, context in host.airfoils:
        name = AIRFOIL_NAMES[orientation]
        for mach in machs:
            for angle in angles:
                sines = len(dll.sine_words)
                dll.call(function, [vessel, angle, mach, 1e6, dll.handle(context), out, out + 8,
                                    out + 16])
                coefficients.setdefault(name, []).append(bytes(dll.uc.mem_read(out, 24)))
                if len(dll.sine_words) - sines != SINES_A_CALL[orientation]:
                    other_sines.append(f"the {name} airfoil's at {angle!r} rad, Mach {mach!r}, "
                                       f"took {len(dll.sine_words) - sines} sines, "
                                       f"not {SINES_A_CALL[orientation]}")
                changes = dll.environment_changes()
                if changes and not changed:
                    first_change = f"the {name} airfoil's at {angle!r} rad: " + ", ".join(changes)
                changed += bool(changes)
    return coefficients, dll.sine_words, other_sines, changed, first_change


def state_faults(got, expected, sine_words, other_sines, changed, first_change):
    faults = []
    other_words = sorted({w for w in sine_words if w != MODULE_WORD})
    if other_words:
        faults.append("sin entered under " + ", ".join(f"{w:#06x}" for w in other_words) +
                      f", not {MODULE_WORD:#06x}")
    if other_sines:
        faults.append(f"{len(other_sines)} calls took another number of sines; the first, " +
                      other_sines[0])
    calls = sum(len(values) for values in got.values())
    if expected is not None:
        moved = sum(a != b for airfoil in expected
                    for a, b in zip(got.get(airfoil, []), expected[airfoil]))
        if moved or calls != sum(len(values) for values in expected.values()):
            faults.append(f"{moved} of {calls} coefficient triples moved")
    if changed:
        faults.append(f"{changed} of {calls} calls gave back another x87 environment; the first, "
                      + first_change)
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--states", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("dll")
    args = parser.parse_args()
    reference, states, machs, angles = read_states(args.states)
    answers, counts, sha = read_reference(args.reference)
    failures = 0
    try:
        expected = None
        for identifier, name, word in [reference] + states:
            got, sine_words, other_sines, changed, first_change = run(
                args.dll, word, machs, angles, answers)
            faults = state_faults(got, expected, sine_words, other_sines, changed, first_change)
            if expected is None:
                # The module's own word: its coefficients must be the x86_64 module's.
                got_counts = {airfoil: len(values) for airfoil, values in got.items()}
                got_sha = digest(value for airfoil in counts for value in got.get(airfoil, []))
                if got_counts != counts or got_sha != sha:
                    faults.append(f"the coefficients are not the x86_64 module's: triples "
                                  f"{got_counts}, sha256 {got_sha}; the reference has "
                                  f"{counts}, sha256 {sha}")
                expected = got
            print(f"{'ok  ' if not faults else 'FAIL'} {identifier} ({name}, {word:#06x}): "
                  f"{len(sine_words)} sines" + (": " + "; ".join(faults) if faults else ""))
            failures += bool(faults)
    except (UcError, EmulationError) as error:
        print(f"FAIL {args.dll}: {error}")
        return 1
    print(f"{args.dll}: " + (f"{failures} caller states failed" if failures else
                             "every caller state gets the x86_64 module's coefficients and its "
                             "own x87 environment back"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
