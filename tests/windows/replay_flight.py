#!/usr/bin/env python3
"""Replays a flight of the x86_64 module into a 32-bit vantrel.dll in a CPU
emulator, call for call, with no 32-bit kernel.

Usage: replay_flight.py --record FILE [--rename-import OLD=NEW] DLL
  --record FILE        the record of the flight (tests/expected/flight_record.txt,
                       which the flight_record program writes)
  --rename-import OLD=NEW
                       replay into a copy of the DLL whose import named OLD is
                       named NEW, of the same length: a DLL built against a
                       declaration that differs, for the checks that must fail

The DLL is loaded into the emulator (tests/windows/emulated_dll.py) and told of its
load as its loader would. Each call the host made into the x86_64 module is
made into it, in order, with the simulator's 32-bit conventions, from a
caller whose x87 control word is at 24 bits with flags of its own set; each
call it makes into the host is answered as the record answers it, its
arguments read by the same conventions. The first difference fails the
replay, naming the record's line, the call, the argument and both values: a
call into the host that the record does not make there, an argument or a
result of another value (numbers to the bit, texts to the byte, handles by
the host's name for them), a call that leaves the stack or the caller's x87
environment otherwise than its convention and the caller had it.
"""
import argparse
import os
import re
import struct
import sys
import tempfile

from unicorn import UcError

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from emulated_dll import EmulationError, Emulator  # noqa: E402
from simulator_calls import SIMULATOR, callback_table  # noqa: E402

# The caller's x87 control word: 24 bits to nearest, as a graphics client
# leaves it, so that a sine computed under it shows.
CALLER_WORD = 0x007F
TOKEN = re.compile(r'"(?:[^"\\]|\\x[0-9a-f]{2})*"|\S+')
# The values a record gives in place of a host's list: held keys, a HUD's size.
LIST = re.compile(r"^(keys|spec)\(([-\d,]*)\)$")


def number(token):
    if token.startswith("nan("):
        return struct.unpack("<d", struct.pack("<Q", int(token[4:-1], 16)))[0]
    return float(token)


