#include "run/simulation.h"

#include "core/scenario.h"
#include "input/input_error.h"
#include "input/text.h"
#include "run/addon_layout.h"
#include "run/scenario_file.h"
#include "views/text_formats.h"

namespace sim {

namespace {

// A payload's block: its mass, where it is attached, then the simulator's
// own lines for it.
std::vector<std::string> PayloadBlock(const VesselObject& payload) {
  ScenarioBlock block;
  block.Write("MASS " + NumberText(payload.empty_mass));
  if (payload.attached_to != nullptr) {
    block.Write("ATTACHED " + payload.attached_to->owner()->name() + ":" +
                *payload.attached_to->id());
  }
  WriteOwnState(payload, block);
  return block.lines();
}

void Attach(const std::string& path, World& world, VesselObject& child,
            const PayloadEntry& payload) {
  VesselObject* parent = world.Find(payload.parent);
  if (parent == nullptr) {
    throw InputError(path, payload.attached_line,
                     "unknown vessel \"" + Echoed(payload.parent) + "\"");
  }
  AttachmentObject* point = World::FindAttachment(*parent, payload.point_id);
  if (point == nullptr) {
    throw InputError(
        path, payload.attached_line,
        "unknown port id \"" + Echoed(payload.point_id) + "\" on " + Echoed(payload.parent));
  }
  if (point->child != nullptr) {
    throw InputError(path, payload.attached_line,
                     "port " + Echoed(payload.point_id) + " of " + Echoed(payload.parent) +
                         " already holds " + point->child->name());
  }
  World::Attach(child, *point);
}

}  // namespace

Simulation::Simulation(std::string addon_root)
    : world_(world()), addon_root_(std::move(addon_root)) {}

Simulation::~Simulation() { world_.Clear(); }

// A class's configuration is read and its module opened once, as the
// simulator does: later vessels of the class find it here.
const VesselModule& Simulation::ModuleOfClass(const std::string& class_name) {
  const auto known = module_of_class_.find(class_name);
  if (known != module_of_class_.end()) return *known->second;
  const std::string path = ModulePathOfClass(addon_root_, class_name);
  auto& module = modules_[path];
  if (module == nullptr) {
    std::string error;
    module = VesselModule::Open(path, error);
    if (module == nullptr) {
      modules_.erase(path);
      throw InputError("cannot load the module of class \"" + class_name + "\": " + error);
    }
  }
  module_of_class_.emplace(class_name, module.get());
  return *module;
}

VesselObject& Simulation::AddVessel(const std::string& name, const std::string& class_name) {
  VesselObject* vessel = LoadModuleVessel(world(), name, class_name, ModuleOfClass(class_name), {});
  if (vessel == nullptr) throw InputError("the module of class " + class_name + " made no vessel");
  return *vessel;
}

void Simulation::LoadScenario(const std::string& path,
                              const std::function<void(std::size_t vessels)>& loading) {
  std::vector<std::pair<VesselObject*, PayloadEntry>> attached;
  const std::string name = path == kStandardInput ? kStandardInputName : path;
  std::size_t vessels = 0;
  ReadScenarioFile(path, [&](ScenarioEntry&& entry) {
    LoadEntry(name, entry, attached);
    if (loading) loading(++vessels);
  });
  for (const auto& [payload, lines] : attached) Attach(name, world(), *payload, lines);
}

void Simulation::LoadEntry(const std::string& path, const ScenarioEntry& entry,
                           std::vector<std::pair<VesselObject*, PayloadEntry>>& attached) {
  if (world().Find(entry.name) != nullptr) {
    throw InputError(path, entry.line,
                     "a vessel named \"" + Echoed(entry.name) + "\" already exists");
  }
  if (entry.class_name == kPayloadClass) {
    PayloadEntry lines = ReadPayloadEntry(path, entry);
    VesselObject& payload = world().AddVessel(entry.name, entry.class_name);
    payload.empty_mass = lines.mass;
    for (const std::string& line : lines.others) ReadOwnState(payload, line);
    if (lines.parent.empty()) return;
    // Attached at once when its parent is there, as a scenario lists a
    // ring before its payloads; otherwise once every vessel is, as a parent
    // may come later.
    if (world().Find(lines.parent) != nullptr) {
      Attach(path, world(), payload, lines);
      return;
    }
    lines.others = {};
    attached.emplace_back(&payload, std::move(lines));
    return;
  }
  const VesselModule* module = nullptr;
  try {
    module = &ModuleOfClass(entry.class_name);
  } catch (const InputError& error) {
    throw InputError(path, entry.line, error.what());
  }
  if (LoadModuleVessel(world(), entry.name, entry.class_name, *module, entry.lines) == nullptr) {
    throw InputError(path, entry.line,
                     "the module of class " + entry.class_name + " made no vessel");
  }
}

void Simulation::WriteScenario(std::FILE* out) const {
  std::fputs(kScenarioStart, out);
  for (const VesselObject& vessel : world().vessels()) {
    ScenarioEntry entry;
    entry.name = vessel.name();
    entry.class_name = *vessel.class_name();
    entry.lines = vessel.interface != nullptr ? SaveVesselState(vessel) : PayloadBlock(vessel);
    std::fputs(ScenarioBlockText(entry).c_str(), out);
  }
  std::fputs(kScenarioEnd, out);
}

std::vector<VesselObject*> Simulation::ModuleVessels() const {
  std::vector<VesselObject*> vessels;
  for (VesselObject& vessel : world().vessels()) {
    if (vessel.interface != nullptr) vessels.push_back(&vessel);
  }
  return vessels;
}

}  // namespace sim
