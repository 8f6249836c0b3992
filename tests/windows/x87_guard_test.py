#!/usr/bin/env python3
"""Checks that a vantrel.dll calls the C run-time's floating-point functions
only under its own x87 control word, and gives the caller back its x87 state
whole, read from the linked DLL without running it.

Usage: x87_guard_test.py --objdump OBJDUMP [--calls NAME]... DLL
       x87_guard_test.py --disassembly FILE [--calls NAME]...
  --objdump OBJDUMP   a disassembler of the DLL's machine, GNU or LLVM
  --disassembly FILE  read this objdump -d text instead of a DLL, with the
                      data it shows in objdump -s form (no import table: for
                      hand-made cases)
  --calls NAME        a floating-point function the DLL must be found calling;
                      the check fails when the disassembly shows none of it

The 32-bit run-times compute sin and its kin in x87 (mingw-w64's sin is the
fsin instruction, msvcrt's rounds to the thread's precision), and so does
mingw-w64's on x86_64: the control word of whoever called the module, its
precision and its rounding, reaches their results unless the module sets its
own around the call; and the flags they raise (precision, nearly always)
stay set for the caller unless the module gives it its own back.

A call of such a function is guarded when, in the straight run of code
between it and the call before it (or the function's start, or a place a
branch may enter), the caller's whole environment is saved (fnstenv into a
slot) before anything changes it, then a word that holds the module's 0x027f
is loaded (fldcw from a slot the module stored 0x027f in, or from constant
data), and nothing else changes the x87 state before the call; and when,
after it, before any other call, branch or return, that same slot is loaded
back (fldenv, the stack pointer unchanged since the save) with nothing
changing the state between the call and it, or after it. A branch to such a
function (a tail call, conditional or not) can put nothing back and fails.

Where a branch may enter: the target of any jump or loop, and any code
address that stands in an instruction or in the image's data (a jump table,
an address taken). A call is found by its target: a function of that name
linked into the DLL (with symbols), a jump through an import slot (a thunk)
or a call through the slot itself. A call or jump through a register or any
other memory (a virtual call, a function pointer, a jump table) is not
resolved. A floating-point function's address anywhere but in the calls
checked here fails, since whatever gets it may call it: in another
instruction, in the image's data, or any floating-point function's name
stored or handed to a call that may be GetProcAddress. An address computed
by arithmetic is not seen.

Each checked call prints one line, "ok" or "FAIL" with the reason; the exit
status is 1 when any fails or an expected call is missing.
"""
import argparse
import re
import sys

from dll_image import Image, disassembly_text, parse

# <math.h>'s functions, GNU's sincos, and Microsoft's helpers that take or
# give doubles in x87 registers; a name is matched without its leading
# underscores and without a float or long double suffix.
FLOATING_POINT = {
    "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "cbrt", "ceil",
    "cos", "cosh", "erf", "erfc", "exp", "exp2", "expm1", "fdim", "floor",
    "fma", "fmax", "fmin", "fmod", "frexp", "hypot", "ldexp", "lgamma", "llrint",
    "llround", "log", "log10", "log1p", "log2", "logb", "lrint", "lround", "modf",
    "nearbyint", "nextafter", "nexttoward", "pow", "remainder", "remquo", "rint",
    "round", "scalbn", "sin", "sincos", "sinh", "sqrt", "tan", "tanh", "tgamma",
    "trunc", "CIsin", "CIcos", "CItan", "CIasin", "CIacos", "CIatan", "CIatan2",
    "CIsinh", "CIcosh", "CItanh", "CIexp", "CIlog", "CIlog10", "CIpow", "CIsqrt",
    "CIfmod", "ftol", "ftol2", "ftol2_sse",
}
# The x87 control word the module computes under: 53 bits, to nearest, every
# exception masked.
MODULE_WORD = 0x027F

DIRECT_TARGET = re.compile(r"^(?:0x)?([0-9a-f]+)\b")
TABLE_TARGET = re.compile(r"^\*(?:0x)?([0-9a-f]+)$")
RIP_TABLE_TARGET = re.compile(r"^\*[-0x0-9a-f]*\(%rip\)$")
COMMENT_ADDRESS = re.compile(r"#\s*(?:0x)?([0-9a-f]+)")
HEX_WORD = re.compile(r"\b(?:0x)?([0-9a-f]{4,16})\b")
CALLS = {"call", "calll", "callq"}
JUMPS = {"jmp", "jmpl", "jmpq"}
# Where a function's straight run of code ends.
RETURNS = {"ret", "retl", "retq", "int3"}
# What changes the x87 control state: its control, status or tag word.
STATE_CHANGES = {"fldcw", "fldenv", "fnstenv", "fstenv", "fnsave", "fsave", "frstor", "fninit",
                 "finit", "fnclex", "fclex", "fxrstor", "fxrstor64", "xrstor", "fincstp",
                 "fdecstp", "ffree", "ffreep"}
