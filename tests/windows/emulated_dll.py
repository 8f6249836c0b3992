"""A 32-bit vantrel.dll loaded into a CPU emulator (Debian's python3-unicorn,
32-bit x86 inside this 64-bit process), with stand-ins for everything it
imports: with simulator_calls.py, the one place that knows the 32-bit
conventions the simulator uses.

- The module's exports and the airfoil functions are __cdecl (the caller
  pops the arguments); its callbacks are __thiscall on the object whose
  virtual table they stand in (this in ecx, the callee pops the arguments).
  A result comes back in eax (int, pointer; a bool in al) or in st(0)
  (double).
- The simulator's functions the module imports keep the same conventions:
  free functions __cdecl, methods of VESSEL, VESSEL2, VESSEL3 and
  oapi::Sketchpad __thiscall. Microsoft's names say which (YA: __cdecl; QAE,
  QBE, UAE: __thiscall), and an import whose name says another is refused; a
  MinGW name says nothing, and a caller that passes this or the arguments
  otherwise is caught by what the stand-in then reads.
- Arguments take 4 bytes each on the stack, a double 8, in order; a
  reference or a const VECTOR3& is a pointer.

The simulator's functions are answered by a Simulator object of the caller's
(its answer() gets the call's name and arguments as read and gives the
results); the C run-time's and Windows' are played here (memory, text,
threads for one thread), and the run-time's sin is a stand-in that records
the control word it is entered with and gives this platform's sine, rounded
as the caller's x87 state says (see assemble_sine).

The emulator's x87 (unicorn 2.0, QEMU 5's) follows the control word's
precision and rounding in arithmetic and in stores; it raises no exception
flag of its own, an unmasked exception whose flag is set never fires, and a
load onto a full register stack gives no stack fault. So the sine's stand-in
raises the precision flag itself, and a flag left set or a register left
marked full is found by reading the status and tag words, not by a fault.
"""
import math
import os
import re
import struct
import sys

from unicorn import Uc, UC_ARCH_X86, UC_MODE_32, UC_HOOK_CODE
from unicorn.x86_const import (UC_X86_REG_EAX, UC_X86_REG_ECX, UC_X86_REG_EIP, UC_X86_REG_ESP,
                               UC_X86_REG_FPCW, UC_X86_REG_FPSW, UC_X86_REG_FPTAG)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dll_image import Image  # noqa: E402
from simulator_calls import (DOUBLE_KINDS, SIMULATOR, import_patterns,  # noqa: E402
                             microsoft_convention)

MODULE_WORD = 0x027F
# The caller's own flags when it calls (invalid, zero divide, underflow:
# masked in every state), with the stack top at 0 and every register empty.
CALLER_STATUS = 0x0015
EMPTY_TAGS = 0xFFFF

STACK, STACK_SIZE = 0x00100000, 0x00100000
HEAP, HEAP_SIZE = 0x20000000, 0x01000000
STUBS = 0x30000000    # the stand-ins' code, one 64-byte slot each
DATA = 0x30100000     # their constants and the values they hand back
RETURN = 0x30200000   # where a call from the host returns: the emulation stops
HANDLES = 0x40000000  # the simulator's handles, which the module only hands back
HOST_MEMORY = 0x50000000  # what the host hands the module to read: texts, a HUD's size, keys
HOST_MEMORY_SIZE = 0x00100000
STUB_SIZE = 64
SINE = STUBS + 0xFF000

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


