#!/usr/bin/env python3
"""Checks that a vantrel.dll calls the C run-time's floating-point functions
only under its own x87 control word, and gives the caller back its x87 state
whole, read from the linked DLL without running it.

Usage: x87_guard_test.py --objdump OBJDUMP [--calls NAME]... DLL
       x87_guard_test.py --disassembly FILE [--calls NAME]...
  --objdump OBJDUMP   a disassembler of the DLL's machine, GNU or LLVM
  --disassembly FILE  read this objdump -d text instead of a DLL (no import
                      table, no data: for hand-made cases)
  --calls NAME        a floating-point function the DLL must be found calling;
                      the check fails when the disassembly shows none of it

The 32-bit run-times compute sin and its kin in x87 (mingw-w64's sin is the
fsin instruction, msvcrt's rounds to the thread's precision), and so does
mingw-w64's on x86_64: the control word of whoever called the module, its
precision and its rounding, reaches their results unless the module sets its
own around the call; and the flags they raise (precision, nearly always)
stay set for the caller unless the module clears them.

A call of such a function is guarded when, in the straight run of code
between it and the call before it (or the function's start), the caller's
word is saved (fnstcw, or fnstenv with the whole environment) and then
another word is loaded (fldcw); and when, after it, before any other call,
jump or return, the caller's state is put back whole: its environment loaded
(fldenv), or the flags cleared (fnclex) and then its word loaded (fldcw).
A jump to such a function (a tail call) can put nothing back and fails.

A call is found by its target: a function of that name linked into the DLL
(with symbols), a jump through the import table (a thunk) or a call through
the import table itself. A call or jump through a register or other memory
(a virtual call, a function pointer, a jump table) is not resolved. It can
reach a floating-point function only through that function's address; so it
fails when the address is anywhere else than in the calls checked here: in
another instruction, in the image's data, or as a name for GetProcAddress.

Each checked call prints one line, "ok" or "FAIL" with the reason; the exit
status is 1 when any fails or an expected call is missing.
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
RIP_TABLE_TARGET = re.compile(r"^\*[-0x0-9a-f]*\(%rip\)$")
COMMENT_ADDRESS = re.compile(r"#\s*(?:0x)?([0-9a-f]+)")
HEX_WORD = re.compile(r"\b(?:0x)?([0-9a-f]{4,16})\b")
CALLS = {"call", "calll", "callq"}
JUMPS = {"jmp", "jmpl", "jmpq"}
# Where a function's straight run of code ends.
RETURNS = {"ret", "retl", "retq", "int3"}
SAVES = {"fnstcw", "fstcw", "fnstenv", "fstenv"}


class Image:
    """What the check reads of a PE file: its import slots, its data."""

    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = file.read()
        data = self.data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: not a PE image")
        section_count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise ValueError(f"{path}: neither PE32 nor PE32+")
        self.pointer_size = 4 if magic == 0x10B else 8
        if self.pointer_size == 4:
            self.image_base = struct.unpack_from("<I", data, optional + 28)[0]
            directories = optional + 96
        else:
            self.image_base = struct.unpack_from("<Q", data, optional + 24)[0]
            directories = optional + 112
        import_rva = struct.unpack_from("<I", data, directories + 8)[0]
        # (name, rva, size, raw offset, raw size, read as data): data is what
        # is neither code nor discarded at load (debug information, relocations).
        self.sections = []
        for index in range(section_count):
            header = optional + optional_size + 40 * index
            name = data[header:header + 8].rstrip(b"\0").decode("ascii", "replace")
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
            flags = struct.unpack_from("<I", data, header + 36)[0]
            self.sections.append((name, rva, max(size, raw_size), raw, raw_size,
                                  not flags & (0x20000000 | 0x02000000)))
        self.slots = {}  # an import slot's address: "dll!name"
        self.name_entries = set()  # file offsets of the import names
        entry = self.offset(import_rva)
        ordinal_flag = 1 << (8 * self.pointer_size - 1)
        thunk_format = "<I" if self.pointer_size == 4 else "<Q"
        while True:
            lookup, _, _, name_rva, table = struct.unpack_from("<IIIII", data, entry)
            if name_rva == 0:
                break
            dll = self.text(name_rva)
            index = 0
            while True:
                at = self.offset(lookup or table) + self.pointer_size * index
                thunk = struct.unpack_from(thunk_format, data, at)[0]
                if thunk == 0:
                    break
                if thunk & ordinal_flag:
                    name = f"#{thunk & 0xFFFF}"
                else:
                    name = self.text(thunk + 2)
                    self.name_entries.add(self.offset(thunk + 2))
                self.slots[self.image_base + table + self.pointer_size * index] = f"{dll}!{name}"
                index += 1
            entry += 20

    def offset(self, rva):
        for _, start, size, raw, _, _ in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def data_sections(self):
        """The raw bytes of each section the program reads as data."""
        for name, _, _, raw, raw_size, data in self.sections:
            if data:
                yield name, raw, self.data[raw:raw + raw_size]

    def address_in_data(self, address):
        """Where the address is stored in the data, or None."""
        packed = struct.pack("<I" if self.pointer_size == 4 else "<Q", address)
        for name, _, bytes_ in self.data_sections():
            at = bytes_.find(packed)
            if at >= 0:
                return f"in {name} at offset {at:#x}"
        return None

    def names_in_data(self, function):
        """Each place where the function's name stands as a string outside
        the import table, as (its address, where)."""
        for name, rva, _, raw, raw_size, data in self.sections:
            if not data:
                continue
            bytes_ = self.data[raw:raw + raw_size]
            for spelling in (function, "_" + function):
                pattern = re.compile(rb"(?<![A-Za-z0-9_])" + spelling.encode() + rb"\0")
                for match in pattern.finditer(bytes_):
                    if raw + match.start() not in self.name_entries:
                        yield (self.image_base + rva + match.start(),
                               f"the name {spelling} in {name} at offset {match.start():#x}")


def disassembly_text(objdump, path):
    return subprocess.run([objdump, "-d", "--no-show-raw-insn", "--print-imm-hex", path]
                          if "llvm" in objdump else [objdump, "-d", "--no-show-raw-insn", path],
                          check=True, capture_output=True, text=True).stdout


def parse(text):
    """The instructions as (address, mnemonic, operands, comment), None where a
    function starts; and the labels by address."""
    instructions = []
    labels = {}
    for line in text.splitlines():
        label = LABEL.match(line)
        if label:
            labels[int(label.group(1), 16)] = label.group(2)
            instructions.append(None)
            continue
        instruction = INSTRUCTION.match(line)
        if instruction:
            operands, _, comment = instruction.group(3).partition("#")
            instructions.append((int(instruction.group(1), 16), instruction.group(2),
                                 operands.strip(), comment.strip()))
    return instructions, labels


def floating_point_name(name):
    """The math function a symbol or import names, or None."""
    bare = name.split("!")[-1].lstrip("_").split("@")[0]
    for candidate in (bare, bare[:-1]):
        if candidate in FLOATING_POINT and (candidate == bare or bare[-1] in "fl"):
            return candidate
    return None


class Reading:
    def __init__(self, instructions, labels, image):
        self.instructions = instructions
        self.labels = labels
        self.image = image
        self.slots = image.slots if image else {}
        self.at_address = {item[0]: item for item in instructions if item}
        # Where a branch may enter a straight run of code.
        self.branch_targets = set()
        for item in instructions:
            if item and item[1].startswith("j"):
                direct = DIRECT_TARGET.match(item[2])
                if direct:
                    self.branch_targets.add(int(direct.group(1), 16))

    def is_thunk(self, index):
        """Whether the jump at index is an import thunk, the stand-in for the
        function it jumps to: a jump through the import table that nothing
        falls into and no branch reaches (calls do)."""
        instruction = self.instructions[index]
        if self.slot_of(instruction[2], instruction[3]) is None:
            return False
        previous = self.instructions[index - 1] if index > 0 else None
        fallen_into = previous is not None and previous[1] not in JUMPS | RETURNS
        return not fallen_into and instruction[0] not in self.branch_targets

    def slot_of(self, operands, comment):
        """The import slot an indirect operand reads, or None."""
        table = TABLE_TARGET.match(operands)
        if table:
            return int(table.group(1), 16)
        if RIP_TABLE_TARGET.match(operands):
            address = COMMENT_ADDRESS.match("#" + comment)
            if address:
                return int(address.group(1), 16)
        return None

    def target(self, instruction):
        """(address, name) of what a call or jump reaches, name None when the
        address is no function's; (None, None) when it cannot be resolved."""
        _, mnemonic, operands, comment = instruction
        slot = self.slot_of(operands, comment)
        if slot is not None:
            return slot, self.slots.get(slot)
        if operands.startswith("*"):
            return None, None
        direct = DIRECT_TARGET.match(operands)
        if not direct:
            return None, None
        address = int(direct.group(1), 16)
        if address in self.labels:
            return address, self.labels[address]
        thunk = self.at_address.get(address)
        if thunk and thunk[1] in JUMPS and thunk[2].startswith("*"):
            slot = self.slot_of(thunk[2], thunk[3])
            if slot is not None:
                return address, self.slots.get(slot)
        return address, None

    def transfers(self):
        """Every call, and every jump that leaves its function (to another
        function's start, through the import table, or unresolved), as
        (index, kind, address, name)."""
        for index, instruction in enumerate(self.instructions):
            if not instruction:
                continue
            mnemonic = instruction[1]
            if mnemonic in CALLS:
                yield (index, "call") + self.target(instruction)
            elif mnemonic in JUMPS:
                address, name = self.target(instruction)
                leaves = address is None or name is not None or address in self.labels
                if leaves:
                    yield index, "jump", address, name

    def ends_run(self, instruction):
        return instruction is None or instruction[1] in RETURNS or \
            instruction[1] in CALLS or instruction[1].startswith("j")

    def before(self, index):
        """The mnemonics back to the call before it, the function's start or
        the last place a branch may enter, nearest first."""
        while index > 0 and self.instructions[index][0] not in self.branch_targets:
            index -= 1
            instruction = self.instructions[index]
            if instruction is None or instruction[1] in RETURNS or instruction[1] in CALLS:
                return
            yield instruction[1]

    def after(self, index):
        """The mnemonics up to the next call, jump or return."""
        while index + 1 < len(self.instructions):
            index += 1
            instruction = self.instructions[index]
            if self.ends_run(instruction):
                return
            yield instruction[1]

    def guard_fault(self, index, kind):
        """Why the call at index is not guarded, or ""."""
        if kind == "jump":
            return "a tail call: nothing can put the caller's state back after it"
        before = list(self.before(index))
        load = before.index("fldcw") if "fldcw" in before else -1
        if load < 0 or not any(mnemonic in SAVES for mnemonic in before[load + 1:]):
            return ("no save of the caller's word and load of another since the call before it "
                "(or where a branch enters)")
        after = list(self.after(index))
        if "fldenv" in after:
            return ""
        if "fldcw" not in after:
            return "the caller's control word not loaded back before the next call, jump or return"
        if "fnclex" not in after[:after.index("fldcw")]:
            return "the caller's word loaded back with the flags the call raised still set"
        return ""

    def escapes(self, addresses, checked):
        """Where a floating-point function's address is found other than in
        the checked calls and jumps, or by name; None when nowhere."""
        for index, instruction in enumerate(self.instructions):
            if not instruction or index in checked:
                continue
            for word in HEX_WORD.findall(instruction[2] + " " + instruction[3]):
                value = int(word, 16)
                if value in addresses:
                    return f"{addresses[value]}'s address in {instruction[0]:#x}: " \
                           f"{instruction[1]} {instruction[2]}"
        if not self.image:
            return None
        for address, name in addresses.items():
            found = self.image.address_in_data(address)
            if found:
                return f"{name}'s address {found}"
        # By name: a string that is stored, or handed to a call that may be
        # GetProcAddress (that one, or one not resolved).
        for name in sorted(set(addresses.values())):
            for address, where in self.image.names_in_data(floating_point_name(name)):
                if self.image.address_in_data(address):
                    return f"{where}, its address stored"
                for index, instruction in enumerate(self.instructions):
                    if instruction and address in map(
                            lambda word: int(word, 16),
                            HEX_WORD.findall(instruction[2] + " " + instruction[3])):
                        callee = self.next_call(index)
                        if callee is None or callee.split("!")[-1] == "GetProcAddress":
                            return f"{where}, handed at {instruction[0]:#x} to a call that " \
                                   "may be GetProcAddress"
        return None

    def next_call(self, index):
        """The name of the call the straight run from index leads to; None
        when it is not resolved or the run ends first."""
        while index + 1 < len(self.instructions):
            index += 1
            instruction = self.instructions[index]
            if instruction is None or instruction[1] in RETURNS or instruction[1] in JUMPS:
                return None
            if instruction[1] in CALLS:
                address, name = self.target(instruction)
                return None if address is None else (name or f"{address:#x}")
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--objdump")
    source.add_argument("--disassembly")
    parser.add_argument("--calls", action="append", default=[])
    parser.add_argument("dll", nargs="?")
    args = parser.parse_args()
    if args.objdump and not args.dll:
        parser.error("--objdump reads a DLL: name it")
    if args.objdump:
        image = Image(args.dll)
        text = disassembly_text(args.objdump, args.dll)
        subject = args.dll
    else:
        image = None
        with open(args.disassembly, encoding="utf-8") as file:
            text = file.read()
        subject = args.disassembly
    reading = Reading(*parse(text), image)

    # The floating-point functions' addresses: linked in, thunks, slots.
    addresses = {address: name for address, name in reading.labels.items()
                 if floating_point_name(name)}
    addresses.update({address: name for address, name in reading.slots.items()
                      if floating_point_name(name)})
    for address, name in list(reading.labels.items()):
        thunk = reading.at_address.get(address)
        if thunk and thunk[1] in JUMPS:
            _, target = reading.target(thunk)
            if target and floating_point_name(target):
                addresses[address] = name

    failures = 0
    found = set()
    checked = set()
    unresolved = []
    for index, kind, address, name in reading.transfers():
        instruction = reading.instructions[index]
        if address is None:
            unresolved.append(instruction)
            continue
        function = floating_point_name(name) if name else None
        if function is None:
            if address in addresses:
                checked.add(index)
            continue
        checked.add(index)
        # A thunk's own jump is the call it stands for, checked where it is made.
        if kind == "jump" and reading.is_thunk(index):
            continue
        found.add(function)
        reason = reading.guard_fault(index, kind)
        print(f"{'ok  ' if not reason else 'FAIL'} {instruction[0]:#x}: {kind} to {name}" +
              (f": {reason}" if reason else ""))
        failures += bool(reason)
    escape = reading.escapes(addresses, checked) if addresses else None
    if unresolved and escape:
        for instruction in unresolved:
            print(f"FAIL {instruction[0]:#x}: {instruction[1]} {instruction[2]} is not resolved, "
                  f"and may reach a floating-point function: {escape}")
        failures += len(unresolved)
    elif unresolved:
        print(f"ok   {len(unresolved)} calls and jumps through registers or memory: no "
              "floating-point function's address is anywhere but in the calls checked here")
    for name in args.calls:
        if name not in found:
            print(f"FAIL no call to {name} found: the disassembly was not read as expected")
            failures += 1
    print(f"{subject}: {failures} unguarded, unresolved or missing calls" if failures else
          f"{subject}: every floating-point call of the C run-time is guarded")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
