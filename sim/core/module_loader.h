// Loading a vessel module: open the shared object, find its four entry points,
// start it and end it as the simulator does, close it again.
#pragma once

#include <memory>
#include <string>

#include "host/module.h"

namespace sim {

// InitLib's calls so far (host/api.h): a module whose load handler calls it
// looks up and calls its own exit function.
extern unsigned long init_lib_calls;

class VesselModule {
 public:
  // Opens the module at path; on failure gives null and says why in error.
  // A module that exports an InitModule (or the older opcDLLInit) has it
  // called once, with its instance, before anything else of it.
  static std::unique_ptr<VesselModule> Open(const std::string& path, std::string& error);

  VesselModule(const VesselModule&) = delete;
  VesselModule& operator=(const VesselModule&) = delete;
  VesselModule(VesselModule&&) = delete;
  VesselModule& operator=(VesselModule&&) = delete;
  // Calls the module's exit function, ExitModule (or the older
  // opcDLLExit), once with its instance, unless the module's own load
  // handler does so (it called InitLib while loading), then closes it.
  ~VesselModule();

  // The module's instance handle: its load base address.
  HINSTANCE instance() const { return instance_; }
  const std::string& path() const { return path_; }

  OvcInitFunction ovcInit = nullptr;
  OvcExitFunction ovcExit = nullptr;
  ModuleDateFunction ModuleDate = nullptr;
  GetModuleVersionFunction GetModuleVersion = nullptr;

 private:
  VesselModule(std::string path, void* handle);
  template <typename Function>
  bool Bind(const char* name, Function& function, std::string& error);

  std::string path_;
  void* handle_;
  HINSTANCE instance_ = nullptr;
  // The exit function the host calls before closing; null for none.
  void (*exit_function_)(HINSTANCE) = nullptr;
};

}  // namespace sim
