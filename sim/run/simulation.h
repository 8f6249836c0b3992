// A simulation session of the stand-in: the vessels of a scenario in the
// world, the modules that define their classes, and the scenario written back.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/module_loader.h"
#include "core/world.h"
#include "run/scenario_file.h"

namespace sim {

class Simulation {
 public:
  // Modules are found under the add-on root (Modules/, Config/Vessels/).
  explicit Simulation(std::string addon_root);
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;
  Simulation(Simulation&&) = delete;
  Simulation& operator=(Simulation&&) = delete;
  // Removes every vessel before the modules close.
  ~Simulation();

  // Creates the vessels of a scenario file; throws InputError naming the file
  // and line of what is wrong. loading, when given, is told the vessels made
  // so far after each block, and may throw to stop.
  void LoadScenario(const std::string& path,
                    const std::function<void(std::size_t vessels)>& loading = {});
  // Creates one vessel of a module's class, set up with no scenario lines.
  VesselObject& AddVessel(const std::string& name, const std::string& class_name);

  // Writes the scenario file of the world's vessels as they are now, a block
  // at a time.
  void WriteScenario(std::FILE* out) const;

  // The vessels whose classes a module defines, in the world's order.
  std::vector<VesselObject*> ModuleVessels() const;

 private:
  const VesselModule& ModuleOfClass(std::string_view class_name);
  // A payload whose parent comes later in the scenario: attached once every
  // vessel is there.
  struct LaterAttachment {
    VesselObject* payload;
    std::string parent;
    std::string point_id;
    LineNumber line;  // of the ATTACHED line
  };
  // Creates the vessel of one block; a payload to attach later is added to
  // later.
  void LoadEntry(const std::string& path, const ScenarioEntry& entry,
                 std::vector<LaterAttachment>& later);

  // The one world, made before the simulation so that it outlives one that
  // lives to the program's exit.
  World& world_;
  std::string addon_root_;
  std::map<std::string, std::unique_ptr<VesselModule>> modules_;             // by path
  std::map<std::string, const VesselModule*, std::less<>> module_of_class_;  // by class name
};

}  // namespace sim
