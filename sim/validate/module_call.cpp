#include "validate/module_call.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "validate/channel.h"
#include "validate/fp_environment.h"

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

}  // namespace

void BeginCall(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(place, sizeof place, format, arguments);
  va_end(arguments);
  NotePlace("%s", place);
  caller = CurrentFpEnvironment();
}

void EndCall() {
  const FpEnvironment left = CurrentFpEnvironment();
  ClearPlace();
  if (left == caller || faulted) return;
  faulted = true;
  std::memcpy(fault_place, place, sizeof place);
  fault_caller = caller;
  fault_left = left;
}

std::string FloatingPointFault() {
  if (!faulted) return "";
  return std::string(fault_place) + " left " + Describe(fault_left) + " to a caller of " +
         Describe(fault_caller);
}

}  // namespace validate
