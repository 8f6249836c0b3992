#include "run/scenario_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "input/input_error.h"
#include "input/text.h"

namespace sim {

namespace {

bool StartsWith(const std::string& line, std::string_view key) {
  return line.compare(0, key.size(), key) == 0;
}

void ParseScenario(std::istream& file, const std::string& path, const TakeEntry& take) {
  enum class Place {
    kBeforeShips,
    kBetweenVessels,
    kInVessel,
    kAfterShips
  } place = Place::kBeforeShips;
  ScenarioEntry block;  // the one being read
  std::string raw;
  int number = 0;
  while (std::getline(file, raw)) {
    ++number;
    // Lines reach modules as C strings: a NUL would cut them short.
    if (raw.find('\0') != std::string::npos) throw InputError(path, number, "a NUL character");
    const std::string_view line = WithoutComment(raw);
    if (line.empty()) continue;
    switch (place) {
      case Place::kBeforeShips:
        if (line != "BEGIN_SHIPS") throw InputError(path, number, "expected BEGIN_SHIPS");
        place = Place::kBetweenVessels;
        break;
      case Place::kBetweenVessels: {
        if (line == "END_SHIPS") {
          place = Place::kAfterShips;
          break;
        }
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon + 1 == line.size() ||
            line.find_first_of(" \t") != std::string_view::npos) {
          throw InputError(path, number, "expected a vessel \"Name:Class\" or END_SHIPS");
        }
        block.name = line.substr(0, colon);
        block.class_name = line.substr(colon + 1);
        block.line = number;
        place = Place::kInVessel;
        break;
      }
      case Place::kInVessel:
        if (line == "END") {
          place = Place::kBetweenVessels;
          take(std::exchange(block, {}));
        } else {
          block.lines.emplace_back(line);
          block.line_numbers.push_back(number);
        }
        break;
      case Place::kAfterShips:
        throw InputError(path, number, "text after END_SHIPS");
    }
  }
  if (file.bad()) throw CannotRead(path, "scenario file", errno);
  if (place == Place::kInVessel) {
    throw InputError(path, block.line, "vessel \"" + Echoed(block.name) + "\" has no END");
  }
  if (place != Place::kAfterShips) throw InputError(path + ": no END_SHIPS");
}

}  // namespace

void ReadScenarioFile(const std::string& path, const TakeEntry& take) {
  if (path == kStandardInput) {
    ParseScenario(std::cin, kStandardInputName, take);
    return;
  }
  std::ifstream file(path);
  if (!file) throw CannotRead(path, "scenario file", errno);
  ParseScenario(file, path, take);
}

std::vector<ScenarioEntry> ParseScenarioText(const std::string& text, const std::string& path) {
  std::istringstream input(text);
  std::vector<ScenarioEntry> blocks;
  ParseScenario(input, path, [&](ScenarioEntry&& block) { blocks.push_back(std::move(block)); });
  return blocks;
}

PayloadEntry ReadPayloadEntry(const std::string& path, const ScenarioEntry& entry) {
  PayloadEntry payload;
  int mass_line = 0;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const std::string& line = entry.lines[i];
    const int number = entry.line_numbers[i];
    if (StartsWith(line, "MASS ")) {
      if (mass_line != 0) {
        throw InputError(
            path, number,
            "a second MASS line (the first is line " + std::to_string(mass_line) + ")");
      }
      const std::string value = line.substr(5);
      const char* end = value.data() + value.size();
      const auto result = std::from_chars(value.data(), end, payload.mass);
      if (result.ec != std::errc() || result.ptr != end || !std::isfinite(payload.mass) ||
          payload.mass < 0.0) {
        throw InputError(path, number, "malformed number \"" + Echoed(value) + "\" for MASS");
      }
      mass_line = number;
    } else if (StartsWith(line, "ATTACHED ")) {
      if (payload.attached_line != 0) {
        throw InputError(path, number,
                         "a second ATTACHED line (the first is line " +
                             std::to_string(payload.attached_line) + ")");
      }
      const std::string target = line.substr(9);
      const size_t colon = target.find(':');
      if (colon == 0 || colon == std::string::npos || colon + 1 == target.size()) {
        throw InputError(path, number, "expected ATTACHED <parent>:<port id>");
      }
      payload.parent = target.substr(0, colon);
      payload.point_id = target.substr(colon + 1);
      payload.attached_line = number;
    } else {
      payload.others.push_back(line);
    }
  }
  if (mass_line == 0) {
    throw InputError(path, entry.line, "payload \"" + Echoed(entry.name) + "\" has no MASS");
  }
  return payload;
}

std::string ScenarioBlockText(const ScenarioEntry& block) {
  std::string text = block.name + ":" + block.class_name + "\n";
  for (const std::string& line : block.lines) text += "  " + line + "\n";
  return text + "END\n";
}

std::string ScenarioFileText(const std::vector<ScenarioEntry>& blocks) {
  std::string text = kScenarioStart;
  for (const ScenarioEntry& block : blocks) text += ScenarioBlockText(block);
  return text + kScenarioEnd;
}

}  // namespace sim
