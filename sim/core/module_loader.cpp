/*
 * Opens a vessel module's shared object, binds its four required entry points by name, runs its
 * optional start hook, and on destruction runs its exit hook before closing the library. Open
 * compares init_lib_calls before and after loading to learn whether the module's own load handler
 * called InitLib; if it did, the exit hook is left to the module.
 */
#include "core/module_loader.h"

#include "core/module_library.h"

namespace sim {

namespace {

using ModuleHook = void (*)(HINSTANCE);

// The hook of the first of the names the module exports itself, or null.
ModuleHook FindHook(void* library, const char* name, const char* older_name) {
  void* hook = library::FindOwnExport(library, name);
  // The older name is tried only when the object itself does not export the newer one.
  if (hook == nullptr) hook = library::FindOwnExport(library, older_name);
  return reinterpret_cast<ModuleHook>(hook);
}

}  // namespace

VesselModule::VesselModule(std::string path, void* handle)
    : path_(std::move(path)), handle_(handle), instance_(library::Instance(handle)) {}

VesselModule::~VesselModule() {
  if (exit_function_ != nullptr) exit_function_(instance_);
  library::Close(handle_);
}

template <typename Function>
bool VesselModule::Bind(const char* name, Function& function, std::string& error) {
  void* symbol = library::FindOwnExport(handle_, name);
  if (symbol == nullptr) {
    error = path_ + ": the module does not export " + name;
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

std::unique_ptr<VesselModule> VesselModule::Open(const std::string& path, std::string& error) {
  const unsigned long started_before = init_lib_calls;
  void* handle = library::Open(path, error);
  if (handle == nullptr) return nullptr;
  std::unique_ptr<VesselModule> module(new VesselModule(path, handle));
  // Read right after opening, since only the load handler run during library::Open can have
  // counted an InitLib call here.
  const bool handles_its_exit = init_lib_calls != started_before;
  if (!module->Bind("ovcInit", module->ovcInit, error) ||
      !module->Bind("ovcExit", module->ovcExit, error) ||
      !module->Bind("ModuleDate", module->ModuleDate, error) ||
      !module->Bind("GetModuleVersion", module->GetModuleVersion, error)) {
    // Destroying module here closes the library, and no exit function is set yet to run.
    return nullptr;
  }
  if (const ModuleHook init = FindHook(handle, "InitModule", "opcDLLInit")) init(module->instance_);
  if (!handles_its_exit) module->exit_function_ = FindHook(handle, "ExitModule", "opcDLLExit");
  return module;
}

}  // namespace sim
