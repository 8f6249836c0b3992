// The MSVC-ABI test host: it loads vantrel.dll with the Windows loader, as the
// simulator's executable does, and checks the module through its exports and
// its callback slots. Each check is a named case with one sentence of what
// must hold; its verdict is one line, pass, fail or skip, and the exit status
// says whether any failed.
//
// Usage: orbiter.exe [--json] [list | CHECK...]
//   list      name every check and what must hold, one a line
//   CHECK     run the checks of that name ("hud/positions") or group ("hud");
//             all of them when none is given
//   --json    print the names, or the verdicts, as one JSON object
// Errors go to standard output with the verdicts.
// Exit status: 0 when no check failed, 1 when one did, 2 for a usage error,
// 3 when every check run was skipped.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "expected/ring_expectations.h"
#include "host/keys.h"
#include "host/module.h"
#include "simulator.h"
#include "support/x87_precision.h"
#include "vessel/vantrel.h"

namespace {

// --- Reporting -------------------------------------------------------------

enum class Verdict { kPass, kFail, kSkip };

// Shared by every check: Run sets it to kPass before a check, Expect only ever lowers it to kFail
// and Skip only turns kPass into kSkip. So a failure outranks a skip, and a skip outranks a pass,
// whatever order they come in.
Verdict verdict = Verdict::kPass;
// Set from --json by RunChecks, so the "not so" and "skipped" lines do not break into the JSON
// object.
bool quiet = false;  // --json: the verdicts only

// A failed sentence does not stop the check: later Expects still run, so one run reports every
// sentence that did not hold.
void Expect(bool holds, const char* what) {
  if (holds) return;
  verdict = Verdict::kFail;
  if (!quiet) printf("    not so: %s\n", what);
}

// The check cannot run here: say why. A failure already seen still counts.
void Skip(const char* why) {
  if (verdict == Verdict::kPass) verdict = Verdict::kSkip;
  if (!quiet) printf("    skipped: %s\n", why);
}

// Equal text by strcmp; both sides must point to terminated text, as strcmp reads each up to its
// terminator.
bool SameText(const char* left, const char* right) { return strcmp(left, right) == 0; }

// --- The module ------------------------------------------------------------

const char kModulePath[] = "Modules\\vantrel.dll";
// Builds of the module that export ExitModule and opcDLLExit, for the load checks that need an
// exit function to be found.
const char kExitModuleVariant[] = "Modules\\vantrel_exit_module.dll";
const char kDllExitVariant[] = "Modules\\vantrel_dll_exit.dll";

// The loaded library and its four entry points, each looked up by name; any may be null when the
// library did not load or lacks that export, so callers test the pointer they need before calling
// it.
struct Module {
  HMODULE handle = nullptr;
  OvcInitFunction ovcInit = nullptr;
  OvcExitFunction ovcExit = nullptr;
  ModuleDateFunction ModuleDate = nullptr;
  GetModuleVersionFunction GetModuleVersion = nullptr;
};

// GetProcAddress gives a generic function pointer; passing through void* turns it into the typed
// one. A name the module does not export gives null.
template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Loads a module afresh: its globals start over.
Module Load(const char* path) {
  Module module;
  module.handle = LoadLibraryA(path);
  // A failed load fails the check but still returns, with a null handle and null entry points, so
  // the caller's own null tests decide what runs next.
  Expect(module.handle != nullptr, "the module loads");
  if (module.handle == nullptr) return module;
  module.ovcInit = Export<OvcInitFunction>(module.handle, "ovcInit");
  module.ovcExit = Export<OvcExitFunction>(module.handle, "ovcExit");
  module.ModuleDate = Export<ModuleDateFunction>(module.handle, "ModuleDate");
  module.GetModuleVersion = Export<GetModuleVersionFunction>(module.handle, "GetModuleVersion");
  // All four must resolve for this to hold; the ones that did resolve are still kept for the check
  // to use.
  Expect(module.ovcInit != nullptr && module.ovcExit != nullptr && module.ModuleDate != nullptr &&
             module.GetModuleVersion != nullptr,
         "all four entry points are exported");
  return module;
}

void Unload(Module& module) {
  // Clearing the handle makes a second Unload a no-op, and lets a caller that saved the handle
  // beforehand still compare it afterwards.
  if (module.handle != nullptr) FreeLibrary(module.handle);
  module.handle = nullptr;
}

// A ring made by ovcInit and set up by its first callback, reached only
// through the callback slots (a call on the final class itself could skip
// them).
struct Ring {
  // Declared first, so it is loaded in the initialiser list before the constructor body runs
  // host::Reset; the reset therefore wipes whatever the load itself logged.
  Module module;
  // The handle ovcInit receives; the second value is the mass field, as the payload checks'
  // {"Light", 150.0} weighs 150 kg.
  VesselObject object = {"ring", 0.0};
  VESSEL* vessel = nullptr;
  vantrel* instance = nullptr;

  // Calls go through the VESSEL3 base, so each one is dispatched through the instance's callback
  // slots.
  VESSEL3& callbacks() const { return *instance; }

