// The check table: each check's name, group first, and the one sentence
// that must hold. A new check is a function in its concern's file and a row
// here; tests/windows/msvc/CMakeLists.txt reads the names from the rows, one
// a line, each row starting with its name.
#include "windows/msvc/host_checks.h"

namespace checks {

// Each row pairs a name, group before the slash, with the sentence that must hold and the function
// that checks it. A selector naming just the group, such as "payloads", picks every row whose name
// starts with "payloads/". Keep each row opening with its quoted name, since the names are read
// from the rows one a line; a row whose name does not come first is not picked up that way.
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

// Follows the table's length at compile time: a row added or removed above changes it with no edit
// here, and twenty rows give twenty.
const int kCheckCount = static_cast<int>(sizeof kChecks / sizeof kChecks[0]);

}  // namespace checks
