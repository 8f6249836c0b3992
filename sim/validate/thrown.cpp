#include "validate/thrown.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "validate/channel.h"

namespace validate {

namespace {

// The type's name as its source spells it.
std::string Demangled(const char* name) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable != nullptr ? readable.get() : name;
}

// What the exception says of itself, where it can.
std::string What() {
  try {
    throw;
  } catch (const std::exception& error) {
    return std::string(": ") + error.what();
  } catch (...) {
    return "";
  }
}

}  // namespace

std::string ThrownText() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  const std::string thrown =
      "threw " + (type != nullptr ? Demangled(type->name()) : std::string("an exception")) + What();
  const std::string place = NotedPlace();
  return place.empty() ? "the check " + thrown : place + " " + thrown;
}

}  // namespace validate
