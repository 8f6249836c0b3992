// An exception that left a check: a module's callback may throw, and the
// check's process names what it threw and where, rather than dying as if
// the validator had failed.
#pragma once

#include <string>

namespace validate {

// The exception being handled, named: "clbkLoadState (3 lines) threw
// std::invalid_argument: stoi". Call it only from a catch block.
std::string ThrownText();

}  // namespace validate
