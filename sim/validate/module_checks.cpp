// The module as a file and as a library: what it exports, and that loading
// and unloading it leaves nothing behind.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "validate/checks.h"
#include "validate/host_heap.h"
#include "validate/module_call.h"
#include "validate/module_exports.h"
#include "validate/process_resources.h"

namespace validate {

namespace {

// What the simulator looks up by name, and the hooks it calls where a
// module has them.
const std::vector<std::string> kEntryPoints = {"ovcInit", "ovcExit", "ModuleDate",
                                               "GetModuleVersion"};
const std::vector<std::string> kOptionalHooks = {"InitModule", "ExitModule", "opcDLLInit",
                                                 "opcDLLExit"};
// How many times load-unload loads the module.
constexpr int kLoadCycles = 100;
// What the system may keep of its own over the loads: the mappings its
// allocator adds as the heap grows, and the blocks the dynamic loader keeps
// through the C library's heap (its last error's text). Fewer than one for
// every other load are not the module's.
constexpr int kSystemsOwn = kLoadCycles / 2;

bool Among(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One load: the module opened, a vessel made and removed, the module closed.
bool LoadOnce(const std::string& path, std::string& error) {
  std::unique_ptr<Harness> harness = Harness::Open(path, error);
  if (harness == nullptr) return false;
  VesselObject* vessel = harness->NewVessel();
  if (vessel == nullptr) {
    error = "ovcInit gave no vessel";
    return false;
  }
  harness->Remove(*vessel);
  return true;
}

}  // namespace

Outcome CheckExports(const CheckContext& context) {
  std::vector<std::string> names;
  std::string error;
  if (!ExportedNames(context.module_path, names, error)) return Fail(error);
  for (const std::string& entry_point : kEntryPoints) {
    if (!Among(names, entry_point)) return Fail("does not export " + entry_point);
  }
  std::vector<std::string> others;
  for (const std::string& name : names) {
    if (!Among(kEntryPoints, name) && !Among(kOptionalHooks, name)) others.push_back(name);
  }
  if (!others.empty()) {
    return Fail("exports " + std::to_string(others.size()) +
                " name(s) the simulator never looks up, first " + others.front());
  }
  std::unique_ptr<Harness> harness = Harness::Open(context.module_path, error);
  if (harness == nullptr) return Fail(error);
  BeginCall("ModuleDate");
  const char* date = harness->module().ModuleDate();
  EndCall();
  if (date == nullptr) return Fail("ModuleDate gave null");
  if (strnlen(date, 64) >= 64) return Fail("ModuleDate's text is not terminated within 64 bytes");
  BeginCall("ModuleDate, again");
  const char* again = harness->module().ModuleDate();
  EndCall();
  if (again != date) return Fail("ModuleDate gave another text");
  BeginCall("GetModuleVersion");
  const int version = harness->module().GetModuleVersion();
  EndCall();
  if (version <= 0) return Fail("GetModuleVersion gave " + std::to_string(version));
  return Pass();
}

Outcome CheckLoadUnload(const CheckContext& context) {
  std::string error;
  // The first load settles what the host and the system keep for good.
  if (!LoadOnce(context.module_path, error)) return Fail(error);
  const std::int64_t live = Heap().Live();
  const Resources before = CountResources();
  for (int cycle = 0; cycle < kLoadCycles; ++cycle) {
    if (!LoadOnce(context.module_path, error)) return Fail(error);
  }
  const std::int64_t left = Heap().Live() - live;
  const Resources after = CountResources();
  const std::string cycles = " after " + std::to_string(kLoadCycles) + " loads";
  if (left >= kSystemsOwn) {
    return Fail(std::to_string(left) + " allocation(s) of the host's heap left" + cycles);
  }
  if (after.descriptors != before.descriptors) {
    return Fail(std::to_string(after.descriptors - before.descriptors) +
                " more file descriptor(s) open" + cycles);
  }
  if (after.mappings - before.mappings >= kSystemsOwn) {
    return Fail(std::to_string(after.mappings - before.mappings) + " more mapping(s)" + cycles);
  }
  return Pass();
}

}  // namespace validate
