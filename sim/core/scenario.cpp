// The simulator's scenario services for modules: the reading and writing of a
// vessel's block, and its parser for the lines a module hands back.
#include "core/scenario.h"

#include <string_view>

#include "host/api.h"
#include "host/vessel.h"

namespace sim {

// Returns false for a block made for writing, or once every line has been handed out. Otherwise
// the line is copied into current_, so the module gets a buffer it may change and that ends in a
// terminator, while the block's own lines stay untouched; the next call replaces that text.
bool ScenarioBlock::NextLine(char*& line) {
  if (reading_ == nullptr || next_ == reading_->size()) return false;
  current_ = (*reading_)[next_++];
  line = current_.data();
  return true;
}

// The line is built in the same string each time, so a block of many lines reuses one buffer, and
// take sees a view that the next Write overwrites. A block made for reading has no take, and what
// is written to it is dropped.
void ScenarioBlock::Write(std::initializer_list<std::string_view> parts) {
  written_.clear();
  for (const std::string_view part : parts) written_.append(part);
  if (take_) take_(written_);
}

// Each head and rest pair becomes one line: the status line is "STATUS " followed by the status,
// and a kept line has an empty head and comes back exactly as it was read.
void WriteOwnState(const VesselObject& vessel, ScenarioBlock& block) {
  OwnStateLines(vessel, [&block](std::string_view head, std::string_view rest) {
    block.Write({head, rest});
  });
}

// The key includes its space, so "STATUS Landed" sets the status to "Landed", and a later status
// line replaces an earlier one. Every other line is kept as it is, in order, and the list is made
// when the first such line arrives.
void ReadOwnState(VesselObject& vessel, std::string_view line) {
  if (line.substr(0, kStatusKey.size()) == kStatusKey) {
    vessel.status() = &world().Intern(line.substr(kStatusKey.size()));
  } else {
    if (vessel.kept_scenario_lines() == nullptr) {
      vessel.kept_scenario_lines() = std::make_unique<std::vector<std::string>>();
    }
    vessel.kept_scenario_lines()->emplace_back(line);
  }
}

// A module's writes reach the block through oapiWriteScenario_string, which calls Write, which
// hands each line to take.
void SaveVesselState(const VesselObject& vessel,
                     const std::function<void(std::string_view line)>& take) {
  ScenarioBlock block(take);
  if (vessel.interface != nullptr) {
    Callbacks(vessel).clbkSaveState(&block);
  } else {
    WriteOwnState(vessel, block);
  }
}

std::vector<std::string> SaveVesselState(const VesselObject& vessel) {
  std::vector<std::string> lines;
  // Each view is copied at once, because it is valid only while take runs.
  SaveVesselState(vessel, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

VesselObject* LoadModuleVessel(World& world, std::string name, std::string_view class_name,
                               const VesselModule& module,
                               const std::vector<std::string_view>& lines) {
  VesselObject* vessel = world.AddModuleVessel(std::move(name), class_name, module);
  // AddModuleVessel has already removed the vessel when ovcInit gave no interface.
  if (vessel == nullptr) return nullptr;
  // The block points at lines, so lines must stay alive through clbkLoadState.
  ScenarioBlock block(lines);
  Callbacks(*vessel).clbkLoadState(&block, vessel);
  return vessel;
}

std::string BlockText(const std::vector<std::string>& lines) {
  std::string text;
  // For example, {"A", "B"} becomes "A\nB\n", and no lines give an empty string.
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

}  // namespace sim

bool oapiReadScenario_nextline(void* scenario, char*& line) {
  const bool read = static_cast<sim::ScenarioBlock*>(scenario)->NextLine(line);
  if (sim::World::probe != nullptr) {
    // line is set only when a line was read, so it is shown to the probe only then.
    if (read) {
      sim::World::probe->ModuleCalled("oapiReadScenario_nextline", {sim::Pointer(scenario)},
                                      {sim::Of(read), sim::Text(line)});
    } else {
      sim::World::probe->ModuleCalled("oapiReadScenario_nextline", {sim::Pointer(scenario)},
                                      {sim::Of(read)});
    }
  }
  return read;
}

// Key and value become one line, "KEY VALUE" (host/api.h).
// NOLINTNEXTLINE(readability-non-const-parameter): the simulator's signature
void oapiWriteScenario_string(void* scenario, char* key, char* value) {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ModuleCalled("oapiWriteScenario_string",
                                    {sim::Pointer(scenario), sim::Text(key), sim::Text(value)}, {});
  }
  // Key "FUEL" and value "0.5" make the line "FUEL 0.5".
  static_cast<sim::ScenarioBlock*>(scenario)->Write({key, " ", value});
}

// Takes the line into the vessel's own state. The status pointer is only
// shown to a probe: modules pass on what they got.
// NOLINTNEXTLINE(readability-non-const-parameter): the simulator's signature
void VESSEL::ParseScenarioLineEx(char* line, void* status) const {
  if (sim::World::probe != nullptr) {
    sim::World::probe->ScenarioLineParsed(*vessel_, line, status);
    sim::World::probe->ModuleCalled("ParseScenarioLineEx",
                                    {sim::Of(vessel_), sim::Text(line), sim::Pointer(status)}, {});
  }
  // Status lines set the vessel's status; every other line is kept and written back on saving.
  sim::ReadOwnState(*vessel_, line);
}
