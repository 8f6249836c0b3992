// Scenario blocks: the lines of one vessel's block of a scenario, which the
// simulator hands to the vessel's module one at a time when loading, and which
// the module and the simulator write when saving. A block holds its lines
// without line ends; how blocks sit in a file is the file reader's business.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/world.h"

namespace sim {

class ScenarioBlock {
 public:
  // A block to write: each line is handed to take as it is written, the
  // view valid during the call.
  explicit ScenarioBlock(std::function<void(std::string_view line)> take)
      : take_(std::move(take)) {}
  // A block to read: the lines, which must outlive the block.
  explicit ScenarioBlock(const std::vector<std::string_view>& lines) : reading_(&lines) {}
  explicit ScenarioBlock(std::vector<std::string_view>&& lines) = delete;

  // Reading: the next line for oapiReadScenario_nextline, which says what
  // the module may do with it (host/api.h): a copy in a buffer of the block's.
  bool NextLine(char*& line);
  // Writing: adds the line made of the parts, one after another, at the end.
  void Write(std::initializer_list<std::string_view> parts);

 private:
  std::function<void(std::string_view line)> take_;
  std::string written_;
  const std::vector<std::string_view>* reading_ = nullptr;
  std::size_t next_ = 0;
  std::string current_;
};

// The key of the simulator's status line.
inline constexpr std::string_view kStatusKey = "STATUS ";

// The simulator's own lines for a vessel, each handed to write(head, rest)
// in two parts that make the line together: its status line, then the lines
// of its block that it kept unread.
template <typename Write>
void OwnStateLines(const VesselObject& vessel, Write write) {
  write(kStatusKey, *vessel.status());
  if (vessel.kept_scenario_lines() == nullptr) return;
  for (const std::string& line : *vessel.kept_scenario_lines()) write(std::string_view(), line);
}
// The same lines, written to the block.
void WriteOwnState(const VesselObject& vessel, ScenarioBlock& block);
// Takes one of the simulator's own lines back into the vessel's state.
void ReadOwnState(VesselObject& vessel, std::string_view line);

// Saves a vessel's block: a module vessel writes it through its clbkSaveState,
// a generic vessel has the simulator write its own lines. Each line is handed
// to take as it is written, the view valid during the call.
void SaveVesselState(const VesselObject& vessel,
                     const std::function<void(std::string_view line)>& take);
// The lines of the same block.
std::vector<std::string> SaveVesselState(const VesselObject& vessel);
// Creates a module vessel from its block as the simulator does: ovcInit, class
// setup, then clbkLoadState with the block's lines, the vessel itself as the
// status pointer. Null when the module creates no interface.
VesselObject* LoadModuleVessel(World& world, std::string name, std::string_view class_name,
                               const VesselModule& module,
                               const std::vector<std::string_view>& lines);
// Views of owned lines, as a block to read takes them.
inline std::vector<std::string_view> LineViews(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}
// The block as text, each line ended by a newline.
std::string BlockText(const std::vector<std::string>& lines);

}  // namespace sim
