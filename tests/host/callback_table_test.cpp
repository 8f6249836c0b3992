// The callback table: the simulator calls callbacks by their place in the
// virtual table, so the host classes must declare them in its exact order,
// with its argument lists, and the ring must answer exactly its own rows.

#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "expected/ring_expectations.h"
#include "support/loaded_code.h"
#include "support/module_fixture.h"

namespace {

// Under the C++ ABI a pointer to a virtual member function holds one plus the
// byte offset of the function's entry in the virtual table. The explicit
// member type pins the callback's argument list and result.
template <typename Member>
std::ptrdiff_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "ABI member pointer");
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof words);
  if (words[0] % 2 != 1) return -1;  // not a virtual function
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The slot of each callback, in the order of the callback table's rows.
using Slots = std::array<std::ptrdiff_t, expected::kCallbackCount>;
const Slots& CallbackSlots() {
  static const Slots slots = {
      SlotOf<void (VESSEL2::*)(void*)>(&VESSEL2::clbkDefineClass),
      SlotOf<void (VESSEL2::*)(void*)>(&VESSEL2::clbkSaveState),
      SlotOf<void (VESSEL2::*)(void*, void*)>(&VESSEL2::clbkLoadState),
      SlotOf<void (VESSEL2::*)(const void*)>(&VESSEL2::clbkSetStateEx),
      SlotOf<void (VESSEL2::*)()>(&VESSEL2::clbkPostCreation),
      SlotOf<void (VESSEL2::*)(bool, void*, void*)>(&VESSEL2::clbkFocusChanged),
      SlotOf<void (VESSEL2::*)(double, double, double)>(&VESSEL2::clbkStepBegin),
      SlotOf<void (VESSEL2::*)(double, double, double)>(&VESSEL2::clbkStepEnd),
      SlotOf<bool (VESSEL2::*)(double, double, const char*, const char*)>(
          &VESSEL2::clbkPlaybackEvent),
      SlotOf<void (VESSEL2::*)(void*, int)>(&VESSEL2::clbkVisualCreated),
      SlotOf<void (VESSEL2::*)(void*, int)>(&VESSEL2::clbkVisualDestroyed),
      SlotOf<void (VESSEL2::*)(int, const HUDPAINTSPEC*, HDC)>(&VESSEL2::clbkDrawHUD),
      SlotOf<void (VESSEL2::*)(int)>(&VESSEL2::clbkRCSMode),
      SlotOf<void (VESSEL2::*)(unsigned long)>(&VESSEL2::clbkADCtrlMode),
      SlotOf<void (VESSEL2::*)(int)>(&VESSEL2::clbkHUDMode),
      SlotOf<void (VESSEL2::*)(int, int)>(&VESSEL2::clbkMFDMode),
      SlotOf<void (VESSEL2::*)(int, bool)>(&VESSEL2::clbkNavMode),
      SlotOf<void (VESSEL2::*)(int, void*)>(&VESSEL2::clbkDockEvent),
      SlotOf<void (VESSEL2::*)(double)>(&VESSEL2::clbkAnimate),
      SlotOf<int (VESSEL2::*)(char*)>(&VESSEL2::clbkConsumeDirectKey),
      SlotOf<int (VESSEL2::*)(int, bool, char*)>(&VESSEL2::clbkKeyEvent),
      SlotOf<bool (VESSEL2::*)()>(&VESSEL2::clbkLoadGenericCockpit),
      SlotOf<bool (VESSEL2::*)(int)>(&VESSEL2::clbkLoadPanel),
      SlotOf<bool (VESSEL2::*)(int, int, int, int)>(&VESSEL2::clbkPanelMouseEvent),
      SlotOf<bool (VESSEL2::*)(int, int, void*)>(&VESSEL2::clbkPanelRedrawEvent),
      SlotOf<bool (VESSEL2::*)(int)>(&VESSEL2::clbkLoadVC),
      SlotOf<bool (VESSEL2::*)(int, int, VECTOR3&)>(&VESSEL2::clbkVCMouseEvent),
      SlotOf<bool (VESSEL2::*)(int, int, void*)>(&VESSEL2::clbkVCRedrawEvent),
      SlotOf<bool (VESSEL3::*)(int, int, int, int, void*)>(&VESSEL3::clbkPanelMouseEvent),
      SlotOf<bool (VESSEL3::*)(int, int, void*, void*)>(&VESSEL3::clbkPanelRedrawEvent),
      SlotOf<int (VESSEL3::*)(int, int, void*)>(&VESSEL3::clbkGeneric),
      SlotOf<bool (VESSEL3::*)(int, void*, unsigned long, unsigned long)>(
          &VESSEL3::clbkLoadPanel2D),
      SlotOf<bool (VESSEL3::*)(int, const HUDPAINTSPEC*, oapi::Sketchpad*)>(&VESSEL3::clbkDrawHUD),
      SlotOf<void (VESSEL3::*)(int, const HUDPAINTSPEC*, void*)>(&VESSEL3::clbkRenderHUD),
      SlotOf<void (VESSEL3::*)(const VECTOR3&, VECTOR3&, VECTOR3&)>(
          &VESSEL3::clbkGetRadiationForce),
  };
  return slots;
}

using VirtualTable = void* const*;

VirtualTable VirtualTableOf(const VESSEL2& object) {
  VirtualTable table = nullptr;
  // The table pointer leads the object.
  std::memcpy(&table, static_cast<const void*>(&object), sizeof table);
  return table;
}

std::string NameOf(const expected::CallbackRow& row) {
  return std::string(row.declared_by) + "::" + row.name + "(" + row.arguments + ")";
}

}  // namespace

TEST(CallbackTable, EachCallbackSitsInTheSlotOfItsRow) {
  for (int row = 0; row < expected::kCallbackCount; ++row) {
    EXPECT_EQ(CallbackSlots()[row], row) << NameOf(expected::kCallbackTable[row]);
  }
}

using RingCallbacks = LoadedModule;

TEST_F(RingCallbacks, RingAnswersItsOwnRowsAndKeepsTheSimulatorsDefaults) {
  const VesselObject& ring = AddRing();
  const VESSEL3 plain(nullptr, 1);  // a vessel class that keeps every default
  const VirtualTable defaults = VirtualTableOf(plain);
  const VirtualTable answers = VirtualTableOf(Callbacks(ring));
  for (int row = 0; row < expected::kCallbackCount; ++row) {
    const std::ptrdiff_t slot = CallbackSlots()[row];
    const expected::CallbackRow& callback = expected::kCallbackTable[row];
    if (callback.answer == expected::kRing) {
      EXPECT_EQ(ModuleBaseOf(answers[slot]), static_cast<const void*>(module->instance()))
          << NameOf(callback);
    } else {
      EXPECT_EQ(FunctionBehind(answers[slot]), defaults[slot]) << NameOf(callback);
    }
  }
}
