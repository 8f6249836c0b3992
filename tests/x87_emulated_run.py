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

The emulator's x87 (unicorn 2.0, QEMU 5's) follows the control word's
precision and rounding in arithmetic and in stores; it raises no exception
flag of its own, an unmasked exception whose flag is set never fires, and a
load onto a full register stack gives no stack fault. So the stand-in raises
the precision flag itself, and a flag left set or a register left marked full
is found by reading the status and tag words, not by a fault.
"""
import argparse
import math
import os
import re
import struct
import sys

from unicorn import Uc, UcError, UC_ARCH_X86, UC_MODE_32, UC_HOOK_CODE
from unicorn.x86_const import (UC_X86_REG_EAX, UC_X86_REG_ECX, UC_X86_REG_EIP, UC_X86_REG_ESP,
                               UC_X86_REG_FPCW, UC_X86_REG_FPSW, UC_X86_REG_FPTAG)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from airfoil_sweep import call_key, digest, read_reference  # noqa: E402
from x87_guard_test import Image  # noqa: E402

MODULE_WORD = 0x027F
# The caller's own flags when it calls (invalid, zero divide, underflow:
# masked in every state), with the stack top at 0 and every register empty.
CALLER_STATUS = 0x0015
EMPTY_TAGS = 0xFFFF
# The sines each call of an airfoil's function takes, by its orientation: the
# vertical airfoil's drag grows with the square of the angle's sine.
SINES_A_CALL = {0: 1, 1: 0}
AIRFOIL_NAMES = {0: "vertical", 1: "horizontal"}
STACK, STACK_SIZE = 0x00100000, 0x00100000
HEAP, HEAP_SIZE = 0x20000000, 0x01000000
STUBS = 0x30000000  # the stand-ins' code, one 64-byte slot each
DATA = 0x30100000   # their constants and the values they hand back
RETURN = 0x30200000  # where a call from the host returns: the emulation stops
STUB_SIZE = 64

# The host functions the module calls on these paths, by the name the DLL
# imports them under (Microsoft's or the Itanium C++ ABI's): the bytes of
# arguments the callee takes off the stack (member functions are thiscall)
# and what the stand-in does.
HOST = [
    # (pattern, callee-cleaned bytes, action)
    (r"^\?\?0VESSEL3@@|^_ZN7VESSEL3C[12]E", 8, "this"),
    (r"SetSize|SetEmptyMass", 8, None),
    (r"SetPMI|SetCrossSections|SetRotDrag|SetCameraOffset", 4, None),
    (r"SetCW", 32, None),
    (r"SetTouchdownPoints|SetMeshVisibilityMode|AddMesh", 8, None),
    (r"CreateAttachment", 24, "handle"),
    (r"CreateAirfoil3", 40, "airfoil"),
    (r"InitLib", 0, None),
    (r"oapiGetWaveDrag", 0, "answer"),
    (r"oapiGetInducedDrag", 0, "answer"),
    (r"^malloc$|^_?_?Znwj|^\?\?2@YAPAXI", 0, "malloc"),
    (r"^calloc$", 0, "calloc"),
    (r"^free$|^_?_?ZdlPv|^\?\?3@YAXPAX", 0, None),
    (r"^memcpy$|^memmove$", 0, "memcpy"),
    (r"^memset$", 0, "memset"),
    (r"^GetProcAddress$", 8, "zero"),
    (r"^GetModuleHandle[AW]$", 4, "zero"),
    # What a MinGW DLL's threads library asks of Windows, for one thread.
    (r"^TlsAlloc$", 0, "tls_alloc"),
    (r"^TlsGetValue$", 4, "tls_get"),
    (r"^TlsSetValue$", 8, "tls_set"),
    (r"^(Initialize|Enter|Leave|Delete)CriticalSection$", 4, None),
    (r"^GetLastError$|^GetCurrentThreadId$", 0, "one"),
    (r"^SetLastError$", 4, None),
    (r"^Create(Event|Semaphore)A$", 16, "handle"),
    (r"^(SetEvent|ResetEvent|CloseHandle)$", 4, "one"),
    (r"^WaitForSingleObject$", 8, "zero"),
    (r"^GetCurrent(Process|Thread)$", 0, "one"),
    (r"^DuplicateHandle$", 28, "duplicate"),
    (r"^GetThreadPriority$", 4, "zero"),
    (r"^_(un)?lock$", 0, None),
    (r"^SetThreadPriority$", 8, "one"),
]

# The run-time's sine: entered with the angle on the stack, it gives in st(0)
# the sine the stand-in's hook put in memory, through three additions of
# fractions of its last place (3/8 and 3/8 away from zero, then 1/8 back)
# that round as the control word says: at 53 bits to nearest each rounds back
# to the sine, at 24 bits the first cuts it, at 64 bits they sum to more than
# half a place, which the caller's store rounds away, and each directed
# rounding moves it a place. Then it raises the precision flag as the real
# one does (fnstenv masks every exception; fldenv puts the word back, the
# flag added to the status word).
def assemble_sine(values, environment):
    code = bytearray()
    code += bytes.fromhex("dd05") + struct.pack("<I", values)           # fld qword [sine]
    for offset in (8, 16, 24):
        code += bytes.fromhex("dc05") + struct.pack("<I", values + offset)  # fadd qword [part]
    code += bytes.fromhex("d935") + struct.pack("<I", environment)   # fnstenv [environment]
    code += bytes.fromhex("66830d") + struct.pack("<I", environment + 4) + b"\x20"  # or word, 0x20
    code += bytes.fromhex("d925") + struct.pack("<I", environment)   # fldenv [environment]
    code += b"\xc3"                                                  # ret
    return bytes(code)


def sine_parts(angle):
    """This platform's sine of the angle and the three parts added to it."""
    sine = math.sin(angle)
    if abs(sine) < 2.0 ** -1000:  # no fraction of its last place is a double
        return sine, 0.0, 0.0, 0.0
    away = math.copysign(math.ulp(sine), sine)
    return sine, away * 0.375, away * 0.375, -away * 0.125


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