  // Order: load, reset the host, make the instance with flight model 1, optionally run class
  // setup, then clear the log. Passing false leaves clbkDefineClass for the check itself, so it
  // can see setup's own calls; either way a check starts with an empty log.
  explicit Ring(bool define_class = true) : module(Load(kModulePath)) {
    host::Reset();
    if (module.ovcInit == nullptr) return;
    vessel = module.ovcInit(&object, 1);
    Expect(vessel != nullptr, "ovcInit gives an instance");
    if (vessel == nullptr) return;
    instance = static_cast<vantrel*>(vessel);
    if (define_class) callbacks().clbkDefineClass(nullptr);
    host::call_log.Clear();
  }
  // The destructor calls ovcExit and FreeLibrary; a copy or a move would run both a second time on
  // the same instance and handle.
  Ring(const Ring&) = delete;
  Ring(Ring&&) = delete;
  Ring& operator=(const Ring&) = delete;
  Ring& operator=(Ring&&) = delete;
  // ovcExit runs before the library is freed, as the instance's code lives in the module.
  ~Ring() {
    if (vessel != nullptr) module.ovcExit(vessel);
    Unload(module);
  }
  bool ready() const { return instance != nullptr; }
};

// Exact equality on the count and each value: with expected {1.5, 2.5} and count 2, a call that
// logged three numbers, or 2.5000001, does not match.
bool NumbersAre(const host::Call& call, const double* expected, int count) {
  if (call.number_count != count) return false;
  for (int i = 0; i < count; ++i) {
    if (call.numbers[i] != expected[i]) return false;
  }
  return true;
}

// --- Load handler ------------------------------------------------------------

void InitLibOnceWithTheModulesHandle() {
  // The reset comes before the load, so the InitLib counted is this load's and no earlier one.
  host::Reset();
  Module module = Load(kModulePath);
  Expect(host::call_log.CountOf("InitLib") == 1, "InitLib is called once");
  const host::Call* init = host::call_log.Find("InitLib");
  Expect(init != nullptr && init->object == module.handle, "InitLib gets the module's handle");
  Unload(module);
  // The same count after FreeLibrary: the unload must not run InitLib again.
  Expect(host::call_log.CountOf("InitLib") == 1, "unloading calls InitLib no more");
}

void NoExitFunctionAmongTheModulesExports() {
  host::Reset();
  Module module = Load(kModulePath);
  Expect(GetProcAddress(module.handle, "ExitModule") == nullptr &&
             GetProcAddress(module.handle, "opcDLLExit") == nullptr,
         "the module exports neither exit name");
  Unload(module);
  Expect(host::call_log.CountOf("module exit function") == 0, "unload calls no exit function");
  // The host has functions of these names too; the log entries prefixed "host" would show them
  // called in the module's place.
  Expect(host::call_log.CountOf("host ExitModule") == 0 &&
             host::call_log.CountOf("host opcDLLExit") == 0,
         "the host's own ExitModule and opcDLLExit are not picked up");
}

// A thread body that returns at once, so only its start and end notifications reach the module.
DWORD WINAPI DoNothing(LPVOID /*parameter*/) { return 0; }

void ThreadNotificationsChangeNothing() {
  host::Reset();
  Module module = Load(kExitModuleVariant);
  // Clearing after the load leaves only what the thread's start and end cause in the log.
  host::call_log.Clear();
  HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
  if (thread == nullptr) {
    // Not a failure: without a thread there is nothing to observe.
    Skip("the system starts no thread");
    Unload(module);
    return;
  }
  // Waiting for the end makes sure the detach notification has happened before the log is counted.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  Expect(host::call_log.count == 0, "its start and end call neither InitLib nor the exit function");
  Unload(module);
  Expect(host::call_log.CountOf("module exit function") == 1,
         "the exit function found at load is called at unload");
}

void ExitFunctionOfVariant(const char* path) {
  host::Reset();
  Module module = Load(path);
  // calls[0] and calls[1] are read only when count is at least 2, by the && order.
  Expect(host::call_log.count >= 2 &&
             SameText(host::call_log.calls[0].function, "static initialiser") &&
             SameText(host::call_log.calls[1].function, "InitLib"),
         "the static initialiser runs first, then the load handler");
  Expect(host::call_log.CountOf("module exit function") == 0, "loading calls no exit function");
  // Saved because Unload clears module.handle.
  const HMODULE handle = module.handle;
  Unload(module);
  Expect(host::call_log.CountOf("module exit function") == 1,
         "unload calls the exported exit function once");
  Expect(host::exit_function_module == handle, "the exit function gets the module's handle");
  Expect(host::call_log.CountOf("host ExitModule") == 0 &&
             host::call_log.CountOf("host opcDLLExit") == 0,
         "the host's own exit functions are not called");
}

// The two exported exit names share one check, differing only in the variant loaded.
void ExportedExitModuleIsCalledAtUnload() { ExitFunctionOfVariant(kExitModuleVariant); }
void ExportedOpcDllExitIsCalledAtUnload() { ExitFunctionOfVariant(kDllExitVariant); }

// --- Entry points -------------------------------------------------------------

void OvcInitHandsItsArgumentsToTheBase() {
  // No class setup: the log then holds only what this check's own ovcInit and ovcExit do.
  Ring ring(false);
  if (!ring.ready()) return;
  // A second instance with flight model 7, made and ended at once; the constructor's log was
  // cleared, so the first "VESSEL3::VESSEL3" found is this one's, with 7 as its number.
  ring.module.ovcExit(ring.module.ovcInit(&ring.object, 7));
  const host::Call* constructor = host::call_log.Find("VESSEL3::VESSEL3");
  Expect(constructor != nullptr && constructor->pointers[0] == &ring.object &&
             constructor->numbers[0] == 7.0,
         "VESSEL3's constructor gets the vessel handle and the flight model unchanged");
  Expect(constructor != nullptr && static_cast<const VESSEL*>(
                                       static_cast<const VESSEL3*>(constructor->object)) != nullptr,
         "the constructor runs on the instance");
  // ovcInit's result must be the instance seen through its VESSEL base, as Ring's constructor
  // assumes when it casts back.
  Expect(static_cast<VESSEL*>(static_cast<VESSEL3*>(ring.instance)) == ring.vessel,
         "ovcInit returns the instance's VESSEL base");
  host::call_log.Clear();
  // Cleared first, so any call at all from ovcExit(null) shows in the count.
  ring.module.ovcExit(nullptr);
  Expect(host::call_log.count == 0, "ovcExit(null) does nothing");
}

void ModuleDateIsTheBuildDateEveryCall() {
  Module module = Load(kModulePath);
  if (module.ModuleDate == nullptr) return;
  const char* first = module.ModuleDate();
  Expect(SameText(first, "Jul 11 2018"), "the text is \"Jul 11 2018\"");
  // The pointer itself, not only its text, must be the same on each call.
  Expect(module.ModuleDate() == first, "every call gives the same pointer");
  Unload(module);
}

void GetModuleVersionAsksDate2IntOnce() {
  host::Reset();
  Module module = Load(kModulePath);
  if (module.GetModuleVersion == nullptr) return;
  // Set after the load and before the first call, so every Date2Int the module makes gives this
  // value.
  host::date2int_result = 160828;
  bool all_same = true;
  // The && stops calling once one answer differs, so after a mismatch fewer than three calls are
  // made.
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
  // With a zero answer, each of the two calls must ask again: two Date2Int entries.
  host::date2int_result = 0;
  bool zero = true;
  for (int call = 0; call < 2; ++call) zero = zero && module.GetModuleVersion() == 0;
  Expect(zero && host::call_log.CountOf("Date2Int") == 2, "each call asks Date2Int again");
  Unload(module);
}

// --- Callback slots ------------------------------------------------------------

int marker[3];
// Distinct addresses for the rows to pass as pointer arguments, so each logged pointer can be told
// apart; this code never reads through them.
void* const kFirst = &marker[0];
void* const kSecond = &marker[1];
// Passed as the key state only to be matched by address.
char keyboard_marker[OAPI_KEYSTATE_SIZE];

// A default row of the callback table, in the table's order: the call through
// the ring's slot, and the arguments the simulator's default must receive.
struct DefaultRow {
  // Runs the one callback of its row through the ring's VESSEL3.
  void (*call)(VESSEL3& ring);
  // What the default must log, in order: a true argument logs as 1, and each VECTOR3 logs as its
  // three components.
  double numbers[9];
  // Compared by address only, up to pointer_count.
  const void* pointers[2];
  // How many of numbers, and of pointers, the logged call must have exactly.
  int number_count;
  int pointer_count;
};

VECTOR3 mflux = {1.0, 2.0, 3.0};
VECTOR3 force = {4.0, 5.0, 6.0};
VECTOR3 point = {7.0, 8.0, 9.0};
const HUDPAINTSPEC kSpec = {1024, 768, 512, 384};
// marker[2]'s address seen as a device context; the clbkDrawHUD row expects that same address back
// as &marker[2].
HDC device_context = reinterpret_cast<HDC>(&marker[2]);

// Rows must be in the order of the kDefault rows of expected::kCallbackTable, as
// EachDefaultSlotReachesItsDefault walks both together. For instance clbkVCMouseEvent(21, 22,
// mflux) expects 21, 22 then 1, 2, 3.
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

// A row missing or added here would pair every later slot with the wrong row, so the build stops
// instead.
static_assert(sizeof kDefaultRows / sizeof kDefaultRows[0] == expected::kDefaultCount,
              "one call for each default of the callback table");

void EachDefaultSlotReachesItsDefault() {
  Ring ring;
  if (!ring.ready()) return;
  // Defaults are logged on the instance's VESSEL2 subobject; this address is what each call's
  // object must be.
  const void* const base = static_cast<VESSEL2*>(ring.instance);
  const DefaultRow* row = kDefaultRows;
  for (const expected::CallbackRow& slot : expected::kCallbackTable) {
    // Rows that are not defaults are skipped without advancing row, keeping the two sequences in
    // step.
    if (slot.answer != expected::kDefault) continue;
    char function[64];
    // declared_by and name joined as the log names functions: VESSEL3 and clbkDrawHUD give
    // "VESSEL3::clbkDrawHUD".
    snprintf(function, sizeof function, "%s::%s", slot.declared_by, slot.name);
    host::call_log.Clear();
    row->call(ring.callbacks());
    const host::Call& call = host::call_log.calls[0];
    bool same = host::call_log.count == 1 && SameText(call.function, function) &&
                call.object == base && NumbersAre(call, row->numbers, row->number_count) &&
                call.pointer_count == row->pointer_count;
    // Pointers are compared only while everything else matched.
    for (int i = 0; same && i < row->pointer_count; ++i)
      same = call.pointers[i] == row->pointers[i];
    // Names what the slot reached instead, or "nothing" when the log is empty.
    if (!same)
      printf("    slot of %s reached %s\n", function,
             host::call_log.count > 0 ? call.function : "nothing");
    Expect(same, "the default of the row is called once, on the ring, with the arguments");
    // Advances only past a default row, pairing the next kDefault slot with the next row.
    ++row;
  }
}

// --- Class setup ----------------------------------------------------------------

void ClassSetupTellsTheSimulatorTheRing() {
  Ring ring(false);
  if (!ring.ready()) return;
  // Any nonzero value will do: class setup must leave next_payload at 0.
  ring.instance->next_payload = 9;  // whatever the instance held before
  ring.callbacks().clbkDefineClass(nullptr);
  const int rows = expected::kClassSetupCallCount;
  Expect(host::call_log.count == rows, "one simulator call per row, nothing else");
  for (int i = 0; i < rows && i < host::call_log.count; ++i) {
    const host::Call& call = host::call_log.calls[i];
    const expected::DefinitionCall& row = expected::kClassSetupCalls[i];
    // Every setup call must be made on the ring's VESSEL base, with the row's function, numbers
    // and text.
    const bool same = SameText(call.function, row.function) && call.object == ring.vessel &&
                      NumbersAre(call, row.numbers, row.number_count) &&
                      SameText(call.text, row.text);
    // Reports the first mismatched call by its place, counted from 1.
    if (!same) printf("    call %d is %s, expected %s\n", i + 1, call.function, row.function);
    Expect(same, "each call in its place with its values, on the ring's VESSEL base");
  }
  const host::Call* mesh = host::call_log.Find("AddMesh");
  // The first pointer logged for AddMesh is the offset; null means none was given.
  Expect(mesh != nullptr && mesh->pointers[0] == nullptr, "the mesh is added without an offset");
  Expect(ring.instance->next_payload == 0, "next_payload is 0 afterwards");
  bool ports_kept = true;
  // Each of the kPayloadPortCount handles must be the host port made at that place, first created
  // in slot 0.
  for (int port = 0; port < kPayloadPortCount; ++port) {
    ports_kept = ports_kept && ring.instance->payload_port[port] == &host::ports[port];
  }
  Expect(ports_kept, "payload_port holds the twelve handles in creation order");
}

// --- Coefficient functions --------------------------------------------------------

const double kHalfPi = 1.5707963267948966;
// Passed as the angle of attack, together with the half of it above, to reach the ends of the
// angle term.
const double kPi = 3.141592653589793;

void CoefficientFunctionsGiveDragOnly() {
  Ring ring(false);
  if (!ring.ready()) return;
  // The constructor cleared the log and setup runs here, so the log holds only setup's calls, and
  // the CreateAirfoil3 calls come in the order the airfoils were made.
  ring.callbacks().clbkDefineClass(nullptr);
  AirfoilCoeffFunc functions[2] = {};
  int found = 0;
  // The first airfoil made is taken as the vertical one and the second as the horizontal one, as
  // the sentences below name them.
  for (int i = 0; i < host::call_log.count && found < 2; ++i) {
    const host::Call& call = host::call_log.calls[i];
    if (SameText(call.function, "CreateAirfoil3")) {
      Expect(call.pointer_count == 1 && call.pointers[0] == nullptr,
             "each airfoil is made without a context");
      functions[found++] = call.coefficients;
    }
  }
  Expect(found == 2 && functions[0] != nullptr && functions[1] != nullptr &&
             functions[0] != functions[1],
         "two airfoils with functions of their own");
  if (found != 2 || functions[0] == nullptr || functions[1] == nullptr) return;
  // The host answers every induced and wave drag request with these, so the two terms add 0.375 to
  // any drag.
  host::induced_drag = 0.25;
  host::wave_drag = 0.125;
  const double host_terms = 0.25 + 0.125;
  // Set to -1 so outputs the function leaves unwritten cannot pass as 0.
  double cl = -1;
  double cm = -1;
  double cd = -1;

  host::call_log.Clear();
  functions[0](ring.vessel, 0.0, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  // At angle 0 and Mach 0.9 the drag must be 0.03 + 0.25 + 0.125 = 0.405, within 1e-12.
  Expect(cl == 0 && cm == 0 && fabs(cd - (0.03 + host_terms)) < 1e-12,
         "vertical at 0: no lift, no moment, drag 0.03 plus the simulator's terms");
  // The first argument is the lift coefficient, 0 here since the function gives no lift.
  const double induced[] = {0, 1.5, 0.7};
  // The first argument is the Mach number the function was called with, 0.9.
  const double wave[] = {0.9, 0.75, 1.0, 1.1, 0.04};
  const host::Call* induced_call = host::call_log.Find("oapiGetInducedDrag");
  const host::Call* wave_call = host::call_log.Find("oapiGetWaveDrag");
  Expect(induced_call != nullptr && NumbersAre(*induced_call, induced, 3),
         "induced drag is asked with (cl, 1.5, 0.7)");
  Expect(wave_call != nullptr && NumbersAre(*wave_call, wave, 5),
         "wave drag is asked with (M, 0.75, 1.0, 1.1, 0.04)");
  const double drag_at_zero = cd;
  functions[0](ring.vessel, kHalfPi, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  // At pi/2 the drag must exceed the value at 0 by 0.4: 0.405 becomes 0.805.
  Expect(cl == 0 && fabs(cd - drag_at_zero - 0.4) < 1e-12, "vertical at pi/2: 0.4 more drag");
  functions[0](ring.vessel, -kPi, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  Expect(cl == 0 && cm == 0, "vertical at -pi: no lift");
  // The horizontal airfoil at pi/2 must give the same 0.405 the vertical one gives at 0, having no
  // angle term.
  functions[1](ring.vessel, kHalfPi, 0.9, 1e6, nullptr, &cl, &cm, &cd);
  Expect(cl == 0 && cm == 0 && fabs(cd - (0.03 + host_terms)) < 1e-12,
         "horizontal at pi/2: no lift, no moment, no angle term");
}

// --- Keys and mass ------------------------------------------------------------------

const char kHeld = static_cast<char>(OAPI_KEYSTATE_HELD);

// Null on an empty log, so callers test it before reading a number.
const host::Call* LastCall() {
  return host::call_log.count > 0 ? &host::call_log.calls[host::call_log.count - 1] : nullptr;
}

void StepSetsRingPlusPayloadMass() {
  Ring ring;
  if (!ring.ready()) return;
  VesselObject light = {"Light", 150.0};
  VesselObject heavy = {"Heavy", 250.0};
  // Ports 0 and 4 are PL1 and PL5; the other ten stay empty.
  host::ports[0].child = &light;
  host::ports[4].child = &heavy;
  ring.callbacks().clbkStepBegin(1.0, 0.1, 51000.0);
  // Every one of the twelve ports is asked, even the empty ones.
  Expect(host::call_log.CountOf("GetAttachmentStatus") == 12, "every port is asked each step");
  Expect(host::call_log.CountOf("oapiGetMass") == 2, "only the attached payloads are weighed");
  const host::Call* last = LastCall();
  // The step ends with SetEmptyMass: 200 kg for the ring plus 150 and 250 gives 600.
  Expect(last != nullptr && SameText(last->function, "SetEmptyMass") && last->numbers[0] == 600.0,
         "150 kg on PL1 and 250 kg on PL5: empty mass 600 kg");

  // No key held, so no modifier blocks J.
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  host::call_log.Clear();
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_J, true, keyboard) == 1, "J is acted on");
  const host::Call* detach = host::call_log.Find("DetachChild");
  Expect(detach != nullptr && detach->pointers[0] == &host::ports[0] && detach->numbers[0] == 0.3,
         "J releases PL1 at 0.3 m/s");
  // Released from PL1 (index 0), the selection moves to PL2 (index 1).
  Expect(ring.instance->next_payload == 1, "and selects PL2");
  ring.callbacks().clbkStepBegin(1.1, 0.1, 51000.0);
  last = LastCall();
  // With PL1 released, only PL5's 250 kg is added to the ring's 200: 450.
  Expect(last != nullptr && last->numbers[0] == 450.0, "the next step counts 450 kg");
  host::call_log.Clear();
  ring.callbacks().clbkStepEnd(1.1, 0.1, 51000.0);
  Expect(host::call_log.count == 0, "clbkStepEnd does nothing");
}

void ShiftOrCtrlBlocksTheKeys() {
  Ring ring;
  if (!ring.ready()) return;
  // Each blocking key on its own, with a fresh key state, so one held modifier is tested at a
  // time.
  for (int modifier : expected::kKeysThatBlock) {
    char keyboard[OAPI_KEYSTATE_SIZE] = {};
    keyboard[modifier] = kHeld;
    // Both J and N are tried with the modifier held; the check wants both declined.
    const bool declined = ring.callbacks().clbkKeyEvent(OAPI_KEY_J, true, keyboard) == 0 &&
                          ring.callbacks().clbkKeyEvent(OAPI_KEY_N, true, keyboard) == 0;
    Expect(
        declined && ring.instance->next_payload == 0 && host::call_log.CountOf("DetachChild") == 0,
        "J and N with Shift or Ctrl held return 0 and change nothing");
  }
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  // Alt held alone must not block: N still moves from PL1 to PL2.
  keyboard[OAPI_KEY_LALT] = kHeld;  // Alt does not block
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_N, true, keyboard) == 1 &&
             ring.instance->next_payload == 1,
         "N with Alt held selects the next port");
  keyboard[OAPI_KEY_LALT] = 0;
  // A release of N and a press of K, with nothing held, must leave PL2 selected.
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_N, false, keyboard) == 0 &&
             ring.callbacks().clbkKeyEvent(OAPI_KEY_K, true, keyboard) == 0 &&
             ring.instance->next_payload == 1,
         "a key release and other keys return 0 and change nothing");
}