SAVES = {"fnstcw", "fstcw", "fnstenv", "fstenv"}


def is_branch(mnemonic):
    """A jump, conditional or not, or a loop: what may leave the straight run
    for another place of the code."""
    return mnemonic.startswith("j") or mnemonic.startswith("loop")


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
        self.slots = image.slots
        self.at_address = {item[0]: item for item in instructions if item}
        self.index_of = {item[0]: index for index, item in enumerate(instructions) if item}
        # Where a branch may enter a straight run of code: a branch's target,
        # and a code address that stands in an instruction or in the data.
        self.branch_targets = set()
        for item in instructions:
            if not item:
                continue
            if is_branch(item[1]):
                direct = DIRECT_TARGET.match(item[2])
                if direct:
                    self.branch_targets.add(int(direct.group(1), 16))
            if item[1] not in CALLS and not is_branch(item[1]):
                self.branch_targets.update(address for address in self.addresses_in(item)
                                           if address in self.at_address)
        self.branch_targets.update(word for word in image.words() if word in self.at_address)

    @staticmethod
    def addresses_in(instruction):
        return [int(word, 16) for word in HEX_WORD.findall(instruction[2] + " " + instruction[3])]

    def is_thunk(self, index):
        """Whether the jump at index is an import thunk, the stand-in for the
        function it jumps to: a jump through the import table that nothing
        falls into and no branch reaches (calls do)."""
        instruction = self.instructions[index]
        if self.slot_of(instruction[2], instruction[3]) not in self.slots:
            return False
        previous = self.instructions[index - 1] if index > 0 else None
        fallen_into = previous is not None and previous[1] not in JUMPS | RETURNS
        return not fallen_into and instruction[0] not in self.branch_targets

    def slot_of(self, operands, comment):
        """The memory an indirect operand reads a target from, or None."""
        table = TABLE_TARGET.match(operands)
        if table:
            return int(table.group(1), 16)
        if RIP_TABLE_TARGET.match(operands):
            address = COMMENT_ADDRESS.match("#" + comment)
            if address:
                return int(address.group(1), 16)
        return None

    def target(self, instruction):
        """(address, name) of what a call or branch reaches, name None when
        the address is no function's; (None, None) when it cannot be resolved:
        through a register, or through memory that is no import slot."""
        _, mnemonic, operands, comment = instruction
        slot = self.slot_of(operands, comment)
        if slot is not None:
            return (slot, self.slots[slot]) if slot in self.slots else (None, None)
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
            if slot in self.slots:
                return address, self.slots[slot]
        return address, None

    def transfers(self):
        """Every call, and every branch that leaves its function (to another
        function's start, through the import table, or unresolved), as
        (index, kind, address, name)."""
        for index, instruction in enumerate(self.instructions):
            if not instruction:
                continue
            mnemonic = instruction[1]
            if mnemonic in CALLS:
                yield (index, "call") + self.target(instruction)
            elif is_branch(mnemonic):
                address, name = self.target(instruction)
                leaves = address is None or name is not None or address in self.labels
                if leaves:
                    yield index, "jump", address, name

    def ends_run(self, instruction):
        return instruction is None or instruction[1] in RETURNS or \
            instruction[1] in CALLS or is_branch(instruction[1])

    def run_before(self, index):
        """The instructions back to the call before it, the function's start
        or the last place a branch may enter, in order."""
        start = index
        while start > 0 and self.instructions[start][0] not in self.branch_targets:
            previous = self.instructions[start - 1]
            if previous is None or previous[1] in RETURNS or previous[1] in CALLS:
                break
            start -= 1
        return self.instructions[start:index]

    def run_after(self, index):
        """The instructions up to the next call, branch or return."""
        end = index + 1
        while end < len(self.instructions) and not self.ends_run(self.instructions[end]):
            end += 1
        return self.instructions[index + 1:end]

    def function_before(self, index):
        """The instructions back to the function's start, nearest first."""
        while index > 0 and self.instructions[index - 1] is not None:
            index -= 1
            yield self.instructions[index]

    def word_loaded(self, load, index):
        """Why the fldcw at index does not load the module's word, or ""."""
        operand = load[2].replace(" ", "")
        absolute = re.fullmatch(r"(?:0x)?([0-9a-f]+)", operand)
        if absolute:
            found = self.image.word_at(int(absolute.group(1), 16))
            if found is None:
                return f"fldcw {operand} loads from no section of the image"
            word, writable = found
            if writable:
                return f"fldcw {operand} loads from data the program may write"
            return "" if word == MODULE_WORD else \
                f"fldcw {operand} loads {word:#06x}, not the module's {MODULE_WORD:#06x}"
        slot = memory_slot(operand)
        for instruction in self.function_before(index):
            if changes_register(instruction, base_register(operand)):
                break
            written = written_slot(instruction)
            if slot is None or written is None or written[0] != slot[0] or \
                    written[1] + written[2] <= slot[1] or slot[1] + 2 <= written[1]:
                continue
            stored = re.fullmatch(r"\$(?:0x)?([0-9a-f]+)," + re.escape(operand),
                                  instruction[2].replace(" ", ""))
            if instruction[1] in ("movw", "mov") and stored:
                word = int(stored.group(1), 16)
                return "" if word == MODULE_WORD else \
                    f"fldcw {operand} loads {word:#06x}, not the module's {MODULE_WORD:#06x}"
            return f"fldcw {operand} loads what {show(instruction)} left there, not the module's " \
                   f"{MODULE_WORD:#06x}"
        return f"fldcw {operand} loads a word the function never set to {MODULE_WORD:#06x}"

    def guard_fault(self, index, kind):
        """Why the call at index is not guarded, or ""."""
        if kind == "jump":
            return "a tail call: nothing can put the caller's state back after it"
        before = self.run_before(index)
        changes = [(position, item) for position, item in enumerate(before)
                   if item[1] in STATE_CHANGES]
        loads = [(position, item) for position, item in changes if item[1] == "fldcw"]
        saves = [(position, item) for position, item in enumerate(before)
                 if item[1] in SAVES and loads and position < loads[-1][0]]
        if not saves:
            return ("no save of the caller's environment and load of another word since the call "
                    "before it (or where a branch enters)")
        # The save: the last of the environment before the load, or else of
        # the word. What changed the state before it in this run can only be
        # the previous guard's restore from that slot.
        environments = [item for item in saves if item[1][1] in ("fnstenv", "fstenv")]
        save_position, save = (environments or saves)[-1]
        for position, item in changes:
            if position < save_position and not (item[1] == "fldenv" and
                                                 same_slot(item, save)):
                return f"{show(item)} changes the caller's state before it is saved by {show(save)}"
        load_position, load = loads[-1]
        word_fault = self.word_loaded(load, self.index_of[load[0]])
        if word_fault:
            return word_fault
        between = [item for position, item in changes
                   if save_position < position and item is not load]
        if between:
            return f"{show(between[0])} changes the state between the save and the call"
        after = self.run_after(index)
        # What changes the state after the call, up to the next guard's save.
        restores = []
        for item in after:
            if restores and item[1] in SAVES:
                break
            if item[1] in STATE_CHANGES:
                restores.append(item)
        if not restores:
            return "the caller's state not loaded back before the next call, branch or return"
        restore, rest = restores[0], restores[1:]
        if restore[1] == "fldcw":
            return "the caller's word loaded back with the flags the call raised still set"
        if restore[1] in ("fnclex", "fclex"):
            return ("fnclex after the call: the caller's own flags are lost with those the call "
                    "raised")
        if restore[1] != "fldenv":
            return f"{show(restore)} changes the state before it is given back"
        if save[1] not in ("fnstenv", "fstenv"):
            return (f"the caller's word saved by {save[1]}, its environment loaded back by "
                    f"fldenv: the status and tag words it loads are not the caller's")
        if not same_slot(restore, save):
            return f"{show(restore)} loads back another slot than {show(save)} saved"
        moved = self.register_changed(save, restore, base_register(save[2]))
        if moved:
            return (f"{show(moved)} moves %{base_register(save[2])} between the save and the "
                    "load: they reach other memory")
        if rest:
            return f"{show(rest[0])} changes the state again after the caller's was given back"
        return ""

    def register_changed(self, first, last, register):
        """The first instruction between two that writes the register, or None."""
        start, end = self.index_of[first[0]], self.index_of[last[0]]
        for instruction in self.instructions[start + 1:end]:
            if instruction and changes_register(instruction, register):
                return instruction
        return None

    def escapes(self, addresses, checked):
        """Where a floating-point function's address is found other than in
        the checked calls and jumps, or any one's name; None when nowhere."""
        for index, instruction in enumerate(self.instructions):
            if not instruction or index in checked:
                continue
            for value in self.addresses_in(instruction):
                if value in addresses:
                    return f"{addresses[value]}'s address in {instruction[0]:#x}: " \
                           f"{instruction[1]} {instruction[2]}"
        for address, name in addresses.items():
            found = self.image.address_in_data(address)
            if found:
                return f"{name}'s address {found}"
        # By name: a string that is stored, or handed to a call that may be
        # GetProcAddress (that one, or one not resolved).
        for function in sorted(FLOATING_POINT):
            for address, where in self.image.names_in_data(function):
                if self.image.address_in_data(address):
                    return f"{where}, its address stored"
                for index, instruction in enumerate(self.instructions):
                    if instruction and address in self.addresses_in(instruction):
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
            if instruction is None or instruction[1] in RETURNS or is_branch(instruction[1]):
                return None
            if instruction[1] in CALLS:
                address, name = self.target(instruction)
                return None if address is None else (name or f"{address:#x}")
        return None


