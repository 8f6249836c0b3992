/*
 * Formats check results as console lines, a summary, JUnit XML and JSON. Text a module produced
 * goes through OneLine, which walks it byte by byte, copying whole valid UTF-8 characters that
 * CharacterLength finds and escaping line ends, control bytes and stray bytes, so that each
 * message fits on one line. A failure's output is cut down by TellingLines, which prefers the head
 * of the last sanitizer report to the plain tail of the output.
 */
#include "validate/report.h"

#include <cstdio>
#include <regex>

#include "views/text_formats.h"

namespace validate {

namespace {

// The most lines of a failing check's output shown under its line.
constexpr size_t kOutputLinesShown = 15;
// How a sanitizer's report begins: "==1234==ERROR: AddressSanitizer: ...".
const std::regex kSanitizerReport("(^|\n)==[0-9]+==ERROR: ");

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

// The length of the UTF-8 character at the start of the text, or 0 when
// it does not start with one.
size_t CharacterLength(std::string_view text) {
  const auto byte = [&text](size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned least = 0;  // the least code point of that length: no overlong forms
  // The lead byte fixes the length; ASCII, continuation bytes, 0xC0, 0xC1 and leads above 0xF4
  // return 0, since the last four could only start overlong or out-of-range forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For C3 A9, code starts at
  // 0x03, then (0x03 << 6) | 0x29 = 0xE9, at least 0x80, so the length is 2.
  unsigned code = lead & (0x7F >> length);
  for (size_t index = 1; index < length; ++index) {
    if ((byte(index) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(index) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Overlong forms such as E0 80 80 (code 0, below 0x800), code points above 0x10FFFF and UTF-16
  // surrogates all give 0.
  return code < least || code > 0x10FFFF || surrogate ? 0 : length;
}

// The text's lines, the last count of them.
std::vector<std::string_view> LastLines(std::string_view text, size_t count) {
  std::vector<std::string_view> lines;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  while (!text.empty() && lines.size() < count) {
    const size_t end = text.rfind('\n');
    lines.insert(lines.begin(), end == std::string_view::npos ? text : text.substr(end + 1));
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end);
  }
  return lines;
}

// The lines of a failing check's output that say the most: the beginning of
// the last sanitizer report in it, else its last lines.
std::vector<std::string_view> TellingLines(std::string_view output) {
  size_t report = std::string_view::npos;
  for (std::cregex_iterator match(output.data(), output.data() + output.size(), kSanitizerReport),
       end;
       match != end; ++match) {
    // Adding the captured line end's length puts the offset on the "==" itself; each match
    // overwrites it, so the last report's start remains.
    report = static_cast<size_t>(match->position(0) + match->length(1));
  }
  if (report == std::string_view::npos) return LastLines(output, kOutputLinesShown);
  // The text's size as the count takes every line from the report on; keeping the first 15 shows
  // the report's head, not its tail.
  std::vector<std::string_view> lines = LastLines(output.substr(report), output.size());
  if (lines.size() > kOutputLinesShown) lines.resize(kOutputLinesShown);
  return lines;
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    // A byte with the high bit set counts as a character only when CharacterLength accepts the
    // bytes from there on; otherwise its length is 0.
    const size_t length = byte >= 0x80 ? CharacterLength(text) : 1;
    if (byte == '\n' || byte == '\t' || byte == '\r') {
      line += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
    } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      line += escaped;
    } else {
      line.append(text.substr(0, length));
      // Together with the one-byte removal below, this drops the whole character.
      text.remove_prefix(length - 1);
    }
    text.remove_prefix(1);
  }
  return line;
}

std::string ResultLines(const CheckResult& result, std::uint64_t seed) {
  switch (result.verdict) {
    case Outcome::Verdict::kPass:
      return "PASS " + result.name + " (" + Seconds(result.seconds) + " s)\n";
    case Outcome::Verdict::kFail:
      break;
    case Outcome::Verdict::kSkip:
      return "SKIP " + result.name + ": " + OneLine(result.message) + "\n";
  }
  // A failure names the seed and lists its TellingLines, each indented by four spaces.
  std::string lines = "FAIL " + result.name + ": " + OneLine(result.message) + " (seed " +
                      std::to_string(seed) + ")\n";
  for (std::string_view line : TellingLines(result.output)) {
    lines += "    " + OneLine(line) + "\n";
  }
  return lines;
}

std::string Summary(const std::vector<CheckResult>& results) {
  return std::to_string(Count(results, Outcome::Verdict::kPass)) + " passed, " +
         std::to_string(Count(results, Outcome::Verdict::kFail)) + " failed, " +
         std::to_string(Count(results, Outcome::Verdict::kSkip)) + " skipped";
}

std::string JUnitXml(const std::string& module, std::uint64_t seed,
                     const std::vector<CheckResult>& results) {
  double total = 0.0;
  for (const CheckResult& result : results) total += result.seconds;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuite name=\"vantrel-validate\" tests=\"" + std::to_string(results.size()) +
         "\" failures=\"" + std::to_string(Count(results, Outcome::Verdict::kFail)) +
         "\" skipped=\"" + std::to_string(Count(results, Outcome::Verdict::kSkip)) + "\" time=\"" +
         Seconds(total) + "\">\n";
  xml += "  <properties>\n    <property name=\"seed\" value=\"" + std::to_string(seed) +
         "\"/>\n  </properties>\n";
  for (const CheckResult& result : results) {
    xml += "  <testcase classname=\"" + sim::XmlText(OneLine(module)) + "\" name=\"" +
           sim::XmlText(result.name) + "\" time=\"" + Seconds(result.seconds) + "\"";
    // A passing case is self-closed; a failure or a skip gets a child element carrying its
    // message.
    if (result.verdict == Outcome::Verdict::kPass) {
      xml += "/>\n";
      continue;
    }
    const char* element = result.verdict == Outcome::Verdict::kFail ? "failure" : "skipped";
    xml += ">\n    <" + std::string(element) + " message=\"" +
           sim::XmlText(OneLine(result.message)) + "\"/>\n";
    if (!result.output.empty()) {
      xml += "    <system-err>";
      // Unlike ResultLines, the XML carries every line of the output, each put on one line by
      // OneLine and then passed through XmlText.
      for (std::string_view line : LastLines(result.output, result.output.size())) {
        xml += sim::XmlText(OneLine(line)) + "\n";
      }
      xml += "</system-err>\n";
    }
    xml += "  </testcase>\n";
  }
  return xml + "</testsuite>\n";
}

std::string JsonReport(const std::string& module, std::uint64_t seed,
                       const std::vector<CheckResult>& results) {
  // Indexed by the verdict's integer value, so this order must follow the order of
  // Outcome::Verdict's enumerators.
  const char* const statuses[] = {"pass", "fail", "skip"};
  const std::string seed_text = std::to_string(seed);
  std::string json =
      "{\"module\": " + sim::JsonString(module) + ", \"seed\": " + seed_text + ", \"checks\": [";
  for (const CheckResult& result : results) {
    // The first record is found by its address, so no comma comes before it; with no results the
    // array is just "[\n]".
    json += std::string(&result == &results.front() ? "\n" : ",\n") +
            "  {\"name\": " + sim::JsonString(result.name) + ", \"status\": \"" +
            statuses[static_cast<int>(result.verdict)] +
            "\", \"message\": " + sim::JsonString(OneLine(result.message)) +
            ", \"seconds\": " + Seconds(result.seconds) + ", \"seed\": " + seed_text + "}";
  }
  return json + "\n], \"passed\": " + std::to_string(Count(results, Outcome::Verdict::kPass)) +
         ", \"failed\": " + std::to_string(Count(results, Outcome::Verdict::kFail)) +
         ", \"skipped\": " + std::to_string(Count(results, Outcome::Verdict::kSkip)) + "}\n";
}

}  // namespace validate
