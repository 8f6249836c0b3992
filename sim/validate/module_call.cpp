#include "validate/module_call.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "validate/channel.h"
#include "validate/fp_environment.h"
#include "validate/host_heap.h"

namespace validate {

namespace {

// The call under way: its place and the caller's environment; and the
// first environment fault, kept without allocating, as the heap is watched
// around calls.
char place[kPlaceSize];
FpEnvironment caller;
char fault_place[kPlaceSize];
FpEnvironment fault_caller;
FpEnvironment fault_left;
bool faulted = false;
// The heap's count when the call began, and the first call that allocated.
std::uint64_t allocations_before = 0;
char allocating_place[kPlaceSize];

}  // namespace

void BeginCall(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(place, sizeof place, format, arguments);
  va_end(arguments);
  NotePlace("%s", place);
  caller = CurrentFpEnvironment();
  allocations_before = Heap().allocations;
}

void EndCall() {
  const FpEnvironment left = CurrentFpEnvironment();
  ClearPlace();
  if (allocating_place[0] == '\0' && Heap().allocations != allocations_before) {
    std::memcpy(allocating_place, place, sizeof place);
  }
  if (left == caller || faulted) return;
  faulted = true;
  std::memcpy(fault_place, place, sizeof place);
  fault_caller = caller;
  fault_left = left;
}

void WatchAllocatingCalls() { allocating_place[0] = '\0'; }

std::string FirstAllocatingCall() { return allocating_place; }

std::string FloatingPointFault() {
  if (!faulted) return "";
  return std::string(fault_place) + " left " + Describe(fault_left) + " to a caller of " +
         Describe(fault_caller);
}

}  // namespace validate