REGISTER = re.compile(r"%(\w+)\)")


# The bytes an instruction writes to memory, by its mnemonic; one not named
# here writes 8.
WRITE_SIZES = {
    "fnstenv": 28, "fstenv": 28, "fnsave": 108, "fsave": 108, "fxsave": 512,
    "movups": 16, "movaps": 16, "movdqa": 16, "movdqu": 16, "movupd": 16, "movapd": 16,
    "movsd": 8, "movq": 8, "movlpd": 8, "fstpl": 8, "fstl": 8, "fistpll": 8, "fisttpll": 8,
    "movl": 4, "mov": 4, "movss": 4, "fstps": 4, "fsts": 4, "fistpl": 4, "fistl": 4,
    "movw": 2, "fnstcw": 2, "fstcw": 2, "fnstsw": 2, "fstsw": 2, "movb": 1,
    "fstpt": 10, "fbstp": 10,
}
# The mnemonics of one operand that write it.
SINGLE_OPERAND_WRITES = ("fst", "fnst", "fist", "fisttp", "fsave", "fnsave", "fxsave", "fbstp",
                         "pop", "set", "inc", "dec", "neg", "not")
MEMORY_SLOT = re.compile(r"(-?(?:0x)?[0-9a-f]*)\((%\w+)\)")


