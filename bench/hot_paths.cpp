/*
 * Pairs each hot path of the loaded vessel module with a "floor", a plain function that makes the
 * same host calls and arithmetic directly. A Rig loads the module once and adds three rings: one
 * with no payloads, one with five and one with twelve. For each ring it keeps both the simulator's
 * interface and a FloorRing copy of that interface and its attachment handles. The module paths
 * call the rings' callbacks, while the floors work only on the FloorRing copies. Both sides add
 * their results to rig.sink, and HotPaths hands out the pairs by name.
 */
#include "hot_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/api.h"
#include "host/keys.h"

namespace bench {

namespace {

const double kTime = 100.0;
const double kStepLength = 0.02;
const double kMjd = 51544.5;
const double kAngleOfAttack = 0.3;  // radians: the vertical curve's fifth segment
const double kMach = 0.9;           // the wave drag's rising part

VESSEL3& Ring(const VesselObject* ring) { return sim::Callbacks(*ring); }

// Copies the ring's first kPortCount attachment handles once, so a floor works on the handles as
// they were when it was built.
FloorRing FloorOf(const VesselObject* ring) {
  FloorRing floor;
  floor.vessel = &Ring(ring);
  for (int port = 0; port < kPortCount; ++port) floor.port[port] = ring->attachments()[port];
  return floor;
}

// Calls the module's own coefficient function for ring_12, with its definition's context, at Mach
// 0.9 and a Reynolds number of 1e6; the sum goes to sink so that no result is discarded.
void CallAirfoil(Rig& rig, int airfoil) {
  const AirfoilObject& definition = *rig.ring_12->definition()->airfoils[airfoil];
  double cl = 0.0;
  double cm = 0.0;
  double cd = 0.0;
  definition.coefficients(rig.ring_12->interface, kAngleOfAttack, kMach, 1e6, definition.context,
                          &cl, &cm, &cd);
  rig.sink += cl + cm + cd;
}

// The floors: the host calls and arithmetic of each path, nothing else.

__attribute__((noinline)) void FloorStep(const FloorRing& ring) {
  // Skips empty ports, so the empty ring's floor sets an empty mass of exactly 200.
  double mass = 0.0;
  for (AttachmentHandle port : ring.port) {
    VesselHandle payload = ring.vessel->GetAttachmentStatus(port);
    if (payload != nullptr) mass += oapiGetMass(payload);
  }
  ring.vessel->SetEmptyMass(mass + 200.0);
}

// Returns 0 on a release, while Shift or Control is held, or for any key other than J or N; J and
// N return 1 after they move the selection on.
__attribute__((noinline)) int FloorKey(FloorRing& ring, int key, bool down, const char* keyboard) {
  if (!down) return 0;
  if (((keyboard[OAPI_KEY_LSHIFT] | keyboard[OAPI_KEY_RSHIFT] | keyboard[OAPI_KEY_LCONTROL] |
        keyboard[OAPI_KEY_RCONTROL]) &
       OAPI_KEYSTATE_HELD) != 0) {
    return 0;
  }
  // J releases the selected port before the selection moves, whether or not that port holds
  // anything.
  if (key == OAPI_KEY_J) ring.vessel->DetachChild(ring.port[ring.next], 0.3);
  if (key != OAPI_KEY_J && key != OAPI_KEY_N) return 0;
  // Wraps from the last port to the first: with next at 11, the selection becomes 0.
  ring.next = ring.next == kPortCount - 1 ? 0 : ring.next + 1;
  return 1;
}

__attribute__((noinline)) void FloorHud(const FloorRing& ring, const HUDPAINTSPEC* spec,
                                        oapi::Sketchpad* skp) {
  // The qualified call reaches the base VESSEL3 drawing directly, not the module's override.
  ring.vessel->VESSEL3::clbkDrawHUD(1, spec, skp);
  const double s = spec->H * 0.00130208;
  int x = 10;
  int dy = 0;
  // For the Rig's 1280 wide, 720 high HUD: s = 0.9375 and 0.5625 < 0.7284, so x = 10 + 10·20 = 210
  // and dy = -82. The three lines then land at y = 75, 90 and 105.
  if (static_cast<double>(spec->H) / static_cast<double>(spec->W) < 0.7284) {
    x += 10 * ((16 * spec->W) / 1024);
    dy = -static_cast<int>(88.0 * s);
  }
  skp->SetTextColor(0x66ff66);
  skp->Text(x, dy + static_cast<int>(168.0 * s), "J = Jettison Payload", 20);
  skp->SetTextColor(0x66ff66);
  skp->Text(x, dy + static_cast<int>(184.0 * s), "N = Select Next Payload", 23);
  skp->SetTextColor(0x66ff66);
  const char* name = "none";
  char name_buffer[60];
  VesselHandle payload = ring.vessel->GetAttachmentStatus(ring.port[ring.next]);
  if (payload != nullptr) {
    oapiGetObjectName(payload, name_buffer, sizeof name_buffer);
    name = name_buffer;
  }
  // The text is never terminated; Text receives its length, which is the 15 prefix characters plus
  // the name.
  char text[256];
  std::copy_n("Next Payload = ", 15, text);
  const std::size_t length = std::strlen(name);
  std::copy_n(name, length, text + 15);
  skp->Text(x, dy + static_cast<int>(200.0 * s), text, static_cast<int>(15 + length));
}

const double kDegree = 0.017453292519943295;
const double kVerticalNodes[] = {-180 * kDegree, -60 * kDegree, -30 * kDegree,
                                 -2 * kDegree,   10 * kDegree,  15 * kDegree,
                                 50 * kDegree,   90 * kDegree,  180 * kDegree};
const double kVerticalLift[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
const double kHorizontalNodes[] = {-180 * kDegree, -135 * kDegree, -90 * kDegree, -45 * kDegree,
                                   45 * kDegree,   90 * kDegree,   135 * kDegree, 180 * kDegree};
const double kHorizontalLift[] = {0, 0, 0, 0, 0, 0, 0, 0};

// Piecewise linear interpolation. The search stops at the last segment, so an angle outside the
// nodes extrapolates along the end segment. For 0.3 rad it stops at i = 5 (15° to 50°), with t ≈
// 0.0625.
template <int kNodeCount>
double Lift(const double (&nodes)[kNodeCount], const double (&lift)[kNodeCount], double aoa) {
  int i = 0;
  while (i < kNodeCount - 2 && aoa > nodes[i + 1]) ++i;
  const double t = (aoa - nodes[i]) / (nodes[i + 1] - nodes[i]);
  return lift[i] + (lift[i + 1] - lift[i]) * t;
}

__attribute__((noinline)) void FloorVLift(VESSEL* /*vessel*/, double aoa, double mach,
                                          double /*reynolds*/, void* /*context*/, double* cl,
                                          double* cm, double* cd) {
  // The lift tables are all zero, so cl and cm come out as 0 and only the drag terms vary.
  const double lift = Lift(kVerticalNodes, kVerticalLift, aoa);
  const double sine = std::sin(aoa);
  *cl = lift;
  *cm = lift;
  *cd = 0.03 + 0.4 * (sine * sine) + oapiGetInducedDrag(lift, 1.5, 0.7) +
        oapiGetWaveDrag(mach, 0.75, 1.0, 1.1, 0.04);
}

__attribute__((noinline)) void FloorHLift(VESSEL* /*vessel*/, double aoa, double mach,
                                          double /*reynolds*/, void* /*context*/, double* cl,
                                          double* cm, double* cd) {
  // Same drag as the vertical floor, without the sine term, and with no moment.
  const double lift = Lift(kHorizontalNodes, kHorizontalLift, aoa);
  *cl = lift;
  *cm = 0.0;
  *cd = 0.03 + oapiGetInducedDrag(lift, 1.5, 0.7) + oapiGetWaveDrag(mach, 0.75, 1.0, 1.1, 0.04);
}

// The simulator calls coefficient functions through a pointer; so do the floors.
AirfoilCoeffFunc volatile floor_coefficients[] = {FloorVLift, FloorHLift};

void CallFloorAirfoil(Rig& rig, int airfoil) {
  double cl = 0.0;
  double cm = 0.0;
  double cd = 0.0;
  // Passes floor_12's interface and a null context, which the floor functions ignore.
  floor_coefficients[airfoil](rig.floor_12.vessel, kAngleOfAttack, kMach, 1e6, nullptr, &cl, &cm,
                              &cd);
  rig.sink += cl + cm + cd;
}

// The paths.

void ModuleKey(Rig& rig, int key, bool down, char* keyboard) {
  rig.sink += rig.empty->clbkKeyEvent(key, down, keyboard);
}
void FloorKeyOf(Rig& rig, int key, bool down, const char* keyboard) {
  rig.sink += FloorKey(rig.floor_empty, key, down, keyboard);
}

// The order is step, J press, HUD, then both coefficients; FloorFrame makes the same calls on the
// matching rings in the same order.
void ModuleFrame(Rig& rig) {
  rig.with_12->clbkStepBegin(kTime, kStepLength, kMjd);
  // The key goes to the empty ring, so repeated frames never strip ring_12's payloads.
  ModuleKey(rig, OAPI_KEY_J, true, rig.keyboard);
  rig.with_12->clbkDrawHUD(1, &rig.hud, &rig.sketchpad);
  CallAirfoil(rig, 0);
  CallAirfoil(rig, 1);
}

void FloorFrame(Rig& rig) {
  FloorStep(rig.floor_12);
  FloorKeyOf(rig, OAPI_KEY_J, true, rig.keyboard);
  FloorHud(rig.floor_12, &rig.hud, &rig.sketchpad);
  CallFloorAirfoil(rig, 0);
  CallFloorAirfoil(rig, 1);
}

}  // namespace

Rig::Rig(const std::string& path) {
  std::string error;
  module = sim::VesselModule::Open(path, error);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  sim::World& world = sim::world();
  empty_ring = world.AddModuleVessel("Empty", "vantrel", *module);
  ring_5 = world.AddModuleVessel("Ring5", "vantrel", *module);
  ring_12 = world.AddModuleVessel("Ring12", "vantrel", *module);
  // Ring5 gets PL1..PL5 at 100·port, from 100 to 500. Ring12 gets PL1..PL12 at 50·port, from 50 to
  // 600.
  for (int port = 1; port <= kPortCount; ++port) {
    const std::string id = "PL" + std::to_string(port);
    if (port <= 5) world.AttachPayload(*ring_5, id, "Probe-" + std::to_string(port), 100.0 * port);
    world.AttachPayload(*ring_12, id, "Satellite-" + std::to_string(port), 50.0 * port);
  }
  empty = &Ring(empty_ring);
  with_5 = &Ring(ring_5);
  with_12 = &Ring(ring_12);
  // The floors are copied only after the payloads are attached.
  floor_empty = FloorOf(empty_ring);
  floor_5 = FloorOf(ring_5);
  floor_12 = FloorOf(ring_12);
  // Only keyboard_shift marks Shift as held; keyboard stays all zero, so its key paths are never
  // blocked.
  keyboard_shift[OAPI_KEY_LSHIFT] = static_cast<char>(OAPI_KEYSTATE_HELD);
}

Rig::~Rig() {
  // The world's vessels are cleared before the module that created them is released.
  sim::world().Clear();
  module.reset();
}

const std::vector<HotPath>& HotPaths() {
  // Built once, on the first call. main.cpp registers each entry twice, under its name plus
  // "/module" and "/floor", and looks up the ratio table by the same names.
  static const std::vector<HotPath> paths = {
      {"step, 0 payloads", [](Rig& rig) { rig.empty->clbkStepBegin(kTime, kStepLength, kMjd); },
       [](Rig& rig) { FloorStep(rig.floor_empty); }},
      {"step, 5 payloads", [](Rig& rig) { rig.with_5->clbkStepBegin(kTime, kStepLength, kMjd); },
       [](Rig& rig) { FloorStep(rig.floor_5); }},
      {"step, 12 payloads", [](Rig& rig) { rig.with_12->clbkStepBegin(kTime, kStepLength, kMjd); },
       [](Rig& rig) { FloorStep(rig.floor_12); }},
      {"key J", [](Rig& rig) { ModuleKey(rig, OAPI_KEY_J, true, rig.keyboard); },
       [](Rig& rig) { FloorKeyOf(rig, OAPI_KEY_J, true, rig.keyboard); }},
      {"key N", [](Rig& rig) { ModuleKey(rig, OAPI_KEY_N, true, rig.keyboard); },
       [](Rig& rig) { FloorKeyOf(rig, OAPI_KEY_N, true, rig.keyboard); }},
      {"key H", [](Rig& rig) { ModuleKey(rig, OAPI_KEY_H, true, rig.keyboard); },
       [](Rig& rig) { FloorKeyOf(rig, OAPI_KEY_H, true, rig.keyboard); }},
      {"key J released", [](Rig& rig) { ModuleKey(rig, OAPI_KEY_J, false, rig.keyboard); },
       [](Rig& rig) { FloorKeyOf(rig, OAPI_KEY_J, false, rig.keyboard); }},
      {"key J with Shift", [](Rig& rig) { ModuleKey(rig, OAPI_KEY_J, true, rig.keyboard_shift); },
       [](Rig& rig) { FloorKeyOf(rig, OAPI_KEY_J, true, rig.keyboard_shift); }},
      {"HUD, named payload",
       [](Rig& rig) { rig.with_12->clbkDrawHUD(1, &rig.hud, &rig.sketchpad); },
       [](Rig& rig) { FloorHud(rig.floor_12, &rig.hud, &rig.sketchpad); }},
      {"HUD, empty port", [](Rig& rig) { rig.empty->clbkDrawHUD(1, &rig.hud, &rig.sketchpad); },
       [](Rig& rig) { FloorHud(rig.floor_empty, &rig.hud, &rig.sketchpad); }},
      {"VLiftCoeff", [](Rig& rig) { CallAirfoil(rig, 0); },
       [](Rig& rig) { CallFloorAirfoil(rig, 0); }},
      {"HLiftCoeff", [](Rig& rig) { CallAirfoil(rig, 1); },
       [](Rig& rig) { CallFloorAirfoil(rig, 1); }},
      {"frame", ModuleFrame, FloorFrame},
  };
  return paths;
}

}  // namespace bench