void SelectionWrapsFromPl12ToPl1() {
  Ring ring;
  if (!ring.ready()) return;
  char keyboard[OAPI_KEYSTATE_SIZE] = {};
  // Put straight into the last port, PL12, so one press shows the wrap.
  ring.instance->next_payload = 11;
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_N, true, keyboard) == 1 &&
             ring.instance->next_payload == 0,
         "N on PL12 selects PL1");
  ring.instance->next_payload = 11;
  Expect(ring.callbacks().clbkKeyEvent(OAPI_KEY_J, true, keyboard) == 1 &&
             ring.instance->next_payload == 0,
         "J on PL12 selects PL1");
  // The log was cleared only at construction and N releases nothing, so the first DetachChild
  // found is J's.
  const host::Call* detach = host::call_log.Find("DetachChild");
  Expect(detach != nullptr && detach->pointers[0] == &host::ports[11],
         "J on an empty PL12 still asks for its release");
}

// --- HUD readout -----------------------------------------------------------------------

void HudLinesAtTheWorkedPositions() {
  Ring ring;
  if (!ring.ready()) return;
  VesselObject cargo = {"Cargo-1", 100.0};
  host::RecordingSketchpad sketchpad;
  // One pass for each worked HUD size, its expected x and three y values taken from the row.
  for (const expected::HudPosition& row : expected::kWorkedHudPositions) {
    const HUDPAINTSPEC spec = {row.width, row.height, row.width / 2, row.height / 2};
    // A payload on PL1 only for 720-high rows, so the third line names it there and says none
    // elsewhere.
    host::ports[0].child = row.height == 720 ? &cargo : nullptr;
    host::call_log.Clear();
    Expect(ring.callbacks().clbkDrawHUD(3, &spec, &sketchpad), "the readout answers true");
    const char* const texts[3] = {
        "J = Jettison Payload", "N = Select Next Payload",
        row.height == 720 ? "Next Payload = Cargo-1" : "Next Payload = none"};
    // calls[0] must be the base HUD, drawn before any line of the readout.
    const host::Call& base = host::call_log.calls[0];
    Expect(SameText(base.function, "VESSEL3::clbkDrawHUD") && base.numbers[0] == 3 &&
               base.pointers[0] == &spec && base.pointers[1] == &sketchpad,
           "the simulator's HUD is drawn first, with the same arguments");
    int line = 0;
    bool colour_set = false;
    for (int i = 1; i < host::call_log.count; ++i) {
      const host::Call& call = host::call_log.calls[i];
      if (SameText(call.function, "Sketchpad::SetTextColor")) {
        // Each line must follow a green colour call of its own: colour_set is cleared again after
        // every line.
        colour_set = call.numbers[0] == 0x66ff66;
      } else if (SameText(call.function, "Sketchpad::Text") && line < 3) {
        // Each Text call logs x, y and the text's length; for "J = Jettison Payload" the length is
        // 20.
        const double expected[] = {static_cast<double>(row.x), static_cast<double>(row.y[line]),
                                   static_cast<double>(strlen(texts[line]))};
        const bool same =
            colour_set && NumbersAre(call, expected, 3) && SameText(call.text, texts[line]);
        if (!same) {
          printf("    %dx%d line %d: (%g, %g) \"%s\"\n", row.width, row.height, line + 1,
                 call.numbers[0], call.numbers[1], call.text);
        }
        Expect(same, "each line green, at its worked position, with its text and length");
        colour_set = false;
        ++line;
      }
    }
    Expect(line == 3, "three lines");
  }
  // The log was cleared for each row, so this looks only at the last row's calls.
  const host::Call* name = host::call_log.Find("oapiGetObjectName");
  Expect(name != nullptr && name->numbers[0] == 60, "the name is fetched into 60 characters");
}

