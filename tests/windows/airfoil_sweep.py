#!/usr/bin/env python3
"""Keeps the reference of the airfoil coefficients over the drag sweep: what
the x86_64 module computes in the host stand-in, which the 32-bit DLLs run in
a CPU emulator must give to the bit.

Usage: airfoil_sweep.py [--write] PROGRAM REFERENCE
  PROGRAM    the airfoil_sweep test program, which prints what vantrel.so
             computes over the sweep and the drag terms it asked the host for
  REFERENCE  tests/expected/airfoil_sweep.txt: checked against the program's
             output, or written from it with --write

The reference holds each drag term the module asked for with the host's
answer, so that an emulated host can answer the same, the number of
coefficient triples of each airfoil, and the SHA-256 of all the triples'
bytes (cl, cm, cd as little-endian doubles, the vertical airfoil's first, by
Mach number, then angle). The exit status is 1 when the reference is not what
the module computes today.
"""
import argparse
import hashlib
import math
import struct
import subprocess
import sys

HEADER = """\
# What the x86_64 module computes over the drag sweep of
# tests/support/x87_precision.h in the host stand-in, and the drag terms it
# asks the host for there, with the host's answers. The 32-bit DLLs, run in
# a CPU emulator that answers the same, must compute the same to the bit.
# Written by tests/windows/airfoil_sweep.py --write; a test checks it is
# current.
"""


def double(hex_bits):
    return struct.unpack("<d", bytes.fromhex(hex_bits)[::-1])[0]


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def number_text(value):
    """The double as Python writes it, or a NaN with its bits, which Python
    does not write."""
    return f"nan({bits(value):#018x})" if math.isnan(value) else repr(value)


def number(text):
    if text.startswith("nan("):
        return struct.unpack("<d", struct.pack("<Q", int(text[4:-1], 16)))[0]
    return float(text)


def call_key(name, arguments):
    """A host call as the reference's answers are found by: the name and the
    arguments' bits (a NaN equals itself, 0 and -0 differ)."""
    return name, tuple(bits(argument) for argument in arguments)


def read_output(text):
    """The host's answers by (name, arguments) and the triples' bytes by
    airfoil, in the order the program computed them."""
    answers = {}
    triples = {}
    for line in text.splitlines():
        left, _, right = line.partition(" = ")
        name, *arguments = left.split()
        values = [double(word) for word in right.split()]
        if name.startswith("oapi"):
            answers[(name, tuple(double(word) for word in arguments))] = values[0]
        else:
            triples.setdefault(name, []).append(struct.pack("<3d", *values))
    return answers, triples


def digest(triples):
    """The SHA-256 of the triples' bytes, each airfoil's in order."""
    sha = hashlib.sha256()
    for values in triples:
        sha.update(values)
    return sha.hexdigest()


def reference_text(answers, triples):
    lines = [f"{name}({', '.join(map(number_text, arguments))}) = {number_text(result)}"
             for (name, arguments), result in sorted(answers.items(), key=lambda item: (
                 item[0][0], [bits(argument) for argument in item[0][1]]))]
    lines += [f"{airfoil}: {len(values)} triples" for airfoil, values in triples.items()]
    lines.append("sha256: " + digest(value for values in triples.values() for value in values))
    return HEADER + "\n".join(lines) + "\n"


def read_reference(path):
    """(answers by call_key, triples by airfoil, sha256) of the file."""
    answers, counts, sha = {}, {}, None
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("sha256: "):
                sha = line.split()[1]
            elif line.startswith("oapi"):
                call, _, result = line.partition(" = ")
                name, _, arguments = call.partition("(")
                arguments = [number(word) for word in arguments[:-1].split(", ")]
                answers[call_key(name, arguments)] = number(result)
            else:
                airfoil, _, count = line.partition(": ")
                counts[airfoil] = int(count.split()[0])
    if sha is None:
        raise ValueError(f"{path}: no sha256 line")
    return answers, counts, sha


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--write", action="store_true")
    parser.add_argument("program")
    parser.add_argument("reference")
    args = parser.parse_args()
    output = subprocess.run([args.program], check=True, capture_output=True, text=True).stdout
    text = reference_text(*read_output(output))
    if args.write:
        with open(args.reference, "w", encoding="utf-8") as file:
            file.write(text)
        return 0
    with open(args.reference, encoding="utf-8") as file:
        current = file.read()
    if current != text:
        print(f"{args.reference}: not what the module computes today; it computes:\n{text}"
              f"(airfoil_sweep.py --write {args.program} {args.reference} writes it)")
        return 1
    print(f"{args.reference}: what the module computes today")
    return 0


if __name__ == "__main__":
    sys.exit(main())
