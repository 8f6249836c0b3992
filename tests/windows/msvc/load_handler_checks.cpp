// The load handler: InitLib at load, the exit function at unload, threads.
#include <windows.h>

#include "windows/msvc/host_checks.h"

namespace checks {

namespace {

// Returns at once; the thread exists only so the module gets a thread start and end notification.
DWORD WINAPI DoNothing(LPVOID /*parameter*/) { return 0; }

// Shared body for the two variants that export an exit function, run once for each of them.
void ExitFunctionOfVariant(const char* path) {
  host::Reset();
  Module module = Load(path);
  // The order matters: the static initialiser must be logged first and InitLib second.
  Expect(host::call_log.count >= 2 &&
             SameText(host::call_log.calls[0].function, "static initialiser") &&
             SameText(host::call_log.calls[1].function, "InitLib"),
         "the static initialiser runs first, then the load handler");
  Expect(host::call_log.CountOf("module exit function") == 0, "loading calls no exit function");
  const HMODULE handle = module.handle;
  Unload(module);
  Expect(host::call_log.CountOf("module exit function") == 1,
         "unload calls the exported exit function once");
  // exit_function_module is the handle the host saw passed to the exit function.
  Expect(host::exit_function_module == handle, "the exit function gets the module's handle");
  Expect(host::call_log.CountOf("host ExitModule") == 0 &&
             host::call_log.CountOf("host opcDLLExit") == 0,
         "the host's own exit functions are not called");
}

}  // namespace

void InitLibOnceWithTheModulesHandle() {
  host::Reset();
  Module module = Load(kModulePath);
  // InitLib must be logged exactly once at load, with the loaded module's handle, and unloading
  // must add no further InitLib.
  Expect(host::call_log.CountOf("InitLib") == 1, "InitLib is called once");
  const host::Call* init = host::call_log.Find("InitLib");
  Expect(init != nullptr && init->object == module.handle, "InitLib gets the module's handle");
  Unload(module);
  Expect(host::call_log.CountOf("InitLib") == 1, "unloading calls InitLib no more");
}

void NoExitFunctionAmongTheModulesExports() {
  host::Reset();
  Module module = Load(kModulePath);
  // GetProcAddress must return null for both exit names.
  Expect(GetProcAddress(module.handle, "ExitModule") == nullptr &&
             GetProcAddress(module.handle, "opcDLLExit") == nullptr,
         "the module exports neither exit name");
  Unload(module);
  Expect(host::call_log.CountOf("module exit function") == 0, "unload calls no exit function");
  // The host has exit functions of its own under these names, and the module must not reach them.
  Expect(host::call_log.CountOf("host ExitModule") == 0 &&
             host::call_log.CountOf("host opcDLLExit") == 0,
         "the host's own ExitModule and opcDLLExit are not picked up");
}

void ThreadNotificationsChangeNothing() {
  host::Reset();
  Module module = Load(kExitModuleVariant);
  // Cleared after load so that only the thread's notifications can appear in the log.
  host::call_log.Clear();
  HANDLE thread = CreateThread(nullptr, 0, DoNothing, nullptr, 0, nullptr);
  // A skip still unloads, so the module is not left loaded for later checks.
  if (thread == nullptr) {
    Skip("the system starts no thread");
    Unload(module);
    return;
  }
  // Waiting for the thread to end makes both its start and end notifications happen before the log
  // is read.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  Expect(host::call_log.count == 0, "its start and end call neither InitLib nor the exit function");
  Unload(module);
  // The log was not cleared after the thread, so a count of one also shows the thread added no
  // exit call.
  Expect(host::call_log.CountOf("module exit function") == 1,
         "the exit function found at load is called at unload");
}

void ExportedExitModuleIsCalledAtUnload() { ExitFunctionOfVariant(kExitModuleVariant); }
void ExportedOpcDllExitIsCalledAtUnload() { ExitFunctionOfVariant(kDllExitVariant); }

}  // namespace checks
