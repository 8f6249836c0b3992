// Windows counts a process's handles; its mappings are the allocations its
// address space holds, each counted at its base.
#include <windows.h>

#include "validate/process_resources.h"

namespace validate {

Resources CountResources() {
  Resources resources;
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles)) {
    resources.descriptors = static_cast<int>(handles);
  }
  MEMORY_BASIC_INFORMATION region = {};
  for (const char* address = nullptr;
       VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State != MEM_FREE && region.BaseAddress == region.AllocationBase) {
      ++resources.mappings;
    }
  }
  return resources;
}

}  // namespace validate