// --- Scenario state ------------------------------------------------------------------------

void SavedLineFollowsTheSimulatorsLines() {
  Ring ring;
  if (!ring.ready()) return;
  // Any selected port will do; the value is read back as the saved line's value.
  ring.instance->next_payload = 7;
  host::Scenario scenario = {};
  ring.callbacks().clbkSaveState(&scenario);
  Expect(host::call_log.count == 2, "two calls");
  const host::Call& base = host::call_log.calls[0];
  const host::Call& line = host::call_log.calls[1];
  Expect(SameText(base.function, "VESSEL2::clbkSaveState") && base.pointers[0] == &scenario,
         "the simulator writes its own lines first");
  // The line must be written to the same scenario, after the base's lines, with key NPLS and value
  // 7 as the log joins them.
  Expect(SameText(line.function, "oapiWriteScenario_string") && line.object == &scenario &&
             SameText(line.text, "NPLS=7"),
         "then the key NPLS with the value 7");
}

void LoadedLineSelectsThePort() {
  Ring ring;
  if (!ring.ready()) return;
  // Writable arrays, as the scenario keeps char pointers. "npls 5" is read despite its case;
  // "NPLSX 9", the bare "NPLS" and the out-of-range "NPLS 12" are taken and dropped; " NPLS 3",
  // with its leading blank, is handed on.
  char lines[][24] = {"STATUS Orbiting", "npls 5",  "NPLSX 9",   "NPLS",
                      " NPLS 3",         "NPLS 12", "RPOS 1 2 3"};
  host::Scenario scenario = {};
  for (char* text : lines) scenario.lines[scenario.count++] = text;
  int status = 0;
  ring.callbacks().clbkLoadState(&scenario, &status);
  // 5 from the lower-case line is the one value kept; 12 is past the last index, 11.
  Expect(ring.instance->next_payload == 5,
         "the readable NPLS value counts; unreadable and out-of-range ones do not");
  const char* const handed_on[] = {"STATUS Orbiting", " NPLS 3", "RPOS 1 2 3"};
  int parsed = 0;
  for (int i = 0; i < host::call_log.count; ++i) {
    const host::Call& call = host::call_log.calls[i];
    if (!SameText(call.function, "ParseScenarioLineEx")) continue;
    // Every ParseScenarioLineEx call must carry the next line of handed_on and the status pointer
    // given to clbkLoadState.
    Expect(parsed < 3 && SameText(call.text, handed_on[parsed]) && call.pointers[0] == &status,
           "every other line goes to the simulator, in order, with the status pointer");
    ++parsed;
  }
  Expect(parsed == 3, "three lines handed on");
  // The ring reads the scenario itself, never through the base's loading.
  Expect(host::call_log.CountOf("VESSEL2::clbkLoadState") == 0, "no default state loading");
}

