// A call into the module, watched from both sides: before it, where it goes
// (so that a crash, a hang or an exception names it), the caller's
// floating-point environment and the heap's count; after it, that
// environment as the caller had it, and whether the call allocated. Every check calls the module
// through these, so that a callback which changes the caller's rounding or precision fails whatever
// check made the call.
#pragma once

#include <string>

namespace validate {

// A callback is about to be called: its name and inputs, printf-style
// ("clbkKeyEvent (key %d down, %s)"). Allocates nothing.
void BeginCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The callback returned: its place is cleared, and a floating-point
// environment other than the caller's is noted, once, with the call.
void EndCall();

// The first call that left the caller's floating-point environment
// changed, described; "" while there is none.
std::string FloatingPointFault();

// From now on, notes the first call that allocates.
void WatchAllocatingCalls();
// The first call that allocated since WatchAllocatingCalls, with its
// inputs; "" for none.
std::string FirstAllocatingCall();

}  // namespace validate
