"""A PE file as the checks read it without running it: its import slots and
data (from the file, or from objdump -s text for a hand-made case), and its
code as objdump disassembles it, one instruction a line."""
import re
import struct
import subprocess

LABEL = re.compile(r"^([0-9a-f]+) <(.+)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+([a-z0-9]+)\s*(.*)$")
DUMP_SECTION = re.compile(r"^Contents of section (\S+):$")
DUMP_LINE = re.compile(r"^ ([0-9a-f]+) ((?:[0-9a-f]{2,8} ){1,4})")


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
        self.writable = set()   # the names of the sections the program may write
        self.discarded = set()  # and of those not loaded
        for index in range(section_count):
            header = optional + optional_size + 40 * index
            name = data[header:header + 8].rstrip(b"\0").decode("ascii", "replace")
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
            flags = struct.unpack_from("<I", data, header + 36)[0]
            if flags & 0x80000000:
                self.writable.add(name)
            if flags & 0x02000000:
                self.discarded.add(name)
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

    @classmethod
    def from_dump(cls, text):
        """The sections an objdump -s text shows, as a 32-bit image at base 0
        with no imports; .data and .bss are writable."""
        image = cls.__new__(cls)
        image.data, image.sections = b"", []
        image.image_base, image.pointer_size = 0, 4
        image.slots, image.name_entries, image.discarded = {}, set(), set()
        image.writable = set()
        section = None
        for line in text.splitlines():
            header = DUMP_SECTION.match(line)
            if header:
                section = [header.group(1), None, bytearray()]
                image.sections.append(section)
                continue
            row = DUMP_LINE.match(line)
            if section is not None and row:
                if section[1] is None:
                    section[1] = int(row.group(1), 16)
                section[2] += bytes.fromhex(row.group(2).replace(" ", ""))
        sections = image.sections
        image.sections = []
        for name, start, content in sections:
            image.sections.append((name, start, len(content), len(image.data), len(content), True))
            image.data += bytes(content)
            if name in (".data", ".bss"):
                image.writable.add(name)
        return image

    def offset(self, rva):
        for _, start, size, raw, _, _ in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def word_at(self, address):
        """The 16-bit word at the address and whether the program may write
        it there; None when no section holds it."""
        for name, rva, size, raw, raw_size, _ in self.sections:
            start = self.image_base + rva
            if start <= address < start + min(size, raw_size) - 1:
                return (struct.unpack_from("<H", self.data, raw + address - start)[0],
                        name in self.writable)
        return None

    def words(self):
        """Every pointer-sized word of the loaded sections, at its alignment:
        where a jump table or a stored address would be."""
        size = self.pointer_size
        form = "<I" if size == 4 else "<Q"
        for name, _, _, raw, raw_size, _ in self.sections:
            if name in self.discarded:
                continue
            for at in range(raw, raw + raw_size - size + 1, size):
                yield struct.unpack_from(form, self.data, at)[0]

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