// --- Start-up library -----------------------------------------------------------------------

// snprintf is the start-up library's, over the C run-time DLL's _vsnprintf,
// which leaves a text that fills the buffer unterminated.
void SnprintfTerminatesAndGivesTheFullLength() {
  struct Case {
    size_t size;
    const char* text;
    const char* kept;
  };
  // Size 4 holds "abc" and its terminator; size 3 cuts to "ab"; size 1 leaves only the terminator;
  // "abcdefgh" in 5 keeps "abcd" but must still report 8.
  const Case cases[] = {
      {16, "abc", "abc"},      {4, "abc", "abc"}, {3, "abc", "ab"},
      {5, "abcdefgh", "abcd"}, {1, "abc", ""},
  };
  for (const Case& test : cases) {
    char buffer[24];
    // Filled with 'x' so buffer[size] still being 'x' shows nothing was written past the size
    // given.
    memset(buffer, 'x', sizeof buffer);
    const int length = snprintf(buffer, test.size, "%s", test.text);
    const bool same = length == static_cast<int>(strlen(test.text)) &&
                      SameText(buffer, test.kept) && buffer[test.size] == 'x';
    if (!same)
      printf("    size %d, \"%s\": %d \"%.16s\"\n", static_cast<int>(test.size), test.text, length,
             buffer);
    Expect(same,
           "the text is cut to size - 1 characters and terminated; the result is its full length");
  }
  char untouched[2] = {'x', 'x'};
  // With size 0 the buffer must stay untouched while the result is still the five digits of 12345.
  Expect(snprintf(untouched, 0, "%d", 12345) == 5 && untouched[0] == 'x',
         "size 0 writes nothing and gives the length");
}

