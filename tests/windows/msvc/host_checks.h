// What the MSVC-ABI test host's checks share: the verdict of the check
// running, the module loaded afresh, a ring made through its callback
// slots, and the checks themselves, one file a concern, named in the check
// table (check_table.cpp).
#pragma once

#include <windows.h>

#include <cstring>

#include "host/module.h"
#include "vessel/vantrel.h"
#include "windows/msvc/simulator.h"

namespace checks {

// --- Reporting (reporting.cpp) ----------------------------------------------

enum class Verdict { kPass, kFail, kSkip };

// The verdict of the check running, and whether only verdicts are printed
// (--json).
extern Verdict verdict;
extern bool quiet;

// The check fails unless it holds, saying what did not.
void Expect(bool holds, const char* what);
// The check cannot run here: say why. A failure already seen still counts.
void Skip(const char* why);

inline bool SameText(const char* left, const char* right) { return strcmp(left, right) == 0; }

// --- The module (module_under_test.cpp) -------------------------------------

inline constexpr char kModulePath[] = "Modules\\vantrel.dll";
inline constexpr char kExitModuleVariant[] = "Modules\\vantrel_exit_module.dll";
inline constexpr char kDllExitVariant[] = "Modules\\vantrel_dll_exit.dll";

struct Module {
  HMODULE handle = nullptr;
  OvcInitFunction ovcInit = nullptr;
  OvcExitFunction ovcExit = nullptr;
  ModuleDateFunction ModuleDate = nullptr;
  GetModuleVersionFunction GetModuleVersion = nullptr;
};

// Loads a module afresh: its globals start over.
Module Load(const char* path);
void Unload(Module& module);

// A ring made by ovcInit and set up by its first callback, reached only
// through the callback slots (a call on the final class itself could skip
// them).
struct Ring {
  Module module;
  VesselObject object = {"ring", 0.0};
  VESSEL* vessel = nullptr;
  vantrel* instance = nullptr;

  VESSEL3& callbacks() const { return *instance; }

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
  Ring(const Ring&) = delete;
  Ring(Ring&&) = delete;
  Ring& operator=(const Ring&) = delete;
  Ring& operator=(Ring&&) = delete;
  ~Ring() {
    if (vessel != nullptr) module.ovcExit(vessel);
    Unload(module);
  }
  bool ready() const { return instance != nullptr; }
};

// Whether the call's numbers are those count.
bool NumbersAre(const host::Call& call, const double* expected, int count);
// The host's last call logged, or null.
const host::Call* LastCall();

// --- The checks, by concern -------------------------------------------------

// load_handler_checks.cpp
void InitLibOnceWithTheModulesHandle();
void NoExitFunctionAmongTheModulesExports();
void ThreadNotificationsChangeNothing();
void ExportedExitModuleIsCalledAtUnload();
void ExportedOpcDllExitIsCalledAtUnload();

// entry_point_checks.cpp
void OvcInitHandsItsArgumentsToTheBase();
void ModuleDateIsTheBuildDateEveryCall();
void GetModuleVersionAsksDate2IntOnce();
void GetModuleVersionAsksAgainWhileTheAnswerIsZero();

// slot_checks.cpp
void EachDefaultSlotReachesItsDefault();

// class_setup_checks.cpp
void ClassSetupTellsTheSimulatorTheRing();

// coefficient_checks.cpp
void CoefficientFunctionsGiveDragOnly();

// key_checks.cpp
void StepSetsRingPlusPayloadMass();
void ShiftOrCtrlBlocksTheKeys();
void SelectionWrapsFromPl12ToPl1();

// hud_checks.cpp
void HudLinesAtTheWorkedPositions();

// state_checks.cpp
void SavedLineFollowsTheSimulatorsLines();
void LoadedLineSelectsThePort();

// runtime_checks.cpp
void SnprintfTerminatesAndGivesTheFullLength();

// control_word_checks.cpp
void ResultsIgnoreTheCallersControlWord();

// --- The check table (check_table.cpp) --------------------------------------

// A check: its name, group first, and the one sentence that must hold.
struct Check {
  const char* name;
  const char* holds;
  void (*run)();
};

extern const Check kChecks[];
extern const int kCheckCount;

}  // namespace checks
