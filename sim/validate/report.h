// The results of a run: a line a check as it ends, the summary, and the same
// as JUnit XML for CI. Whatever a module wrote reaches them quoted, so that
// a message is one line of UTF-8 and the XML is well-formed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "validate/harness.h"

namespace validate {

struct CheckResult {
  std::string name;
  Outcome::Verdict verdict = Outcome::Verdict::kPass;
  std::string message;
  double seconds = 0.0;
  std::string output;  // for a failure, the end of what its process wrote
};

// The text on one line of UTF-8: a line end, a tab or any other control
// character written as \n, \t, \xNN, and so is each byte that is not part
// of a UTF-8 character.
std::string OneLine(std::string_view text);

// "PASS name (0.12 s)", "FAIL name: message (seed N)" followed by the last
// lines of its process's output, indented, or "SKIP name: message"; each
// line ends with a line end.
std::string ResultLines(const CheckResult& result, std::uint64_t seed);
// "N passed, M failed, K skipped".
std::string Summary(const std::vector<CheckResult>& results);
// The results as a JUnit XML document: a test case a check, the seed a
// property, a failure's output its standard error.
std::string JUnitXml(const std::string& module, std::uint64_t seed,
                     const std::vector<CheckResult>& results);

// The results as a JSON document: the module, the seed, a record a check
// (its name, status, message as its line gives it, seconds and seed) and
// the counts.
std::string JsonReport(const std::string& module, std::uint64_t seed,
                       const std::vector<CheckResult>& results);

}  // namespace validate