# The C run-time's and Windows' functions, by name: the bytes of arguments
# the callee takes off the stack (Windows' are __stdcall) and what the
# stand-in does.
RUNTIME = [
    (r"^malloc$|^_?_?Znwj|^\?\?2@YAPAXI", 0, "malloc"),
    (r"^calloc$", 0, "calloc"),
    (r"^free$|^_?_?ZdlPv|^\?\?3@YAXPAX", 0, None),
    (r"^memcpy$|^memmove$", 0, "memcpy"),
    (r"^memset$", 0, "memset"),
    (r"^strlen$", 0, "strlen"),
    (r"^isspace$", 0, "isspace"),
    (r"^toupper$", 0, "toupper"),
    (r"^_vsnprintf$", 0, "vsnprintf"),
    (r"^_vscprintf$", 0, "vscprintf"),
    (r"^_errno$", 0, "errno"),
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

# A MinGW DLL's entry point starts its run-time (threads, TLS, relocations)
# through Windows' thread block, which the emulator has not: its static
# constructors and its DllMain are called instead, as that entry calls them.
MINGW_START = ("___do_global_ctors", "_DllMain@12")


class EmulationError(Exception):
    """The DLL did what no simulator would let pass, said in a sentence."""


def printf(format_text, read_word):
    """What printf writes for the format, its arguments read one 4-byte word
    at a time; the module formats whole numbers and texts only."""
    out = bytearray()
    pieces = re.split(rb"(%[-+ 0#]*\d*[dis%uxc])", format_text)
    for piece in pieces:
        if not piece.startswith(b"%"):
            out += piece
        elif piece == b"%%":
            out += b"%"
        elif piece[-1:] in b"di":
            out += (b"%" + piece[1:-1] + b"d") % struct.unpack("<i", struct.pack("<I", read_word()))
        elif piece[-1:] in b"ux":
            out += (b"%" + piece[1:]) % read_word()
        else:
            raise EmulationError(f"the module formats {piece!r}, which this host does not")
    return bytes(out)


class Emulator:
    """One load of the DLL in the emulator, with the stand-ins."""

    def __init__(self, path, simulator, caller_word):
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
        self.image_end = self.base + image_size
        self.uc.mem_write(self.base, data[:headers_size])
        for _, rva, _, raw, raw_size, _ in self.image.sections:
            self.uc.mem_write(self.base + rva, data[raw:raw + raw_size])
        for address, size in ((STACK, STACK_SIZE), (HEAP, HEAP_SIZE), (STUBS, 0x100000),
                              (DATA, 0x100000), (RETURN, 0x1000),
                              (HOST_MEMORY, HOST_MEMORY_SIZE)):
            self.uc.mem_map(address, size)
        self.heap = HEAP
        self.host_memory = HOST_MEMORY
        self.exports = self.read_exports(export_rva)
        self.simulator = simulator
        self.caller_word = caller_word
        self.error = None
        self.tls = []  # the one thread's TLS slots
        self.sine_words = []  # the control word sin was entered with, each call
        self.handles = {"null": 0, "module": self.base}  # a handle's name: its address
        self.names = {0: "null", self.base: "module"}

        self.sine_values, environment, self.result = DATA, DATA + 0x40, DATA + 0x80
        self.uc.mem_write(SINE, assemble_sine(self.sine_values, environment))
        self.stubs = {}  # a stand-in's address: (the function's name, what it is)
        for number, (slot, imported) in enumerate(sorted(self.image.slots.items())):
            function = imported.split("!")[-1]
            address = STUBS + STUB_SIZE * number
            if function.lstrip("_") == "sin":
                address = SINE
            else:
                self.stub(address, function)
            self.uc.mem_write(slot, struct.pack("<I", address))
        self.sketchpad = self.make_sketchpad(STUBS + STUB_SIZE * len(self.image.slots))
        self.handles["sketchpad"] = self.sketchpad
        self.names[self.sketchpad] = "sketchpad"
        self.uc.hook_add(UC_HOOK_CODE, self.on_stub, begin=STUBS, end=STUBS + 0xFFFFF)

    # The stand-ins.

    def stub(self, address, imported):
        """Writes the stand-in of an imported function at address."""
        simulator = self.simulator_function(imported)
        if simulator:
            owner, arguments, results = SIMULATOR[simulator]
            cleaned = 0 if owner is None else sum(
                8 if kind in DOUBLE_KINDS else 4 for kind in arguments)
            double = results == ["double"]
            convention = microsoft_convention(imported)
            wanted = "__cdecl" if owner is None else "__thiscall"
            entry = (simulator, f"{convention}, where the simulator's is {wanted}"
                     if convention not in (None, wanted) else None)
        else:
            cleaned, action = self.runtime_function(imported)
            double = False
            entry = (imported, action)
        # A stand-in that gives a double loads it from the result cell.
        code = b"\xdd\x05" + struct.pack("<I", self.result) if double else b""
        code += b"\xc2" + struct.pack("<H", cleaned) if cleaned else b"\xc3"
        self.uc.mem_write(address, code)
        self.stubs[address] = (bool(simulator),) + entry

    def make_sketchpad(self, stubs):
        """The host's drawing surface: an object whose virtual table holds
        SetTextColor, then Text."""
        table = self.host_bytes(8)
        for index, name in enumerate(("SetTextColor", "Text")):
            self.stub(stubs + STUB_SIZE * index, name)
            self.uc.mem_write(table + 4 * index, struct.pack("<I", stubs + STUB_SIZE * index))
        sketchpad = self.host_bytes(4)
        self.uc.mem_write(sketchpad, struct.pack("<I", table))
        return sketchpad

    @staticmethod
    def simulator_function(imported):
        if imported in ("SetTextColor", "Text"):
            return imported
        for name in SIMULATOR:
            if name not in ("SetTextColor", "Text") and re.search(import_patterns(name), imported):
                return name
        return None

    @staticmethod
    def runtime_function(imported):
        for pattern, cleaned, action in RUNTIME:
            if re.search(pattern, imported):
                return cleaned, action
        return 0, "unexpected"

    def on_stub(self, uc, address, size, user_data):
        if address == SINE:
            self.sine_words.append(uc.reg_read(UC_X86_REG_FPCW))
            uc.mem_write(self.sine_values, struct.pack("<4d", *sine_parts(self.double(0))))
            return
        if address not in self.stubs or self.error:
            return
        simulator, name, detail = self.stubs[address]
        try:
            if simulator:
                if detail:
                    raise EmulationError(f"the module imports {name} as {detail}")
                self.answer(name)
            else:
                self.run_time(name, detail)
        except EmulationError as error:
            self.error = str(error)
            uc.emu_stop()

    def answer(self, name):
        """Reads the call's arguments by its convention, has the simulator
        answer, and hands the results back."""
        owner, kinds, result_kinds = SIMULATOR[name]
        arguments = []
        if owner is not None:
            this = self.uc.reg_read(UC_X86_REG_ECX)
            if owner == "Sketchpad":
                arguments.append(self.name_of(this, "the drawing surface's this"))
            elif owner == "VESSEL3" and name == "VESSEL3":
                # The constructor: this is the object, its VESSEL part after
                # the virtual table's pointer holds the vessel and flight model.
                self.constructed = this
            else:
                # VESSEL's own methods get VESSEL*; the defaults VESSEL2*, whose
                # VESSEL part follows the table's pointer.
                part = this if owner == "VESSEL" else this + 4
                arguments.append(self.name_of(self.word_at(part), f"{name}'s this"))
        index = 0
        outputs = []
        for position, kind in enumerate(kinds):
            if kind in DOUBLE_KINDS:
                arguments.append(self.double(index))
                index += 2
                continue
            word = self.word(index)
            index += 1
            if kind in ("int", "uint", "ushort", "bool"):
                value = {"int": struct.unpack("<i", struct.pack("<I", word))[0], "uint": word,
                         "ushort": word & 0xFFFF, "bool": word & 0xFF}[kind]
                arguments.append(value)
            elif kind in ("vessel", "point", "pointer"):
                arguments.append(self.name_of(word, f"{name}'s argument {position + 1}"))
            elif kind == "function":
                if not self.base <= word < self.image_end:
                    raise EmulationError(f"{name}'s argument {position + 1}, {word:#x}, is no "
                                         "function of the module's")
                arguments.append(("function", word))
            elif kind in ("vector", "vector?"):
                if kind == "vector?" and word == 0:
                    arguments.append("null")
                else:
                    arguments.extend(struct.unpack("<3d", self.uc.mem_read(word, 24)))
            elif kind == "text":
                arguments.append(self.c_text(word) if word else "null")
            elif kind == "textn":
                arguments.append(bytes(self.uc.mem_read(word, self.word(index))))
            elif kind == "touchdowns":
                count = self.word(index)
                arguments.append(("touchdowns", [struct.unpack_from(
                    "<7d", self.uc.mem_read(word + 56 * point, 56)) for point in range(count)]))
            elif kind in ("name", "line"):
                outputs.append((kind, word, self.word(index) if kind == "name" else None))
        if name == "VESSEL3":
            self.uc.mem_write(self.constructed + 4,
                              struct.pack("<Ii", self.handle(arguments[0]), arguments[1]))
        results = self.simulator.answer(name, arguments)
        for kind, address, size in outputs:
            text = results.pop()  # a text the call writes goes last
            if kind == "name":
                self.uc.mem_write(address, text[:max(size - 1, 0)] + b"\0")
            elif text is not None:
                line = self.host_bytes(len(text) + 1)
                self.uc.mem_write(line, text + b"\0")
                self.uc.mem_write(address, struct.pack("<I", line))
        for kind, value in zip(result_kinds, results):
            if kind == "double":
                self.uc.mem_write(self.result, struct.pack("<d", value))
            elif kind in ("vessel", "point", "pointer"):
                self.uc.reg_write(UC_X86_REG_EAX, self.handle(value))
            else:
                self.uc.reg_write(UC_X86_REG_EAX, value & 0xFFFFFFFF)

    def run_time(self, name, action):
        uc = self.uc
        if action == "malloc":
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
        elif action == "strlen":
            uc.reg_write(UC_X86_REG_EAX, len(self.c_text(self.word(0))))
        elif action == "isspace":
            uc.reg_write(UC_X86_REG_EAX, int(self.word(0) in b" \t\n\v\f\r"))
        elif action == "toupper":
            character = self.word(0)
            uc.reg_write(UC_X86_REG_EAX, character - 32 if 0x61 <= character <= 0x7A else character)
        elif action in ("vsnprintf", "vscprintf"):
            first = 2 if action == "vsnprintf" else 0
            arguments = self.word(first + 1)
            words = iter(range(1 << 16))
            text = printf(self.c_text(self.word(first)),
                          lambda: self.word_at(arguments + 4 * next(words)))
            if action == "vsnprintf":
                size = self.word(1)
                uc.mem_write(self.word(0), text[:size] + (b"\0" if len(text) < size else b""))
                uc.reg_write(UC_X86_REG_EAX, len(text) if len(text) <= size else 0xFFFFFFFF)
            else:
                uc.reg_write(UC_X86_REG_EAX, len(text))
        elif action == "errno":
            uc.reg_write(UC_X86_REG_EAX, DATA + 0xF0)  # the one thread's errno
        elif action == "zero":
            uc.reg_write(UC_X86_REG_EAX, 0)
        elif action == "duplicate":
            # source process, source handle, target process, where the copy goes
            uc.mem_write(self.word(3), struct.pack("<I", self.word(1)))
            uc.reg_write(UC_X86_REG_EAX, 1)
        elif action == "one":
            uc.reg_write(UC_X86_REG_EAX, 1)
        elif action == "handle":
            uc.reg_write(UC_X86_REG_EAX, self.allocate(16))
        elif action == "tls_alloc":
            self.tls.append(0)
            uc.reg_write(UC_X86_REG_EAX, len(self.tls) - 1)
        elif action == "tls_get":
            uc.reg_write(UC_X86_REG_EAX, self.tls[self.word(0)])
        elif action == "tls_set":
            self.tls[self.word(0)] = self.word(1)
            uc.reg_write(UC_X86_REG_EAX, 1)
        elif action == "unexpected":
            raise EmulationError(f"the module called {name}, which this host does not serve")

    # Memory, handles and arguments.

    def allocate(self, size):
        address = self.heap
        self.heap += (size + 15) & ~15
        if self.heap > HEAP + HEAP_SIZE:
            raise EmulationError("the emulated heap is full")
        return address

    def host_bytes(self, size):
        """Memory of the host's for the module to read."""
        address = self.host_memory
        self.host_memory += (size + 15) & ~15
        if self.host_memory > HOST_MEMORY + HOST_MEMORY_SIZE:
            raise EmulationError("the host's memory is full")
        return address

    def handle(self, name):
        """The address that stands for the named handle, made when new."""
        if name not in self.handles:
            address = HANDLES + 16 * len(self.handles)
            self.handles[name] = address
            self.names[address] = name
        return self.handles[name]

    def name_of(self, address, what):
        if address not in self.names:
            raise EmulationError(f"{what}, {address:#x}, is no handle the host gave")
        return self.names[address]

    def argument(self, index, size=4):
        """The index-th 4-byte word of a called function's arguments, as size bytes."""
        esp = self.uc.reg_read(UC_X86_REG_ESP)
        return self.uc.mem_read(esp + 4 + 4 * index, size)

    def word(self, index):
        return struct.unpack("<I", self.argument(index))[0]

    def double(self, index):
        return struct.unpack("<d", self.argument(index, 8))[0]

    def word_at(self, address):
        return struct.unpack("<I", self.uc.mem_read(address, 4))[0]

    def c_text(self, address):
        text = bytearray()
        while True:
            chunk = bytes(self.uc.mem_read(address + len(text), 64))
            end = chunk.find(b"\0")
            if end >= 0:
                return bytes(text + chunk[:end])
            text += chunk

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

    # Calls into the module.

    def call(self, function, arguments, this=None, callee_pops=None):
        """Calls the function with 4-byte words and doubles as arguments, from
        the caller's x87 environment, and gives eax: __thiscall with this,
        else __cdecl, or __stdcall where the callee pops. The callee must leave
        the stack as its convention says."""
        packed = b"".join(struct.pack("<d", value) if isinstance(value, float) else
                          struct.pack("<I", value & 0xFFFFFFFF) for value in arguments)
        esp = STACK + STACK_SIZE - 0x100 - len(packed)
        self.uc.mem_write(esp, struct.pack("<I", RETURN) + packed)
        self.uc.reg_write(UC_X86_REG_ESP, esp)
        if this is not None:
            self.uc.reg_write(UC_X86_REG_ECX, this)
        self.uc.reg_write(UC_X86_REG_FPCW, self.caller_word)
        self.uc.reg_write(UC_X86_REG_FPSW, CALLER_STATUS)
        self.uc.reg_write(UC_X86_REG_FPTAG, EMPTY_TAGS)
        self.uc.emu_start(function, RETURN)
        if self.error:
            raise EmulationError(self.error)
        if self.uc.reg_read(UC_X86_REG_EIP) != RETURN:
            raise EmulationError(f"the call of {function:#x} did not return")
        popped = self.uc.reg_read(UC_X86_REG_ESP) - esp - 4
        expected = len(packed) if this is not None or callee_pops else 0
        if popped != expected:
            raise EmulationError(f"it returned with {popped} bytes of arguments taken off the "
                                 f"stack, not {expected}: a call within it took another "
                                 "convention than its callee")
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

    def tell_of_load(self, reason):
        """Tells the DLL of its load (1) or unload (0) as its loader would;
        gives what the handler answered."""
        symbols = coff_symbols(self.image, MINGW_START + ("_sin",))
        if all(name in symbols for name in MINGW_START):
            if reason == 1:
                self.call(symbols["___do_global_ctors"], [])
            answer = self.call(symbols["_DllMain@12"], [self.base, reason, 0], callee_pops=True)
        else:
            answer = self.call(self.entry, [self.base, reason, 0], callee_pops=True)
        if reason == 1 and "_sin" in symbols:
            # The run-time's sin is linked in: it jumps to the stand-in.
            address = symbols["_sin"]
            self.uc.mem_write(address, b"\xe9" + struct.pack("<i", SINE - (address + 5)))
        return answer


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
