#!/usr/bin/env python3
"""Checks that a 32-bit vantrel.dll calls the C run-time's floating-point
functions only under its own x87 control word, read from the linked DLL
without running it.

Usage: x87_guard_test.py --objdump OBJDUMP [--calls NAME]... DLL
  --objdump OBJDUMP  a disassembler of the DLL's machine, GNU or LLVM
  --calls NAME       a floating-point function the DLL must be found calling;
                     the check fails when the disassembly shows none of it

The 32-bit run-times compute sin and its kin in x87 (mingw-w64's sin is the
fsin instruction, msvcrt's rounds to the thread's precision), so the control
word of whoever called the module, its precision and its rounding, reaches
their results unless the module sets its own around the call. A call is
guarded when, in the straight run of code around it up to the function's
ends (a label, a ret, int3 padding), an fnstcw saves the caller's word and
an fldcw loads another before it, and an fldcw loads one after it. A call is
found by its target: a function of that name linked into the DLL (with
symbols), a jump through the import table or an indirect call through it.
Each call prints one line, "ok" or "FAIL" with the reason; the exit status is
1 when any call is unguarded or an expected one is missing.
"""
import argparse
import re
import struct
import subprocess
import sys

# <math.h>'s functions and Microsoft's helpers that take or give doubles in
# x87 registers; a name is matched without its leading underscores and
# without a float or long double suffix.
FLOATING_POINT = {
    "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "cbrt", "ceil",
    "cos", "cosh", "erf", "erfc", "exp", "exp2", "expm1", "fdim", "floor",
    "fma", "fmax", "fmin", "fmod", "frexp", "hypot", "ldexp", "lgamma", "log",
    "log10", "log1p", "log2", "logb", "modf", "nearbyint", "pow", "remainder",
    "rint", "round", "scalbn", "sin", "sinh", "sqrt", "tan", "tanh", "tgamma",
    "trunc", "CIsin", "CIcos", "CItan", "CIasin", "CIacos", "CIatan",
    "CIatan2", "CIexp", "CIlog", "CIlog10", "CIpow", "CIsqrt", "CIfmod",
}

LABEL = re.compile(r"^([0-9a-f]+) <(.+)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+([a-z0-9]+)\s*(.*)$")
DIRECT_TARGET = re.compile(r"^(?:0x)?([0-9a-f]+)\b")
TABLE_TARGET = re.compile(r"^\*(?:0x)?([0-9a-f]+)$")
# Where a function's straight run of code ends.
BOUNDARY = {"ret", "retl", "int3"}


def pe_imports(path):
    """Each import-table slot's address, with the name of the function it holds."""
    with open(path, "rb") as file:
        data = file.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path}: not a PE image")
    section_count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x10B:
        raise ValueError(f"{path}: not a 32-bit image")
    image_base = struct.unpack_from("<I", data, optional + 28)[0]
    import_rva = struct.unpack_from("<I", data, optional + 96 + 8)[0]
    sections = []
    for index in range(section_count):
        header = optional + optional_size + 40 * index
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
        sections.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"{path}: RVA {rva:#x} lies in no section")

    def text(rva):
        at = offset(rva)
        return data[at:data.index(b"\0", at)].decode("ascii")

    slots = {}
    entry = offset(import_rva)
    while True:
        lookup, _, _, name_rva, table = struct.unpack_from("<IIIII", data, entry)
        if name_rva == 0:
            break
        dll = text(name_rva)
        index = 0
        while True:
            thunk = struct.unpack_from("<I", data, offset(lookup or table) + 4 * index)[0]
            if thunk == 0:
                break
            name = f"#{thunk & 0xFFFF}" if thunk & 0x80000000 else text(thunk + 2)
            slots[image_base + table + 4 * index] = f"{dll}!{name}"
            index += 1
        entry += 20
    return slots


def disassembly(objdump, path):
    """The instructions as (address, mnemonic, operands), and the labels by address."""
    out = subprocess.run([objdump, "-d", "--no-show-raw-insn", "--print-imm-hex", path]
                         if "llvm" in objdump else [objdump, "-d", "--no-show-raw-insn", path],
                         check=True, capture_output=True, text=True).stdout
    instructions = []
    labels = {}
    for line in out.splitlines():
        label = LABEL.match(line)
        if label:
            labels[int(label.group(1), 16)] = label.group(2)
            instructions.append(None)  # a function starts here
            continue
        instruction = INSTRUCTION.match(line)
        if instruction:
            operands = re.sub(r"\s+#.*$", "", instruction.group(3)).strip()
            instructions.append((int(instruction.group(1), 16), instruction.group(2), operands))
    return instructions, labels


def floating_point_name(name):
    """The math function a symbol or import names, or None."""
    bare = name.split("!")[-1].lstrip("_").split("@")[0]
    for candidate in (bare, bare[:-1]):
        if candidate in FLOATING_POINT and (candidate == bare or bare[-1] in "fl"):
            return candidate
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--calls", action="append", default=[])
    parser.add_argument("dll")
    args = parser.parse_args()
    slots = pe_imports(args.dll)
    instructions, labels = disassembly(args.objdump, args.dll)
    at_address = {item[0]: item for item in instructions if item}

    def target_name(operands):
        table = TABLE_TARGET.match(operands)
        if table:
            return slots.get(int(table.group(1), 16))
        direct = DIRECT_TARGET.match(operands)
        if not direct:
            return None
        address = int(direct.group(1), 16)
        if address in labels:
            return labels[address]
        thunk = at_address.get(address)
        if thunk and thunk[1] in ("jmp", "jmpl"):
            return target_name(thunk[2])
        return None

    def run_before(index):
        while index > 0 and instructions[index - 1] and instructions[index - 1][1] not in BOUNDARY:
            index -= 1
            yield instructions[index][1]

    def run_after(index):
        while index + 1 < len(instructions) and instructions[index + 1]:
            index += 1
            yield instructions[index][1]
            if instructions[index][1] in BOUNDARY:
                return

    failures = 0
    found = set()
    for index, instruction in enumerate(instructions):
        if not instruction or instruction[1] not in ("call", "calll"):
            continue
        name = target_name(instruction[2])
        function = floating_point_name(name) if name else None
        if function is None:
            continue
        found.add(function)
        before = list(run_before(index))  # nearest first
        loaded_before = "fldcw" in before and "fnstcw" in before[before.index("fldcw"):]
        loaded_after = "fldcw" in run_after(index)
        reason = ("" if loaded_before and loaded_after else
                  "no saved and loaded control word before it" if not loaded_before else
                  "the caller's control word not loaded back after it")
        print(f"{'ok  ' if not reason else 'FAIL'} {instruction[0]:#x}: call to {name}" +
              (f": {reason}" if reason else ""))
        failures += bool(reason)
    for name in args.calls:
        if name not in found:
            print(f"FAIL no call to {name} found: the disassembly was not read as expected")
            failures += 1
    print(f"{args.dll}: {failures} unguarded or missing calls" if failures else
          f"{args.dll}: every floating-point call of the C run-time is guarded")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
