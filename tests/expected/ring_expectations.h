// What the ring must tell and show the simulator, written once for every test
// host: the GoogleTest suites and the MSVC-ABI test host both read it. Plain
// arrays of C types only: the MSVC-ABI host has no C++ library.
#pragma once

#include "host/keys.h"

namespace expected {

// --- The callback table --------------------------------------------------------

// Who answers a slot: the simulator's default, or the ring itself.
enum Answer { kDefault, kRing };

// One slot of the callback table, in slot order: its result, the class that
// declares it, its name and its argument list as compilers write them.
struct CallbackRow {
  const char* result;
  const char* declared_by;
  const char* name;
  const char* arguments;
  Answer answer;
};

// One row a line: tests/host/check_msvc_slots.cmake reads them.
// clang-format off
constexpr CallbackRow kCallbackTable[] = {
    {"void", "VESSEL2", "clbkDefineClass", "void *", kRing},
    {"void", "VESSEL2", "clbkSaveState", "void *", kRing},
    {"void", "VESSEL2", "clbkLoadState", "void *, void *", kRing},
    {"void", "VESSEL2", "clbkSetStateEx", "const void *", kDefault},
    {"void", "VESSEL2", "clbkPostCreation", "", kDefault},
    {"void", "VESSEL2", "clbkFocusChanged", "bool, void *, void *", kDefault},
    {"void", "VESSEL2", "clbkStepBegin", "double, double, double", kRing},
    {"void", "VESSEL2", "clbkStepEnd", "double, double, double", kRing},
    {"bool", "VESSEL2", "clbkPlaybackEvent", "double, double, const char *, const char *", kDefault},
    {"void", "VESSEL2", "clbkVisualCreated", "void *, int", kDefault},
    {"void", "VESSEL2", "clbkVisualDestroyed", "void *, int", kDefault},
    {"void", "VESSEL2", "clbkDrawHUD", "int, const HUDPAINTSPEC *, HDC", kDefault},
    {"void", "VESSEL2", "clbkRCSMode", "int", kDefault},
    {"void", "VESSEL2", "clbkADCtrlMode", "unsigned long", kDefault},
    {"void", "VESSEL2", "clbkHUDMode", "int", kDefault},
    {"void", "VESSEL2", "clbkMFDMode", "int, int", kDefault},
    {"void", "VESSEL2", "clbkNavMode", "int, bool", kDefault},
    {"void", "VESSEL2", "clbkDockEvent", "int, void *", kDefault},
    {"void", "VESSEL2", "clbkAnimate", "double", kDefault},
    {"int", "VESSEL2", "clbkConsumeDirectKey", "char *", kDefault},
    {"int", "VESSEL2", "clbkKeyEvent", "int, bool, char *", kRing},
    {"bool", "VESSEL2", "clbkLoadGenericCockpit", "", kDefault},
    {"bool", "VESSEL2", "clbkLoadPanel", "int", kDefault},
    {"bool", "VESSEL2", "clbkPanelMouseEvent", "int, int, int, int", kDefault},
    {"bool", "VESSEL2", "clbkPanelRedrawEvent", "int, int, void *", kDefault},
    {"bool", "VESSEL2", "clbkLoadVC", "int", kDefault},
    {"bool", "VESSEL2", "clbkVCMouseEvent", "int, int, VECTOR3 &", kDefault},
    {"bool", "VESSEL2", "clbkVCRedrawEvent", "int, int, void *", kDefault},
    {"bool", "VESSEL3", "clbkPanelMouseEvent", "int, int, int, int, void *", kDefault},
    {"bool", "VESSEL3", "clbkPanelRedrawEvent", "int, int, void *, void *", kDefault},
    {"int", "VESSEL3", "clbkGeneric", "int, int, void *", kDefault},
    {"bool", "VESSEL3", "clbkLoadPanel2D", "int, void *, unsigned long, unsigned long", kDefault},
    {"bool", "VESSEL3", "clbkDrawHUD", "int, const HUDPAINTSPEC *, oapi::Sketchpad *", kRing},
    {"void", "VESSEL3", "clbkRenderHUD", "int, const HUDPAINTSPEC *, void *", kDefault},
    {"void", "VESSEL3", "clbkGetRadiationForce", "const VECTOR3 &, VECTOR3 &, VECTOR3 &", kDefault},
};
// clang-format on

constexpr int kCallbackCount = sizeof kCallbackTable / sizeof kCallbackTable[0];
static_assert(kCallbackCount == 35, "VESSEL2's 28 callbacks, then VESSEL3's 7");

constexpr int CountAnsweredBy(Answer answer) {
  int count = 0;
  for (const CallbackRow& row : kCallbackTable) count += row.answer == answer ? 1 : 0;
  return count;
}
constexpr int kDefaultCount = CountAnsweredBy(kDefault);
static_assert(kDefaultCount == 28, "the ring answers 7 slots and keeps 28 defaults");

// --- Class setup ---------------------------------------------------------------

// One call of class setup: the function, its numbers in argument order
// (a vector as three numbers, a bool as 0 or 1, an airfoil orientation as
// its value, the touchdown points record by record and then their count),
// and its one text. Pointers and the handles the host answers with are
// checked by each host on its own.
struct DefinitionCall {
  const char* function;
  double numbers[22];
  int number_count;
  const char* text;
};

// The mesh index both test hosts give the ring's first mesh.
constexpr double kFirstMeshIndex = 0;

constexpr DefinitionCall kClassSetupCalls[] = {
    {"SetSize", {2}, 1, ""},
    {"SetEmptyMass", {200}, 1, ""},
    {"SetPMI", {2, 2, 0.75}, 3, ""},
    {"SetCrossSections", {5, 5, 3}, 3, ""},
    {"SetCW", {1, 1, 1, 1}, 4, ""},
    {"SetRotDrag", {2, 2, 1}, 3, ""},
    {"SetTouchdownPoints",
     {0,   -1,  5,   1e6, 1e6, 0.7, 0.7, -2,  -1,  -5,  1e6,
      1e6, 0.7, 0.7, 2,   -1,  -5,  1e6, 1e6, 0.7, 0.7, 3},
     22,
     ""},
    {"SetCameraOffset", {0, 2, -2}, 3, ""},
    {"AddMesh", {}, 0, "Quendrall/vantrel"},
    {"SetMeshVisibilityMode", {kFirstMeshIndex, 3}, 2, ""},
    {"CreateAirfoil3", {0, 0, 0, 1, 1, 2, 1}, 7, ""},
    {"CreateAirfoil3", {1, 0, 0, 1, 1, 2, 1}, 7, ""},
    {"CreateAttachment", {0, 0.987, 0, 1.09, 1, 0, 0, 0, 0, 1, 0}, 11, "PL1"},
    {"CreateAttachment", {0, 0, 0.987, 1.09, 0, 1, 0, 0, 0, 1, 0}, 11, "PL2"},
    {"CreateAttachment", {0, -0.987, 0, 1.09, -1, 0, 0, 0, 0, 1, 0}, 11, "PL3"},
    {"CreateAttachment", {0, 0, -0.987, 1.09, 0, -1, 0, 0, 0, 1, 0}, 11, "PL4"},
    {"CreateAttachment", {0, 0.987, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 11, "PL5"},
    {"CreateAttachment", {0, 0, 0.987, 0, 0, 1, 0, 0, 0, 1, 0}, 11, "PL6"},
    {"CreateAttachment", {0, -0.987, 0, 0, -1, 0, 0, 0, 0, 1, 0}, 11, "PL7"},
    {"CreateAttachment", {0, 0, -0.987, 0, 0, -1, 0, 0, 0, 1, 0}, 11, "PL8"},
    {"CreateAttachment", {0, 0.987, 0, -1.09, 1, 0, 0, 0, 0, 1, 0}, 11, "PL9"},
    {"CreateAttachment", {0, 0, 0.987, -1.09, 0, 1, 0, 0, 0, 1, 0}, 11, "PL10"},
    {"CreateAttachment", {0, -0.987, 0, -1.09, -1, 0, 0, 0, 0, 1, 0}, 11, "PL11"},
    {"CreateAttachment", {0, 0, -0.987, -1.09, 0, -1, 0, 0, 0, 1, 0}, 11, "PL12"},
};

constexpr int kClassSetupCallCount = sizeof kClassSetupCalls / sizeof kClassSetupCalls[0];
static_assert(kClassSetupCallCount == 24, "ten definitions, two airfoils, twelve ports");

// --- Keys ----------------------------------------------------------------------

// While one of these is held, J and N do nothing.
constexpr int kKeysThatBlock[] = {OAPI_KEY_LSHIFT, OAPI_KEY_RSHIFT, OAPI_KEY_LCONTROL,
                                  OAPI_KEY_RCONTROL};

// --- HUD readout ---------------------------------------------------------------

// Where the three lines go on a HUD of a given size: x, and the y of each line.
struct HudPosition {
  int width;
  int height;
  int x;
  int y[3];
};

constexpr HudPosition kWorkedHudPositions[] = {
    {1024, 768, 10, {167, 183, 199}},   // 4:3, ratio 0.75
    {1280, 1024, 10, {223, 245, 266}},  // 5:4
    {1280, 800, 210, {83, 100, 117}},   // 16:10
    {1280, 720, 210, {75, 90, 105}},    // 16:9, dy -82
};

}  // namespace expected
