// The module under test, loaded afresh with the Windows loader, as the
// simulator's executable loads it.
#include "windows/msvc/host_checks.h"

namespace checks {

namespace {

template <typename Function>
Function Export(HMODULE module, const char* name) {
  // GetProcAddress gives a FARPROC, which is cast through void* to the requested pointer type; it
  // is null when the name is not exported.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// If loading fails, the Module is returned with every entry point null, so checks that test them
// return early.
Module Load(const char* path) {
  Module module;
  module.handle = LoadLibraryA(path);
  Expect(module.handle != nullptr, "the module loads");
  if (module.handle == nullptr) return module;
  module.ovcInit = Export<OvcInitFunction>(module.handle, "ovcInit");
  module.ovcExit = Export<OvcExitFunction>(module.handle, "ovcExit");
  module.ModuleDate = Export<ModuleDateFunction>(module.handle, "ModuleDate");
  module.GetModuleVersion = Export<GetModuleVersionFunction>(module.handle, "GetModuleVersion");
  // One missing export fails the check, but the exports that were found are still returned.
  Expect(module.ovcInit != nullptr && module.ovcExit != nullptr && module.ModuleDate != nullptr &&
             module.GetModuleVersion != nullptr,
         "all four entry points are exported");
  return module;
}

void Unload(Module& module) {
  // Clearing the handle makes a second Unload do nothing.
  if (module.handle != nullptr) FreeLibrary(module.handle);
  module.handle = nullptr;
}

bool NumbersAre(const host::Call& call, const double* expected, int count) {
  // A different count fails before any value is looked at; values must then be exactly equal.
  if (call.number_count != count) return false;
  for (int i = 0; i < count; ++i) {
    if (call.numbers[i] != expected[i]) return false;
  }
  return true;
}

const host::Call* LastCall() {
  return host::call_log.count > 0 ? &host::call_log.calls[host::call_log.count - 1] : nullptr;
}

}  // namespace checks