def text(token):
    return re.sub(rb"\\x([0-9a-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                  token[1:-1].encode("latin-1"))


def bits(value):
    return struct.pack("<d", value)


def same(got, expected):
    if isinstance(got, float) and isinstance(expected, float):
        return bits(got) == bits(expected)
    if isinstance(got, tuple) and got[0] == "function":
        return expected == "function"
    return got == expected


class Call:
    """A call of the record: its line, direction, name and tokens."""

    def __init__(self, number_, line):
        self.line = number_
        tokens = TOKEN.findall(line)
        self.direction = tokens[0]
        if self.direction == "=":
            self.name, self.arguments, self.results = "", [], tokens[1:]
        else:
            rest = tokens[2:]
            split = rest.index("=") if "=" in rest else len(rest)
            self.name, self.arguments, self.results = tokens[1], rest[:split], rest[split + 1:]
        self.nested = []  # a host's call: the module's calls it led to
        self.gave = None  # and what it gave back


def read_record(path):
    """The host's calls of the record, each with the module's calls it led to."""
    calls = []
    with open(path, encoding="latin-1") as file:
        for number_, line in enumerate(file, 1):
            call = Call(number_, line.rstrip("\n"))
            if call.direction == ">":
                calls.append(call)
            elif call.direction == "<":
                calls[-1].nested.append(call)
            else:
                calls[-1].gave = call
    return calls


def expected_values(tokens, kinds):
    """The record's tokens read as the values of those kinds."""
    values = []
    tokens = list(tokens)
    for kind in kinds:
        if kind in ("name", "line", "touchdowns"):
            continue  # written by the call, or told on lines of their own
        token = tokens.pop(0)
        if kind == "double":
            values.append(number(token))
        elif kind in ("int", "uint", "ushort", "bool"):
            values.append(int(token))
        elif kind in ("vector", "vector?"):
            if token == "@null":
                values.append("null")
            else:
                values.extend([number(token), number(tokens.pop(0)), number(tokens.pop(0))])
        elif kind in ("text", "textn"):
            values.append("null" if token == "@null" else text(token))
        else:  # a handle, a pointer, the module's function
            values.append(token[1:])
    return values


class Replay:
    """The simulator of the record: answers the module's calls as the record
    does, and fails at the first that differs."""

    def __init__(self, path, record):
        self.record = record
        self.dll = Emulator(path, self, CALLER_WORD)
        self.pending = []  # the module's calls the record has for the host's call being made
        self.host_call = None
        self.functions = {}  # a vessel's coefficient functions, in the order it gave them
        self.slots = {(name, owner == "VESSEL3" and name == "clbkDrawHUD"): (index, result, types)
                      for index, (result, owner, name, types, _) in enumerate(callback_table())}
        self.calls = 0

    def fail(self, call, what):
        raise EmulationError(f"record line {call.line}, {call.name}: {what}")

    # The module's calls into the host.

    def answer(self, name, arguments):
        self.calls += 1
        if not self.pending:
            raise EmulationError(f"record line {self.host_call.line}, {self.host_call.name}: the "
                                 f"module called {name}, where the x86_64 module called nothing "
                                 "more before returning")
        call = self.pending.pop(0)
        if call.name != name:
            self.fail(call, f"the module called {name} here, not {call.name}")
        _, kinds, result_kinds = SIMULATOR[name]
        owner = SIMULATOR[name][0]
        member = owner is not None and name != "VESSEL3"
        expected = expected_values(call.arguments, (["pointer"] if member else []) + kinds)
        got = [value for value in arguments if not (isinstance(value, tuple) and
                                                    value[0] == "touchdowns")]
        for position, (value, wanted) in enumerate(zip(got, expected)):
            if not same(value, wanted):
                what = "this" if member and position == 0 else f"argument {position + 1 - member}"
                self.fail(call, f"{what}: expected {self.shown(wanted)}, got {self.shown(value)}")
        if len(got) != len(expected):
            self.fail(call, f"{len(got)} values of arguments, not {len(expected)}")
        if name == "CreateAirfoil3":
            self.functions.setdefault(arguments[0], []).append(arguments[5][1])
        for value in arguments:
            if isinstance(value, tuple) and value[0] == "touchdowns":
                self.touchdowns(call, value[1])
        results = expected_values(call.results, result_kinds)
        if "name" in kinds or "line" in kinds:
            rest = call.results[len(result_kinds):]
            results.append(text(rest[0]) if rest else None)
        return results

    def touchdowns(self, call, points):
        for index, point in enumerate(points):
            if not self.pending or self.pending[0].name != "TOUCHDOWNVTX":
                self.fail(call, f"{len(points)} points, more than the record's")
            line = self.pending.pop(0)
            wanted = [number(token) for token in line.arguments]
            for field, (value, expected) in enumerate(zip(point, wanted)):
                if not same(value, expected):
                    self.fail(line, f"point {index + 1}, value {field + 1}: expected "
                                    f"{expected!r}, got {value!r}")

    @staticmethod
    def shown(value):
        if isinstance(value, bytes):
            return '"' + value.decode("latin-1") + '"'
        if isinstance(value, tuple):
            return f"the module's function at {value[1]:#x}"
        return repr(value)

    # The host's calls into the module.

    def argument(self, token, kind):
        """A host's argument as the module gets it: a word or a double."""
        found = LIST.match(token)
        dll = self.dll
        if found:
            values = [int(value) for value in found.group(2).split(",") if value]
            if found.group(1) == "keys":
                state = bytearray(256)
                for key in values:
                    state[key] = 0x80
                address = dll.host_bytes(256)
                dll.uc.mem_write(address, bytes(state))
                return address
            address = dll.host_bytes(16)
            dll.uc.mem_write(address, struct.pack("<4i", *values))
            dll.handles["spec"], dll.names[address] = address, "spec"
            return address
        if token.startswith("@"):
            return dll.handle(token[1:])
        return number(token) if kind == "double" else int(token)

    def make(self, call):
        """Makes the host's call; gives what it gave back, as the record
        writes it."""
        dll = self.dll
        name, tokens = call.name, call.arguments
        if name in ("load", "unload"):
            if dll.tell_of_load(1 if name == "load" else 0) == 0:
                self.fail(call, "the load handler reported a failure")
            return []
        if name in ("ModuleDate", "GetModuleVersion"):
            answer = dll.call(dll.exports[name], [])
            return [dll.c_text(answer)] if name == "ModuleDate" else [struct.unpack(
                "<i", struct.pack("<I", answer))[0]]
        if name in ("ovcInit", "ovcExit"):
            answer = dll.call(dll.exports[name], [self.argument(token, "int") for token in tokens])
            if name == "ovcInit":
                interface = call.gave.results[0][1:]
                dll.handles[interface], dll.names[answer] = answer, interface
                return [interface]
            return []
        if name.startswith("airfoil"):
            interface = tokens[0][1:]
            function = self.functions[interface.split(".")[0]][int(name[len("airfoil"):])]
            out = dll.allocate(24)
            dll.call(function, [dll.handle(interface), number(tokens[1]), number(tokens[2]),
                                number(tokens[3]), self.argument(tokens[4], "pointer"), out,
                                out + 8, out + 16])
            return list(struct.unpack("<3d", dll.uc.mem_read(out, 24)))
        index, result, types = self.slots[(name, name == "clbkDrawHUD")]
        kinds = ["double" if kind.strip() == "double" else "int"
                 for kind in types.split(",") if kind.strip()]
        callbacks = dll.handle(tokens[0][1:] + ".interface") - 4
        slot = dll.word_at(dll.word_at(callbacks) + 4 * index)
        answer = dll.call(slot, [self.argument(token, kind) for token, kind in
                                 zip(tokens[1:], kinds)], this=callbacks)
        if result == "void":
            return []
        return [answer & 0xFF] if result == "bool" else [struct.unpack(
            "<i", struct.pack("<I", answer))[0]]

    def run(self):
        for call in self.record:
            self.host_call = call
            self.pending = list(call.nested)
            got = self.make(call)
            if self.pending:
                self.fail(self.pending[0], "the x86_64 module called it here; this DLL "
                                           f"returned from {call.name} first")
            changes = self.dll.environment_changes()
            if changes:
                self.fail(call, "gave back another x87 environment: " + ", ".join(changes))
            wanted = call.gave.results if call.gave else []
            wanted = [text(token) if token.startswith('"') else
                      token[1:] if token.startswith("@") else number(token)
                      if "." in token or "e" in token or "n" in token else int(token)
                      for token in wanted]
            for position, (value, expected) in enumerate(zip(got, wanted)):
                if isinstance(expected, int) and isinstance(value, float):
                    expected = float(expected)
                if not same(value, expected):
                    self.fail(call, f"result {position + 1}: expected {self.shown(expected)}, "
                                    f"got {self.shown(value)}")
        return len(self.record)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--record", required=True)
    parser.add_argument("--rename-import", metavar="OLD=NEW")
    parser.add_argument("dll")
    args = parser.parse_args()
    record = read_record(args.record)
    with tempfile.TemporaryDirectory() as scratch:
        path = args.dll
        if args.rename_import:
            old, new = (name.encode() + b"\0" for name in args.rename_import.split("=", 1))
            with open(args.dll, "rb") as file:
                image = file.read()
            if len(old) != len(new) or image.count(old) != 1:
                parser.error(f"{args.dll} holds no one import {old!r} to rename to {new!r}")
            path = os.path.join(scratch, os.path.basename(args.dll))
            with open(path, "wb") as file:
                file.write(image.replace(old, new))
        try:
            replay = Replay(path, record)
            made = replay.run()
        except (UcError, EmulationError) as error:
            print(f"FAIL {args.dll}: {error}")
            return 1
    print(f"{args.dll}: the x86_64 module's flight replayed, {made} calls of the host's and "
          f"{replay.calls} of the module's, each as the record has it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
