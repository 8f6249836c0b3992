// The entry points: ovcInit and ovcExit, ModuleDate, GetModuleVersion.
#include "windows/msvc/host_checks.h"

namespace checks {

void OvcInitHandsItsArgumentsToTheBase() {
  Ring ring(false);
  if (!ring.ready()) return;
  // Makes a second instance on the same vessel object with flight model 7 and releases it at once;
  // the log was cleared after the ring's own ovcInit with model 1, so the constructor call found
  // below is this one.
  ring.module.ovcExit(ring.module.ovcInit(&ring.object, 7));
  const host::Call* constructor = host::call_log.Find("VESSEL3::VESSEL3");
  Expect(constructor != nullptr && constructor->pointers[0] == &ring.object &&
             constructor->numbers[0] == 7.0,
         "VESSEL3's constructor gets the vessel handle and the flight model unchanged");
  Expect(constructor != nullptr && static_cast<const VESSEL*>(
                                       static_cast<const VESSEL3*>(constructor->object)) != nullptr,
         "the constructor runs on the instance");
  // Converting the ring's vantrel pointer back up to VESSEL must give the very pointer ovcInit
  // returned, which Ring downcast with static_cast.
  Expect(static_cast<VESSEL*>(static_cast<VESSEL3*>(ring.instance)) == ring.vessel,
         "ovcInit returns the instance's VESSEL base");
  host::call_log.Clear();
  ring.module.ovcExit(nullptr);
  // The log was just cleared, so any call logged by ovcExit(nullptr) fails this.
  Expect(host::call_log.count == 0, "ovcExit(null) does nothing");
}

void ModuleDateIsTheBuildDateEveryCall() {
  Module module = Load(kModulePath);
  if (module.ModuleDate == nullptr) return;
  const char* first = module.ModuleDate();
  Expect(SameText(first, "Jul 11 2018"), "the text is \"Jul 11 2018\"");
  Expect(module.ModuleDate() == first, "every call gives the same pointer");
  Unload(module);
}

void GetModuleVersionAsksDate2IntOnce() {
  host::Reset();
  Module module = Load(kModulePath);
  if (module.GetModuleVersion == nullptr) return;
  // Set after Load and Reset, so only GetModuleVersion's own calls can see this answer.
  host::date2int_result = 160828;
  bool all_same = true;
  // Three calls but only one Date2Int in the log means a nonzero answer is kept and reused.
  for (int call = 0; call < 3; ++call) all_same = all_same && module.GetModuleVersion() == 160828;
  Expect(all_same, "every call gives Date2Int's answer");
  Expect(host::call_log.CountOf("Date2Int") == 1, "Date2Int is asked once");
  const host::Call* date = host::call_log.Find("Date2Int");
  Expect(date != nullptr && SameText(date->text, "Aug 28 2016"), "it is asked for \"Aug 28 2016\"");
  Unload(module);
}

void GetModuleVersionAsksAgainWhileTheAnswerIsZero() {
  host::Reset();
  Module module = Load(kModulePath);
  if (module.GetModuleVersion == nullptr) return;
  // A zero answer is not kept: two calls here must log two Date2Int calls.
  host::date2int_result = 0;
  bool zero = true;
  for (int call = 0; call < 2; ++call) zero = zero && module.GetModuleVersion() == 0;
  Expect(zero && host::call_log.CountOf("Date2Int") == 2, "each call asks Date2Int again");
  Unload(module);
}

}  // namespace checks
