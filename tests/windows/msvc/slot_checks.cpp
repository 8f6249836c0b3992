// The callback slots: each default slot reaches the simulator's default.
#include <windows.h>

#include <cstdio>

#include "expected/ring_expectations.h"
#include "host/keys.h"
#include "windows/msvc/host_checks.h"

namespace checks {

namespace {

// Only the addresses of these are used, as distinct pointers a row can compare against; the
// contents are never read.
int marker[3];
void* const kFirst = &marker[0];
void* const kSecond = &marker[1];
// Sized like a real key table, though only its address is compared.
char keyboard_marker[OAPI_KEYSTATE_SIZE];

// A default row of the callback table, in the table's order: the call through
// the ring's slot, and the arguments the simulator's default must receive.
struct DefaultRow {
  void (*call)(VESSEL3& ring);
  // Nine places fit the largest row, clbkGetRadiationForce with its three vectors.
  double numbers[9];
  const void* pointers[2];
  int number_count;
  int pointer_count;
};

// Kept non-const because clbkVCMouseEvent and clbkGetRadiationForce take them by non-const
// reference.
VECTOR3 mflux = {1.0, 2.0, 3.0};
VECTOR3 force = {4.0, 5.0, 6.0};
VECTOR3 point = {7.0, 8.0, 9.0};
const HUDPAINTSPEC kSpec = {1024, 768, 512, 384};
// A fake handle onto marker[2]; the clbkDrawHUD row expects that same address among the pointers.
HDC device_context = reinterpret_cast<HDC>(&marker[2]);

// Rows follow the defaults in table order, and bools appear as 1, matching how the simulator
// records them.
const DefaultRow kDefaultRows[] = {
    {[](VESSEL3& r) { r.clbkSetStateEx(kFirst); }, {}, {kFirst}, 0, 1},
    {[](VESSEL3& r) { r.clbkPostCreation(); }, {}, {}, 0, 0},
    {[](VESSEL3& r) { r.clbkFocusChanged(true, kFirst, kSecond); }, {1}, {kFirst, kSecond}, 1, 2},
    {[](VESSEL3& r) { r.clbkPlaybackEvent(1.5, 2.5, "type", static_cast<const char*>(kSecond)); },
     {1.5, 2.5},
     {kSecond},
     2,
     1},
    {[](VESSEL3& r) { r.clbkVisualCreated(kFirst, 3); }, {3}, {kFirst}, 1, 1},
    {[](VESSEL3& r) { r.clbkVisualDestroyed(kFirst, 4); }, {4}, {kFirst}, 1, 1},
    {[](VESSEL3& r) { r.clbkDrawHUD(2, &kSpec, device_context); }, {2}, {&kSpec, &marker[2]}, 1, 2},
    {[](VESSEL3& r) { r.clbkRCSMode(5); }, {5}, {}, 1, 0},
    {[](VESSEL3& r) { r.clbkADCtrlMode(6); }, {6}, {}, 1, 0},
    {[](VESSEL3& r) { r.clbkHUDMode(7); }, {7}, {}, 1, 0},
    {[](VESSEL3& r) { r.clbkMFDMode(8, 9); }, {8, 9}, {}, 2, 0},
    {[](VESSEL3& r) { r.clbkNavMode(10, true); }, {10, 1}, {}, 2, 0},
    {[](VESSEL3& r) { r.clbkDockEvent(11, kFirst); }, {11}, {kFirst}, 1, 1},
    {[](VESSEL3& r) { r.clbkAnimate(12.5); }, {12.5}, {}, 1, 0},
    {[](VESSEL3& r) { r.clbkConsumeDirectKey(keyboard_marker); }, {}, {keyboard_marker}, 0, 1},
    {[](VESSEL3& r) { r.clbkLoadGenericCockpit(); }, {}, {}, 0, 0},
    {[](VESSEL3& r) { r.clbkLoadPanel(13); }, {13}, {}, 1, 0},
    {[](VESSEL3& r) { r.clbkPanelMouseEvent(14, 15, 16, 17); }, {14, 15, 16, 17}, {}, 4, 0},
    {[](VESSEL3& r) { r.clbkPanelRedrawEvent(18, 19, kFirst); }, {18, 19}, {kFirst}, 2, 1},
    {[](VESSEL3& r) { r.clbkLoadVC(20); }, {20}, {}, 1, 0},
    {[](VESSEL3& r) { r.clbkVCMouseEvent(21, 22, mflux); }, {21, 22, 1, 2, 3}, {}, 5, 0},
    {[](VESSEL3& r) { r.clbkVCRedrawEvent(23, 24, kFirst); }, {23, 24}, {kFirst}, 2, 1},
    {[](VESSEL3& r) { r.clbkPanelMouseEvent(25, 26, 27, 28, kFirst); },
     {25, 26, 27, 28},
     {kFirst},
     4,
     1},
    {[](VESSEL3& r) { r.clbkPanelRedrawEvent(29, 30, kFirst, kSecond); },
     {29, 30},
     {kFirst, kSecond},
     2,
     2},
    {[](VESSEL3& r) { r.clbkGeneric(31, 32, kFirst); }, {31, 32}, {kFirst}, 2, 1},
    {[](VESSEL3& r) { r.clbkLoadPanel2D(33, kFirst, 34, 35); }, {33, 34, 35}, {kFirst}, 3, 1},
    {[](VESSEL3& r) { r.clbkRenderHUD(36, &kSpec, kFirst); }, {36}, {&kSpec, kFirst}, 1, 2},
    {[](VESSEL3& r) { r.clbkGetRadiationForce(mflux, force, point); },
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     {},
     9,
     0},
};

}  // namespace

// A mismatch here would pair each later default slot with the wrong row, so the count is fixed at
// compile time.
static_assert(sizeof kDefaultRows / sizeof kDefaultRows[0] == expected::kDefaultCount,
              "one call for each default of the callback table");

void EachDefaultSlotReachesItsDefault() {
  Ring ring;
  if (!ring.ready()) return;
  // The defaults record this as a VESSEL2, so the expected object is the ring's VESSEL2 subobject,
  // not its full address.
  const void* const base = static_cast<VESSEL2*>(ring.instance);
  const DefaultRow* row = kDefaultRows;
  // Only default slots advance row, keeping rows aligned with the defaults however other answers
  // are interleaved.
  for (const expected::CallbackRow& slot : expected::kCallbackTable) {
    if (slot.answer != expected::kDefault) continue;
    char function[64];
    // Builds the expected recorded name, such as "VESSEL3::clbkGeneric", from the slot's declaring
    // class and name.
    snprintf(function, sizeof function, "%s::%s", slot.declared_by, slot.name);
    // Cleared before each call so calls[0] holds this row's call and a count other than one shows
    // a missing or extra call.
    host::call_log.Clear();
    row->call(ring.callbacks());
    const host::Call& call = host::call_log.calls[0];
    bool same = host::call_log.count == 1 && SameText(call.function, function) &&
                call.object == base && NumbersAre(call, row->numbers, row->number_count) &&
                call.pointer_count == row->pointer_count;
    // Pointers are compared only after the counts agree, so the loop never reads past what was
    // recorded.
    for (int i = 0; same && i < row->pointer_count; ++i)
      same = call.pointers[i] == row->pointers[i];
    if (!same)
      printf("    slot of %s reached %s\n", function,
             host::call_log.count > 0 ? call.function : "nothing");
    Expect(same, "the default of the row is called once, on the ring, with the arguments");
    ++row;
  }
}

}  // namespace checks