class Host:
    """One load of the DLL in the emulator, with the host's stand-ins."""

    def __init__(self, path, caller_word, answers):
        self.image = Image(path)
        if self.image.pointer_size != 4:
            raise ValueError(f"{path}: not a 32-bit DLL")
        data = self.image.data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        optional = pe + 24
        self.base = self.image.image_base
        image_size = struct.unpack_from("<I", data, optional + 56)[0]
        headers_size = struct.unpack_from("<I", data, optional + 60)[0]
        self.entry = self.base + struct.unpack_from("<I", data, optional + 16)[0]
        export_rva = struct.unpack_from("<I", data, optional + 96)[0]

        self.uc = Uc(UC_ARCH_X86, UC_MODE_32)
        self.uc.mem_map(self.base, (image_size + 0xFFF) & ~0xFFF)
        self.uc.mem_write(self.base, data[:headers_size])
        for _, rva, _, raw, raw_size, _ in self.image.sections:
            self.uc.mem_write(self.base + rva, data[raw:raw + raw_size])
        for address, size in ((STACK, STACK_SIZE), (HEAP, HEAP_SIZE), (STUBS, 0x100000),
                              (DATA, 0x100000), (RETURN, 0x1000)):
            self.uc.mem_map(address, size)
        self.heap = HEAP
        self.exports = self.read_exports(export_rva)

        self.sine_values, environment, self.result = DATA, DATA + 0x40, DATA + 0x80
        self.stubs = {}  # a stand-in's address: (name, callee-cleaned bytes, action)
        self.sine = STUBS + 0xFF000  # the sine's stand-in, whether imported or linked in
        self.uc.mem_write(self.sine, assemble_sine(self.sine_values, environment))
        for number, (slot, name) in enumerate(sorted(self.image.slots.items())):
            function = name.split("!")[-1]
            address = STUBS + STUB_SIZE * number
            if function.lstrip("_") == "sin":
                address = self.sine
            else:
                cleaned, action = self.host_function(function)
                # A stand-in that gives a double loads it from the result cell.
                code = b"\xdd\x05" + struct.pack("<I", self.result) if action == "answer" else b""
                code += b"\xc2" + struct.pack("<H", cleaned) if cleaned else b"\xc3"
                self.uc.mem_write(address, code)
                self.stubs[address] = (function, action)
            self.uc.mem_write(slot, struct.pack("<I", address))
        self.uc.hook_add(UC_HOOK_CODE, self.on_stub, begin=STUBS, end=STUBS + 0xFFFFF)

        self.sine_words = []  # the control word sin was entered with, each call
        self.airfoils = []    # (orientation, coefficient function, context), as class setup gave them
        self.unexpected = None
        self.caller_word = caller_word
        self.answers = answers  # the host's answers by (name, arguments)
        self.tls = []  # the one thread's TLS slots

    def link_sine(self, address):
        """Makes a sine linked into the DLL jump to the stand-in."""
        self.uc.mem_write(address, b"\xe9" + struct.pack("<i", self.sine - (address + 5)))

    def read_exports(self, export_rva):
        if export_rva == 0:
            return {}
        data = self.image.data
        at = self.image.offset(export_rva)
        count, functions, names, ordinals = struct.unpack_from("<IIII", data, at + 24)
        exports = {}
        for index in range(count):
            name = self.image.text(struct.unpack_from("<I", data, self.image.offset(names) + 4 * index)[0])
            ordinal = struct.unpack_from("<H", data, self.image.offset(ordinals) + 2 * index)[0]
            exports[name] = self.base + struct.unpack_from(
                "<I", data, self.image.offset(functions) + 4 * ordinal)[0]
        return exports

    @staticmethod
    def host_function(name):
        for pattern, cleaned, action in HOST:
            if re.search(pattern, name):
                return cleaned, action
        return 0, "unexpected"

    def argument(self, index, size=4):
        """The index-th 4-byte word of the arguments, as size bytes."""
        esp = self.uc.reg_read(UC_X86_REG_ESP)
        return self.uc.mem_read(esp + 4 + 4 * index, size)

    def word(self, index):
        return struct.unpack("<I", self.argument(index))[0]

    def double(self, index):
        return struct.unpack("<d", self.argument(index, 8))[0]

    def on_stub(self, uc, address, size, user_data):
        if address == self.sine:
            self.sine_words.append(uc.reg_read(UC_X86_REG_FPCW))
            uc.mem_write(self.sine_values, struct.pack("<4d", *sine_parts(self.double(0))))
            return
        if address not in self.stubs:
            return
        name, action = self.stubs[address]
        if action == "this":
            uc.reg_write(UC_X86_REG_EAX, uc.reg_read(UC_X86_REG_ECX))
        elif action == "handle":
            uc.reg_write(UC_X86_REG_EAX, self.allocate(16))
        elif action == "airfoil":
            # orientation, reference, function, context, chord, area, aspect ratio
            self.airfoils.append((self.word(0), self.word(2), self.word(3)))
            uc.reg_write(UC_X86_REG_EAX, self.allocate(16))
        elif action == "answer":
            count = 3 if "Induced" in name else 5
            call = ("oapiGetInducedDrag" if count == 3 else "oapiGetWaveDrag",
                    [self.double(2 * index) for index in range(count)])
            if call_key(*call) not in self.answers:
                self.unexpected = f"{call[0]}{tuple(call[1])}, which the x86_64 module never asked for"
                uc.emu_stop()
                return
            uc.mem_write(self.result, struct.pack("<d", self.answers[call_key(*call)]))
        elif action == "malloc":
            uc.reg_write(UC_X86_REG_EAX, self.allocate(self.word(0)))
        elif action == "calloc":
            size = self.word(0) * self.word(1)
            address = self.allocate(size)
            uc.mem_write(address, bytes(size))
            uc.reg_write(UC_X86_REG_EAX, address)
        elif action == "memcpy":
            target, source, count = self.word(0), self.word(1), self.word(2)
            uc.mem_write(target, bytes(uc.mem_read(source, count)))
            uc.reg_write(UC_X86_REG_EAX, target)
        elif action == "memset":
            target, value, count = self.word(0), self.word(1), self.word(2)
            uc.mem_write(target, bytes([value & 0xFF]) * count)
            uc.reg_write(UC_X86_REG_EAX, target)
        elif action == "zero":
            uc.reg_write(UC_X86_REG_EAX, 0)
        elif action == "duplicate":
            # source process, source handle, target process, where the copy goes
            uc.mem_write(self.word(3), struct.pack("<I", self.word(1)))
            uc.reg_write(UC_X86_REG_EAX, 1)
        elif action == "one":
            uc.reg_write(UC_X86_REG_EAX, 1)
        elif action == "tls_alloc":
            self.tls.append(0)
            uc.reg_write(UC_X86_REG_EAX, len(self.tls) - 1)
        elif action == "tls_get":
            uc.reg_write(UC_X86_REG_EAX, self.tls[self.word(0)])
        elif action == "tls_set":
            self.tls[self.word(0)] = self.word(1)
            uc.reg_write(UC_X86_REG_EAX, 1)
        elif action == "unexpected":
            self.unexpected = name
            uc.emu_stop()

    def allocate(self, size):
        address = self.heap
        self.heap += (size + 15) & ~15
        if self.heap > HEAP + HEAP_SIZE:
            raise MemoryError("the emulated heap is full")
        return address

    def call(self, function, arguments, this=None):
        """Calls the function with 4-byte words and doubles as arguments,
        from the caller's x87 environment; gives eax."""
        packed = b"".join(struct.pack("<d", value) if isinstance(value, float) else
                          struct.pack("<I", value) for value in arguments)
        esp = STACK + STACK_SIZE - 0x100 - len(packed)
        self.uc.mem_write(esp, struct.pack("<I", RETURN) + packed)
        self.uc.reg_write(UC_X86_REG_ESP, esp)
        if this is not None:
            self.uc.reg_write(UC_X86_REG_ECX, this)
        self.uc.reg_write(UC_X86_REG_FPCW, self.caller_word)
        self.uc.reg_write(UC_X86_REG_FPSW, CALLER_STATUS)
        self.uc.reg_write(UC_X86_REG_FPTAG, EMPTY_TAGS)
        self.uc.emu_start(function, RETURN)
        if self.unexpected:
            raise RuntimeError(f"the module called {self.unexpected}")
        if self.uc.reg_read(UC_X86_REG_EIP) != RETURN:
            raise RuntimeError(f"the call of {function:#x} did not return")
        return self.uc.reg_read(UC_X86_REG_EAX)

    def environment_changes(self):
        """What of the caller's x87 environment the call did not give back."""
        changes = []
        for name, register, caller in (("control word", UC_X86_REG_FPCW, self.caller_word),
                                       ("status word", UC_X86_REG_FPSW, CALLER_STATUS),
                                       ("tag word", UC_X86_REG_FPTAG, EMPTY_TAGS)):
            got = self.uc.reg_read(register)
            if got != caller:
                changes.append(f"{name} {got:#06x}, not {caller:#06x}")
        return changes


