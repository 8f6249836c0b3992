/*
 * Prints the program's version, then lists every .so file under the add-on root's Modules
 * directory in sorted order. Each file is opened through VesselModule::Open to show the date and
 * version it reports, or why it is not a vessel module.
 */
#include "cli/version.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/run_plan.h"
#include "core/module_loader.h"
#include "input/text.h"

namespace sim {

void PrintVersion(const Options& options) {
  const std::string root = AddonRoot(options);
  std::printf("vantrel-sim %s\n", VANTREL_VERSION);
  std::vector<std::filesystem::path> modules;
  std::error_code error;
  // An error on opening or stepping the directory ends the scan quietly, keeping the files found
  // so far.
  for (std::filesystem::recursive_directory_iterator it(root + "/Modules", error), end;
       !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".so") modules.push_back(it->path());
  }
  std::sort(modules.begin(), modules.end());
  if (modules.empty()) std::printf("no modules in %s/Modules\n", root.c_str());
  for (const std::filesystem::path& path : modules) {
    std::string reason;
    // The module is closed again at the end of each pass, after its exit function runs.
    const std::unique_ptr<VesselModule> module = VesselModule::Open(path, reason);
    if (module == nullptr) {
      std::printf("%s (not a vessel module)\n", reason.c_str());
    } else {
      std::printf("%s: ModuleDate \"%s\", GetModuleVersion %d\n", path.c_str(),
                  Echoed(module->ModuleDate()).c_str(), module->GetModuleVersion());
    }
  }
}

}  // namespace sim