// --- The caller's control word ----------------------------------------------------------

const int kHudCount = sizeof x87::kHudSizes / sizeof x87::kHudSizes[0];
// Array lengths from the sweep tables, so Computed and its loops follow them without a count to
// keep in step.
const int kMassCount = sizeof x87::kPayloadMasses / sizeof x87::kPayloadMasses[0];
const int kMachCount = sizeof x87::kMachs / sizeof x87::kMachs[0];

// What a freshly loaded module computes, every call into it made under one
// control word: the place of each HUD line on each HUD size, the empty mass as
// payloads are added one by one, and both airfoils' drag over the sweep.
struct Computed {
  // For each HUD size and each of the three lines, the x and y of its Text call.
  double hud[kHudCount][3][2];
  // Entry i is the empty mass once payloads 1 to i + 1 are all attached.
  double empty_mass[kMassCount];
  // By airfoil in creation order, then Mach, then sweep angle.
  double drag[2][kMachCount][x87::kSweepCount];
  // Calls after which x87::AtControlWord reported a state other than the one wanted.
  int calls_that_left_another_state;
};

// Runs one call into the module through x87::AtControlWord; a false result counts against the
// state.
template <typename Module>
void CallUnder(const x87::CallerState& state, Computed& computed, Module call) {
  if (!x87::AtControlWord(state, call)) ++computed.calls_that_left_another_state;
}

void ComputeUnder(const x87::CallerState& state, Computed& computed) {
  // A fresh Ring loads the module anew, so each caller state starts from the same globals.
  Ring ring(false);
  if (!ring.ready()) return;
  // Class setup itself runs under the state, then its CreateAirfoil3 calls are read from the log.
  CallUnder(state, computed, [&] { ring.callbacks().clbkDefineClass(nullptr); });
  AirfoilCoeffFunc functions[2] = {};
  int found = 0;
  for (int i = 0; i < host::call_log.count && found < 2; ++i) {
    if (SameText(host::call_log.calls[i].function, "CreateAirfoil3"))
      functions[found++] = host::call_log.calls[i].coefficients;
  }
  Expect(found == 2, "class setup defines two airfoils");
  host::RecordingSketchpad sketchpad;
  for (int hud = 0; hud < kHudCount; ++hud) {
    const int width = x87::kHudSizes[hud][0];
    const int height = x87::kHudSizes[hud][1];
    const HUDPAINTSPEC spec = {width, height, width / 2, height / 2};
    host::call_log.Clear();
    // Mode 0; only the readout's Text calls matter here.
    CallUnder(state, computed, [&] { ring.callbacks().clbkDrawHUD(0, &spec, &sketchpad); });
    int line = 0;
    for (int i = 0; i < host::call_log.count && line < 3; ++i) {
      const host::Call& call = host::call_log.calls[i];
      if (SameText(call.function, "Sketchpad::Text"))
        memcpy(computed.hud[hud][line++], call.numbers, sizeof computed.hud[hud][0]);
    }
  }
  VesselObject payloads[kMassCount] = {};
  for (int i = 0; i < kMassCount; ++i) {
    payloads[i] = {"Payload", x87::kPayloadMasses[i]};
    // Each payload is attached on top of the earlier ones, so the masses add up one step at a
    // time.
    host::ports[i].child = &payloads[i];
    CallUnder(state, computed, [&] { ring.callbacks().clbkStepBegin(1.0, 0.1, 51000.0); });
    // The step's last call is read as SetEmptyMass, its first number the mass.
    if (LastCall() != nullptr) computed.empty_mass[i] = LastCall()->numbers[0];
  }
  // Emptied again, so the ports carry no payload into the drag sweep or whatever runs after.
  for (int i = 0; i < kMassCount; ++i) host::ports[i].child = nullptr;
  // Bound by found, so a missing airfoil leaves its drag entries at zero instead of calling a null
  // function.
  for (int airfoil = 0; airfoil < found; ++airfoil) {
    for (int mach = 0; mach < kMachCount; ++mach) {
      for (int angle = 0; angle < x87::kSweepCount; ++angle) {
        const double aoa = x87::SweepAngle(angle);
        double cl = 0;
        double cm = 0;
        host::call_log.Clear();  // two drag terms asked per call: the log would fill
        CallUnder(state, computed, [&] {
          // Lift and moment are discarded; only the drag lands in computed.
          functions[airfoil](ring.vessel, aoa, x87::kMachs[mach], 1e6, nullptr, &cl, &cm,
                             &computed.drag[airfoil][mach][angle]);
        });
      }
    }
  }
}