def coff_symbols(image, names):
    """The addresses of the named symbols of the image's COFF symbol table
    (a MinGW DLL keeps one); those not there are left out."""
    data = image.data
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    table, count = struct.unpack_from("<II", data, pe + 12)
    strings = table + 18 * count
    found = {}
    index = 0
    while index < count:
        entry = table + 18 * index
        raw, value, section, _, _, auxiliaries = struct.unpack_from("<8sIhHBB", data, entry)
        if raw[:4] == b"\0\0\0\0":
            offset = strings + struct.unpack_from("<I", raw, 4)[0]
            name = data[offset:data.index(b"\0", offset)].decode("ascii", "replace")
        else:
            name = raw.rstrip(b"\0").decode("ascii", "replace")
        if name in names and section > 0:
            found[name] = image.image_base + image.sections[section - 1][1] + value
        index += 1 + auxiliaries
    return found


# A MinGW DLL's entry point starts its run-time (threads, TLS, relocations)
# through Windows' thread block, which the emulator has not: its static
# constructors and its DllMain are called instead, as that entry calls them.
MINGW_START = ("___do_global_ctors", "_DllMain@12")


def tell_of_load(host):
    symbols = coff_symbols(host.image, MINGW_START + ("_sin",))
    if all(name in symbols for name in MINGW_START):
        host.call(symbols["___do_global_ctors"], [])
        host.call(symbols["_DllMain@12"], [host.base, 1, 0])  # DLL_PROCESS_ATTACH
    else:
        host.call(host.entry, [host.base, 1, 0])
    if "_sin" in symbols:
        # The run-time's sin is linked in: it jumps to the stand-in.
        host.link_sine(symbols["_sin"])


