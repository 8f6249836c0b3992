// Scenario files of the stand-in, in the style of the simulator's own:
//
//   ; comments start with a semicolon
//   BEGIN_SHIPS
//   Ring:vantrel
//     NPLS 2
//   END
//   Alpha:payload
//     MASS 150
//     ATTACHED Ring:PL1
//   END
//   END_SHIPS
//
// Each vessel is a block opened by "Name:Class" and closed by "END". The
// lines of a block are written indented by two blanks; they are read back
// without their leading white space.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/input_error.h"

namespace sim {

// One vessel's block as the reader hands it over: views into the text the
// reader holds, valid while the block is being taken (copy what must last).
struct ScenarioEntry {
  std::string_view name;
  std::string_view class_name;
  LineNumber line = 0;                   // where "Name:Class" stands
  std::vector<std::string_view> lines;   // the block's lines, in order
  std::vector<LineNumber> line_numbers;  // where each of them stands
};

// The path that stands for standard input, and its name in messages.
const char kStandardInput[] = "-";
const char kStandardInputName[] = "standard input";

// Reads a scenario file (kStandardInput: standard input) in large blocks,
// handing each vessel's block to take as soon as its END is read, so that a
// scenario is never held whole and no line is copied; throws InputError
// naming the file and line, and the system's reason when the file cannot be
// read.
using TakeEntry = std::function<void(const ScenarioEntry&)>;
void ReadScenarioFile(const std::string& path, const TakeEntry& take);
// The same for a scenario's text, read in place; path names it in messages,
// and the text's lines are counted on from lines_before (a text cut from a
// longer file). The entries' views are into text.
std::vector<ScenarioEntry> ParseScenarioText(std::string_view text, const std::string& path,
                                             LineNumber lines_before = 0);

// A block of the built-in payload class: "MASS <kg>" once and "ATTACHED
// <parent>:<port id>" at most once; the other lines are the simulator's own.
struct PayloadEntry {
  double mass = 0.0;
  std::string_view parent;  // empty when not attached
  std::string_view point_id;
  LineNumber attached_line = 0;          // where the ATTACHED line stands
  std::vector<std::string_view> others;  // the simulator's own lines, in order
};

// Reads a payload's block of the scenario file at path; throws InputError
// naming the file and line. The views are the entry's.
PayloadEntry ReadPayloadEntry(const std::string& path, const ScenarioEntry& entry);

// A scenario file is its opening line, its blocks, and its closing line.
inline constexpr char kScenarioStart[] = "BEGIN_SHIPS\n";
inline constexpr char kScenarioEnd[] = "END_SHIPS\n";
// The text of one block, from its "Name:Class" line to its END (line numbers
// not used).
std::string ScenarioBlockText(const ScenarioEntry& block);
// The text of a scenario file holding these blocks.
std::string ScenarioFileText(const std::vector<ScenarioEntry>& blocks);

}  // namespace sim
