"""The simulator's side of the 32-bit boundary as the emulated DLL meets it:
each function the module may import, by the name a record gives it, with
the class of a method, the kinds of its arguments and results; the virtual
callbacks' table; and the names and conventions an import may have."""
import os
import re

# Where each argument kind is read from: its size on the stack.
DOUBLE_KINDS = {"double"}

# The simulator's functions, by the name a record gives them: the class of a
# method (None for a free function), the argument kinds after this, and the
# result kinds. Kinds: double, int, uint, ushort, bool; vessel, point,
# pointer (a handle or another pointer of the host's, known by name),
# function (the module's code); vector (a const VECTOR3&, three doubles),
# vector? (a VECTOR3* that may be null); text (a C string), textn (a text of
# the length the next argument gives), touchdowns (TOUCHDOWNVTX points, as
# many as the next argument says), name (a buffer to fill, of the size the
# next argument gives), line (a char*& to point at a line).
SIMULATOR = {
    "VESSEL3": ("VESSEL3", ["vessel", "int"], []),
    "SetSize": ("VESSEL", ["double"], []),
    "SetEmptyMass": ("VESSEL", ["double"], []),
    "SetPMI": ("VESSEL", ["vector"], []),
    "SetCrossSections": ("VESSEL", ["vector"], []),
    "SetCW": ("VESSEL", ["double", "double", "double", "double"], []),
    "SetRotDrag": ("VESSEL", ["vector"], []),
    "SetTouchdownPoints": ("VESSEL", ["touchdowns", "uint"], []),
    "SetCameraOffset": ("VESSEL", ["vector"], []),
    "AddMesh": ("VESSEL", ["text", "vector?"], ["uint"]),
    "SetMeshVisibilityMode": ("VESSEL", ["uint", "ushort"], []),
    "CreateAirfoil3": ("VESSEL", ["int", "vector", "function", "pointer", "double", "double",
                                  "double"], ["pointer"]),
    "CreateAttachment": ("VESSEL", ["bool", "vector", "vector", "vector", "text", "bool"],
                         ["point"]),
    "GetAttachmentStatus": ("VESSEL", ["point"], ["vessel"]),
    "DetachChild": ("VESSEL", ["point", "double"], ["bool"]),
    "ParseScenarioLineEx": ("VESSEL", ["text", "pointer"], []),
    "oapiGetMass": (None, ["vessel"], ["double"]),
    "oapiGetObjectName": (None, ["vessel", "name", "int"], []),
    "oapiReadScenario_nextline": (None, ["pointer", "line"], ["bool"]),
    "oapiWriteScenario_string": (None, ["pointer", "text", "text"], []),
    "oapiGetInducedDrag": (None, ["double"] * 3, ["double"]),
    "oapiGetWaveDrag": (None, ["double"] * 5, ["double"]),
    "InitLib": (None, ["pointer"], []),
    "Date2Int": (None, ["text"], ["int"]),
    "SetTextColor": ("Sketchpad", ["uint"], ["uint"]),
    "Text": ("Sketchpad", ["int", "int", "textn", "int"], ["bool"]),
}
# The virtual callbacks' table, in its order: (result, class, name, argument
# types, whether the ring answers it), as the C++ tests read it.
EXPECTATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "expected",
                            "ring_expectations.h")
CALLBACK_ROW = re.compile(r'\{"(\w+)", "(VESSEL[23])", "(\w+)", "([^"]*)", k(Ring|Default)\}')


def callback_table():
    with open(EXPECTATIONS, encoding="utf-8") as file:
        return [match.groups() for match in CALLBACK_ROW.finditer(file.read())]


def argument_kind(declared):
    """The kind a stand-in reads a declared C++ argument type as."""
    declared = declared.strip()
    if declared == "double":
        return "double"
    if declared == "bool":
        return "bool"
    return "int" if declared in ("int", "unsigned long") else "pointer"


# The default callbacks the module may call, VESSEL2::clbkSaveState and the
# like: every row of the table, by its qualified name.
for _result, _class, _name, _arguments, _ in callback_table():
    SIMULATOR[f"{_class}::{_name}"] = (
        _class, [argument_kind(a) for a in _arguments.split(",") if a.strip()],
        [] if _result == "void" else ["bool" if _result == "bool" else "int"])


def import_patterns(name):
    """The names a DLL imports the function under: Microsoft's and the
    Itanium ABI's, and the class and convention Microsoft's says."""
    owner = SIMULATOR[name][0]
    function = name.split("::")[-1]
    if owner is None:
        return rf"^\?{function}@@|^_Z{len(function)}{function}"
    if name == "VESSEL3":
        return r"^\?\?0VESSEL3@@|^_ZN7VESSEL3C[12]E"
    return (rf"^\?{function}@{owner}@@|^_ZNK?{len(owner)}{owner}{len(function)}{function}E")


def microsoft_convention(imported):
    """The convention a Microsoft name says its function takes, or None for
    another ABI's name."""
    if not imported.startswith("?"):
        return "__stdcall" if re.search(r"@\d+$", imported) else None
    found = re.search(r"@@(?:Y([AGI])|[QAIUM][AB]?([AEGI]))", imported)
    if not found:
        return None
    code = found.group(1) or found.group(2)
    return {"A": "__cdecl", "E": "__thiscall", "G": "__stdcall", "I": "__fastcall"}[code]