def run(path, caller_word, machs, angles, answers):
    """The coefficient triples under the caller's word by airfoil name, the
    control words sin was entered with, the calls that took another number
    of sines than their airfoil's, and the first of the calls that gave back
    another environment, with their count."""
    host = Host(path, caller_word, answers)
    tell_of_load(host)
    vessel = host.call(host.exports["ovcInit"], [0x5E55E1, 1])
    # The callbacks' object: VESSEL holds 8 bytes and no virtual function, so
    # in either ABI VESSEL2's table pointer comes first and VESSEL after it.
    callbacks = vessel - 4
    table = struct.unpack("<I", host.uc.mem_read(callbacks, 4))[0]
    define_class = struct.unpack("<I", host.uc.mem_read(table, 4))[0]  # the first slot
    host.call(define_class, [0], this=callbacks)
    if sorted(orientation for orientation, _, _ in host.airfoils) != sorted(SINES_A_CALL):
        raise RuntimeError(f"class setup made airfoils of orientations "
                           f"{[orientation for orientation, _, _ in host.airfoils]}, not one of each")
    coefficients = {}
    other_sines = []
    changed, first_change = 0, None
    out = DATA + 0xC0
    for orientation, function, context in host.airfoils:
        name = AIRFOIL_NAMES[orientation]
        for mach in machs:
            for angle in angles:
                sines = len(host.sine_words)
                host.call(function, [vessel, angle, mach, 1e6, context, out, out + 8, out + 16])
                coefficients.setdefault(name, []).append(bytes(host.uc.mem_read(out, 24)))
                if len(host.sine_words) - sines != SINES_A_CALL[orientation]:
                    other_sines.append(f"the {name} airfoil's at {angle!r} rad, Mach {mach!r}, "
                                       f"took {len(host.sine_words) - sines} sines, "
                                       f"not {SINES_A_CALL[orientation]}")
                changes = host.environment_changes()
                if changes and not changed:
                    first_change = f"the {name} airfoil's at {angle!r} rad: " + ", ".join(changes)
                changed += bool(changes)
    return coefficients, host.sine_words, other_sines, changed, first_change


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
    except (UcError, RuntimeError, MemoryError) as error:
        print(f"FAIL {args.dll}: {error}")
        return 1
    print(f"{args.dll}: " + (f"{failures} caller states failed" if failures else
                             "every caller state gets the x86_64 module's coefficients and its "
                             "own x87 environment back"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