// A double's bits: the stand-in C library has no memcmp.
uint64_t Bits(double value) {
  // memcpy keeps every bit, so NaNs and signed zeros can be compared exactly.
  uint64_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Counts the values that differ, to the bit, and prints the first of them.
class Differences {
 public:
  // The caller state's name, printed with the first difference.
  explicit Differences(const char* state) : state_(state) {}

  // Each value with what it was computed from: a format of two numbers.
  void Compare(double got, double expected, const char* what, double first, double second) {
    // Equal bits only: +0 and -0 count as a difference, two NaNs with the same bits do not.
    if (Bits(got) == Bits(expected)) return;
    if (count_++ == 0 && !quiet) {
      printf("    %s: first moved: ", state_);
      // what is the format and first and second its two arguments; both are doubles, so each
      // format uses %g or %.17g, and a payload's index is passed as i + 1.0.
      printf(what, first, second);
      printf(": expected %.17g, got %.17g\n", expected, got);
    }
  }
  int count() const { return count_; }

 private:
  const char* state_;
  int count_ = 0;
};

// Walks every field of Computed in the same order and gives how many differ to the bit.
int CountDifferences(const char* state, const Computed& got, const Computed& expected) {
  Differences differences(state);
  for (int hud = 0; hud < kHudCount; ++hud) {
    for (int line = 0; line < 3; ++line) {
      for (int axis = 0; axis < 2; ++axis) {
        // Compare's parameters turn the integer HUD sizes into doubles, as the %g formats need.
        differences.Compare(got.hud[hud][line][axis], expected.hud[hud][line][axis],
                            axis == 0 ? "HUD %g x %g, a line's x" : "HUD %g x %g, a line's y",
                            x87::kHudSizes[hud][0], x87::kHudSizes[hud][1]);
      }
    }
  }
  for (int i = 0; i < kMassCount; ++i) {
    differences.Compare(got.empty_mass[i], expected.empty_mass[i],
                        "empty mass with payload %g of %.17g kg on", i + 1.0,
                        x87::kPayloadMasses[i]);
  }
  for (int airfoil = 0; airfoil < 2; ++airfoil) {
    for (int mach = 0; mach < kMachCount; ++mach) {
      for (int angle = 0; angle < x87::kSweepCount; ++angle) {
        differences.Compare(got.drag[airfoil][mach][angle], expected.drag[airfoil][mach][angle],
                            airfoil == 0 ? "vertical airfoil's drag at %.17g rad, Mach %g"
                                         : "horizontal airfoil's drag at %.17g rad, Mach %g",
                            x87::SweepAngle(angle), x87::kMachs[mach]);
      }
    }
  }
  return differences.count();
}

// Filled afresh by each run of the check below.
Computed expected_results;
Computed caller_results;

void ResultsIgnoreTheCallersControlWord() {
  // Cleared so values left from a previous run, or from a part of the sweep that did not run,
  // cannot match by accident.
  expected_results = {};
  // The reference every other caller state is held to.
  ComputeUnder(x87::kDoubleToNearest, expected_results);
  // kHudSizes[0] is the 2500 x 1821 size; its first line's x is 10 under this word.
  Expect(expected_results.hud[0][0][0] == 10, "under 0x027f the 2500 x 1821 HUD is not shifted");
  // Each caller state loads the module anew and runs the whole sweep again.
  for (const x87::CallerState& state : x87::kCallerStates) {
    caller_results = {};
    ComputeUnder(state, caller_results);
    const int moved = CountDifferences(state.name, caller_results, expected_results);
    if (moved > 0 && !quiet) printf("    %s: %d values moved\n", state.name, moved);
    Expect(moved == 0, "the same HUD places, empty masses and drag, to the bit, as under 0x027f");
    // Checked apart from the values: a call must also hand the caller back its own state.
    Expect(caller_results.calls_that_left_another_state == 0,
           "every call gives the caller its control word back, no exception flag set");
  }
}

// --- The checks ------------------------------------------------------------------------------

// A check: its name, group first, and the one sentence that must hold. A new
// check is a function and a row here; tests/windows/msvc/CMakeLists.txt reads the
// names from the rows, one a line, each row starting with its name.
struct Check {
  // Group, slash, then case name; Selects matches on this shape.
  const char* name;
  const char* holds;
  // Reports through Expect and Skip; Run reads the verdict they leave.
  void (*run)();
};

// Listing and running both go through this table in its order.
const Check kChecks[] = {
    {"load/init-lib", "loading calls InitLib once, with the module's handle",
     InitLibOnceWithTheModulesHandle},
    {"load/no-exit-function", "neither exit name is among the module's exports; unload calls none",
     NoExitFunctionAmongTheModulesExports},
    {"load/exit-module", "a module exporting ExitModule has it called at unload with its handle",
     ExportedExitModuleIsCalledAtUnload},
    {"load/opc-dll-exit", "a module exporting opcDLLExit has it called at unload with its handle",
     ExportedOpcDllExitIsCalledAtUnload},
    {"load/threads", "a thread starting and ending while the module is loaded changes nothing",
     ThreadNotificationsChangeNothing},
    {"entry-points/ovc-init", "ovcInit builds the ring on its arguments; ovcExit(null) is a no-op",
     OvcInitHandsItsArgumentsToTheBase},
    {"entry-points/module-date", "ModuleDate gives \"Jul 11 2018\", one pointer",
     ModuleDateIsTheBuildDateEveryCall},
    {"entry-points/module-version", "GetModuleVersion asks Date2Int once and keeps the answer",
     GetModuleVersionAsksDate2IntOnce},
    {"entry-points/module-version-zero", "a zero answer is asked for again",
     GetModuleVersionAsksAgainWhileTheAnswerIsZero},
    {"slots/defaults", "each of the 28 default slots reaches the simulator's default of its row",
     EachDefaultSlotReachesItsDefault},
    {"class-setup/calls", "class setup makes the table's calls with its values, in order",
     ClassSetupTellsTheSimulatorTheRing},
    {"airfoils/coefficients", "the coefficient functions give drag only, with the host's terms",
     CoefficientFunctionsGiveDragOnly},
    {"payloads/mass", "each step sets 200 kg plus the payloads; J releases and moves on",
     StepSetsRingPlusPayloadMass},
    {"payloads/modifiers", "Shift and Ctrl block J and N; Alt, releases and other keys do not act",
     ShiftOrCtrlBlocksTheKeys},
    {"payloads/wrap", "the selection wraps from PL12 to PL1", SelectionWrapsFromPl12ToPl1},
    {"hud/positions", "the three lines sit at the worked positions, green, after the base HUD",
     HudLinesAtTheWorkedPositions},
    {"scenario/save", "the NPLS line follows the simulator's own lines",
     SavedLineFollowsTheSimulatorsLines},
    {"scenario/load", "the NPLS line selects the port; every other line goes to the simulator",
     LoadedLineSelectsThePort},
    {"runtime/caller-precision",
     "HUD, masses and drag are those of 53 bits to nearest whatever the caller's x87 word",
     ResultsIgnoreTheCallersControlWord},
    {"runtime/snprintf", "snprintf terminates a cut text and gives the full length",
     SnprintfTerminatesAndGivesTheFullLength},
};

// Indexed by a Verdict's value, so the names must stay in the enum's order: pass 0, fail 1, skip
// 2.
const char* const kVerdictNames[] = {"pass", "fail", "skip"};

// A name selects its check, or every check of its group.
bool Selects(const char* selector, const Check& check) {
  // Walks both texts while they agree; the selector must be used up at the end of the name or at
  // its slash. "hud" selects "hud/positions", "hud/pos" does not, and an empty selector selects
  // nothing.
  const char* name = check.name;
  while (*selector != '\0' && *selector == *name) {
    ++selector;
    ++name;
  }
  return *selector == '\0' && (*name == '\0' || *name == '/');
}

bool Wanted(const Check& check, int count, char** selectors) {
  // No selectors means every check.
  if (count == 0) return true;
  for (int i = 0; i < count; ++i) {
    if (Selects(selectors[i], check)) return true;
  }
  return false;
}

// The output uses printf alone, each call with arguments, as the stand-in
// run-time has no putchar or puts for the compiler to turn it into.

// A text as the inside of a JSON string; the check table's texts are short.
const char* JsonText(const char* text, char (&escaped)[256]) {
  // Only quotes and backslashes get a backslash. The bound keeps room for an escaped pair and the
  // terminator, so a text longer than the buffer is cut.
  size_t length = 0;
  for (; *text != '\0' && length + 2 < sizeof escaped; ++text) {
    if (*text == '"' || *text == '\\') escaped[length++] = '\\';
    escaped[length++] = *text;
  }
  escaped[length] = '\0';
  return escaped;
}

// The first entry opens the object and its array, later ones start with a comma, and no entry ends
// its line, so the closing text starts with a newline. A null verdict, as when listing, leaves the
// verdict field out.
void PrintJsonEntry(bool first, const Check& check, const char* verdict) {
  char name[256];
  char holds[256];
  printf("%s\n    {\"name\": \"%s\", \"holds\": \"%s\"%s%s%s}", first ? "{\"checks\": [" : ",",
         JsonText(check.name, name), JsonText(check.holds, holds),
         verdict != nullptr ? ", \"verdict\": \"" : "", verdict != nullptr ? verdict : "",
         verdict != nullptr ? "\"" : "");
}

int List(bool json) {
  bool first = true;
  for (const Check& check : kChecks) {
    if (json) {
      PrintJsonEntry(first, check, nullptr);
    } else {
      printf("%s: %s\n", check.name, check.holds);
    }
    first = false;
  }
  // The count is the whole table's, since List shows every row.
  if (json) printf("\n], \"count\": %d}\n", static_cast<int>(sizeof kChecks / sizeof kChecks[0]));
  return 0;
}

// A check whose calls overflowed the host's log fails even when its own sentences held, as some of
// its calls went unseen.
Verdict Run(const Check& check) {
  verdict = Verdict::kPass;
  check.run();
  Expect(!host::call_log.overflowed, "the host's call log held every call");
  return verdict;
}

// Every name given must select a check.
bool AllSelectSomething(int count, char** selectors) {
  for (int i = 0; i < count; ++i) {
    bool found = false;
    for (const Check& check : kChecks) found = found || Selects(selectors[i], check);
    if (!found) {
      printf("orbiter: no check is named %s (orbiter.exe list names them)\n", selectors[i]);
      return false;
    }
  }
  return true;
}

int RunChecks(int count, char** selectors, bool json) {
  if (!AllSelectSomething(count, selectors)) return 2;
  // Indexed like kVerdictNames: passed, failed, skipped.
  int tally[3] = {};
  quiet = json;
  for (const Check& check : kChecks) {
    if (!Wanted(check, count, selectors)) continue;
    const Verdict result = Run(check);
    const char* name = kVerdictNames[static_cast<int>(result)];
    if (json) {
      // An entry is the first while nothing has been tallied yet.
      PrintJsonEntry(tally[0] + tally[1] + tally[2] == 0, check, name);
    } else {
      printf("%s %s: %s\n", name, check.name, check.holds);
    }
    ++tally[static_cast<int>(result)];
  }
  const char* const summary = json ? "\n], \"passed\": %d, \"failed\": %d, \"skipped\": %d}\n"
                                   : "%d passed, %d failed, %d skipped\n";
  printf(summary, tally[0], tally[1], tally[2]);
  // Any failure gives 1; otherwise no pass at all means every check run was skipped, which gives
  // 3.
  if (tally[1] > 0) return 1;
  return tally[0] == 0 ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --json is recognised only as the first argument.
  bool json = argc > 1 && SameText(argv[1], "--json");
  const int first = json ? 2 : 1;
  // list may follow --json, and nothing may follow list.
  if (argc > first && SameText(argv[first], "list")) {
    if (argc > first + 1) {
      printf("usage: %s [--json] [list | CHECK...]\n", argv[0]);
      return 2;
    }
    return List(json);
  }
  // Every argument after the options is a selector; none selects all the checks.
  return RunChecks(argc - first, argv + first, json);
}
