#include "validate/report.h"

#include <cstdio>

#include "views/text_formats.h"

namespace validate {

namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

int Count(const std::vector<CheckResult>& results, Outcome::Verdict verdict) {
  int count = 0;
  for (const CheckResult& result : results) count += result.verdict == verdict ? 1 : 0;
  return count;
}

}  // namespace

std::string ResultLine(const CheckResult& result) {
  switch (result.verdict) {
    case Outcome::Verdict::kPass:
      return "PASS " + result.name + " (" + Seconds(result.seconds) + " s)";
    case Outcome::Verdict::kFail:
      return "FAIL " + result.name + ": " + result.message;
    case Outcome::Verdict::kSkip:
      break;
  }
  return "SKIP " + result.name + ": " + result.message;
}

std::string Summary(const std::vector<CheckResult>& results) {
  return std::to_string(Count(results, Outcome::Verdict::kPass)) + " passed, " +
         std::to_string(Count(results, Outcome::Verdict::kFail)) + " failed, " +
         std::to_string(Count(results, Outcome::Verdict::kSkip)) + " skipped";
}

std::string JUnitXml(const std::string& module, const std::vector<CheckResult>& results) {
  double total = 0.0;
  for (const CheckResult& result : results) total += result.seconds;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuite name=\"vantrel-validate\" tests=\"" + std::to_string(results.size()) +
         "\" failures=\"" + std::to_string(Count(results, Outcome::Verdict::kFail)) +
         "\" skipped=\"" + std::to_string(Count(results, Outcome::Verdict::kSkip)) + "\" time=\"" +
         Seconds(total) + "\">\n";
  for (const CheckResult& result : results) {
    xml += "  <testcase classname=\"" + sim::XmlText(module) + "\" name=\"" +
           sim::XmlText(result.name) + "\" time=\"" + Seconds(result.seconds) + "\"";
    if (result.verdict == Outcome::Verdict::kPass) {
      xml += "/>\n";
      continue;
    }
    const char* element = result.verdict == Outcome::Verdict::kFail ? "failure" : "skipped";
    xml += ">\n    <" + std::string(element) + " message=\"" + sim::XmlText(result.message) +
           "\"/>\n  </testcase>\n";
  }
  return xml + "</testsuite>\n";
}

}  // namespace validate
