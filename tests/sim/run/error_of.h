// The readers' errors, as a test reads them.
#pragma once

#include <string>

#include "input/input_error.h"

// The message of the InputError that f throws, or "" when it throws none.
template <typename Function>
std::string ErrorOf(Function f) {
  try {
    f();
  } catch (const sim::InputError& error) {
    return error.what();
  }
  return "";
}