def memory_slot(operand):
    """(base register, displacement) of a memory operand based on a
    register alone, or None."""
    found = MEMORY_SLOT.fullmatch(operand.replace(" ", ""))
    if not found:
        return None
    displacement = found.group(1) or "0"
    return found.group(2), int(displacement, 16) if "x" in displacement else int(displacement)


def written_slot(instruction):
    """(base register, displacement, size) of the memory the instruction
    writes, or None."""
    _, mnemonic, operands, _ = instruction
    parts = operands.replace(" ", "").split(",")
    if len(parts) == 1 and not mnemonic.startswith(SINGLE_OPERAND_WRITES):
        return None
    slot = memory_slot(parts[-1])
    return None if slot is None else slot + (WRITE_SIZES.get(mnemonic, 8),)


def show(instruction):
    return f"{instruction[1]} {instruction[2]}".strip()


def same_slot(first, second):
    return first[2].replace(" ", "") == second[2].replace(" ", "")


def base_register(operand):
    """The register a memory operand is based on, or None."""
    found = REGISTER.search(operand)
    return found.group(1) if found else None


def changes_register(instruction, register):
    """Whether the instruction writes the register: as its destination, or
    the stack pointer by a push, pop, call's own or leave."""
    if register is None:
        return False
    _, mnemonic, operands, _ = instruction
    if register in ("esp", "rsp") and (mnemonic.startswith(("push", "pop", "leave", "enter"))):
        return True
    if register in ("ebp", "rbp") and mnemonic.startswith(("leave", "enter")):
        return True
    destination = operands.replace(" ", "").rsplit(",", 1)[-1]
    return destination == "%" + register or (mnemonic.startswith("pop") and
                                              destination == "%" + register)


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
        with open(args.disassembly, encoding="utf-8") as file:
            text = file.read()
        image = Image.from_dump(text)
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
    escape = reading.escapes(addresses, checked)
    if escape:
        print(f"FAIL whatever reaches it may call a floating-point function unguarded: {escape}")
        failures += 1
    for instruction in unresolved:
        if escape:
            print(f"FAIL {instruction[0]:#x}: {instruction[1]} {instruction[2]} is not resolved, "
                  f"and may reach a floating-point function: {escape}")
            failures += 1
    if unresolved and not escape:
        print(f"ok   {len(unresolved)} calls and jumps through registers or memory: no "
              "floating-point function's address or name is anywhere but in the calls checked "
              "here")
    for name in args.calls:
        if name not in found:
            print(f"FAIL no call to {name} found: the disassembly was not read as expected")
            failures += 1
    print(f"{subject}: {failures} unguarded, unresolved or missing calls" if failures else
          f"{subject}: every floating-point call of the C run-time is guarded")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
