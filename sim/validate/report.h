// The results of a run: a line a check as it ends, the summary, and the same
// as JUnit XML for CI.
#pragma once

#include <string>
#include <vector>

#include "validate/harness.h"

namespace validate {

struct CheckResult {
  std::string name;
  Outcome::Verdict verdict = Outcome::Verdict::kPass;
  std::string message;
  double seconds = 0.0;
};

// "PASS name (0.12 s)", "FAIL name: message", "SKIP name: message".
std::string ResultLine(const CheckResult& result);
// "N passed, M failed, K skipped".
std::string Summary(const std::vector<CheckResult>& results);
// The results as a JUnit XML document: a test case a check.
std::string JUnitXml(const std::string& module, const std::vector<CheckResult>& results);

}  // namespace validate
