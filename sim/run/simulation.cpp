/*
 * Builds the world's vessels from a scenario file and writes them back out. LoadScenario streams
 * each block from ReadScenarioFile into LoadEntry. LoadEntry builds payloads itself from their
 * MASS and ATTACHED lines and hands every other class to its module, which ModuleOfClass opens
 * once and caches. A payload whose parent block comes later is queued as a LaterAttachment and
 * attached once the whole file is read. WriteScenario walks the world's vessels in order and
 * writes module vessels through their saved state and payloads through their own lines.
 */
#include "run/simulation.h"

#include "core/scenario.h"
#include "input/input_error.h"
#include "input/text.h"
#include "run/addon_layout.h"
#include "run/block_writer.h"
#include "run/scenario_file.h"
#include "views/text_formats.h"

namespace sim {

namespace {

// A line of a block, indented, in the text of the file.
void AppendLine(std::string& text, std::string_view head, std::string_view rest = {}) {
  // The two blanks match what ScenarioBlockText writes; the reader drops leading white space, so
  // they do not change what is read back.
  text.append("  ").append(head).append(rest).push_back('\n');
}

// A payload's block's lines: its mass, where it is attached, then the
// simulator's own lines for it.
void AppendPayloadLines(std::string& text, const VesselObject& payload) {
  text.append("  MASS ");
  // The number must read back through ReadPayloadEntry's MASS check, which rejects negative and
  // non-finite values.
  AppendNumber(text, payload.empty_mass);
  text.push_back('\n');
  // Only attached payloads get an ATTACHED line. The parent's name cannot hold a colon, since
  // "Name:Class" is split at its first colon, so the reader's split at the first colon finds the
  // same parent and port.
  if (payload.attached_to != nullptr) {
    text.append("  ATTACHED ")
        .append(payload.attached_to->owner()->name())
        .append(":")
        .append(*payload.attached_to->id())
        .push_back('\n');
  }
  // The simulator's own lines follow, which LoadEntry feeds back one at a time through
  // ReadOwnState.
  OwnStateLines(payload, [&text](std::string_view head, std::string_view rest) {
    AppendLine(text, head, rest);
  });
}

// Attaches child to the point of the parent found by that name (null when
// none is), as the ATTACHED line on the file's line says.
void Attach(const std::string& path, LineNumber line, VesselObject* parent, VesselObject& child,
            std::string_view parent_name, std::string_view point_id) {
  // A null parent means no vessel has that name; for a deferred attachment, that is checked after
  // every block has been read.
  if (parent == nullptr) {
    throw InputError(path, line, "unknown vessel \"" + Echoed(parent_name) + "\"");
  }
  AttachmentObject* point = World::FindAttachment(*parent, point_id);
  if (point == nullptr) {
    throw InputError(path, line,
                     "unknown port id \"" + Echoed(point_id) + "\" on " + Echoed(parent_name));
  }
  // A port holds one child: a second payload naming the same port is rejected, and the message
  // names the vessel already there.
  if (point->child != nullptr) {
    throw InputError(path, line,
                     "port " + Echoed(point_id) + " of " + Echoed(parent_name) + " already holds " +
                         point->child->name());
  }
  World::Attach(child, *point);
}

}  // namespace

Simulation::Simulation(std::string addon_root)
    : world_(world()), addon_root_(std::move(addon_root)) {}

// The members, and with them the modules in modules_, are destroyed only after this body runs, so
// every vessel is removed while its module is still open.
Simulation::~Simulation() { world_.Clear(); }

// A class's configuration is read and its module opened once, as the
// simulator does: later vessels of the class find it here.
const VesselModule& Simulation::ModuleOfClass(std::string_view class_name) {
  // std::less<> lets the string_view find its entry without building a string.
  const auto known = module_of_class_.find(class_name);
  if (known != module_of_class_.end()) return *known->second;
  const std::string path = ModulePathOfClass(addon_root_, std::string(class_name));
  // modules_ is keyed by path, so classes that give the same path share one opened module.
  auto& module = modules_[path];
  if (module == nullptr) {
    std::string error;
    module = VesselModule::Open(path, error);
    if (module == nullptr) {
      // Drops the empty slot that operator[] made, so that modules_ holds only opened modules.
      modules_.erase(path);
      throw InputError("cannot load the module of class \"" + std::string(class_name) +
                       "\": " + error);
    }
  }
  module_of_class_.emplace(class_name, module.get());
  return *module;
}

VesselObject& Simulation::AddVessel(const std::string& name, const std::string& class_name) {
  VesselObject* vessel = LoadModuleVessel(world(), name, class_name, ModuleOfClass(class_name),
                                          std::vector<std::string_view>{});
  if (vessel == nullptr) throw InputError("the module of class " + class_name + " made no vessel");
  return *vessel;
}

void Simulation::LoadScenario(const std::string& path,
                              const std::function<void(std::size_t vessels)>& loading) {
  std::vector<LaterAttachment> later;
  // Messages name standard input in words rather than by "-".
  const std::string name = path == kStandardInput ? kStandardInputName : path;
  std::size_t vessels = 0;
  ReadScenarioFile(path, [&](const ScenarioEntry& entry) {
    LoadEntry(name, entry, later);
    // A throw from loading stops the read; ReadScenarioFile closes the file before passing it on.
    if (loading) loading(++vessels);
  });
  // Deferred attachments run in file order, once every block is a vessel.
  for (const LaterAttachment& attachment : later) {
    Attach(name, attachment.line, world().Find(attachment.parent), *attachment.payload,
           attachment.parent, attachment.point_id);
  }
}

void Simulation::LoadEntry(const std::string& path, const ScenarioEntry& entry,
                           std::vector<LaterAttachment>& later) {
  // A duplicate name is rejected before anything is created, so the first vessel of that name
  // stays as it was.
  if (world().Find(entry.name) != nullptr) {
    throw InputError(path, entry.line,
                     "a vessel named \"" + Echoed(entry.name) + "\" already exists");
  }
  // The payload class has no module; its vessel is built here from its lines.
  if (entry.class_name == kPayloadClass) {
    const PayloadEntry lines = ReadPayloadEntry(path, entry);
    VesselObject& payload = world().AddVessel(std::string(entry.name), entry.class_name);
    payload.empty_mass = lines.mass;
    for (const std::string_view line : lines.others) ReadOwnState(payload, line);
    if (lines.parent.empty()) return;
    // Attached at once when its parent is there, as a scenario lists a
    // ring before its payloads; otherwise once every vessel is, as a parent
    // may come later.
    if (VesselObject* parent = world().Find(lines.parent)) {
      Attach(path, lines.attached_line, parent, payload, lines.parent, lines.point_id);
      return;
    }
    // The parent and port id are copied, because the entry's views are valid only while the block
    // is being taken.
    later.push_back(
        {&payload, std::string(lines.parent), std::string(lines.point_id), lines.attached_line});
    return;
  }
  const VesselModule* module = nullptr;
  try {
    // The module's error carries no place; it is thrown again with the file and the line of the
    // block's "Name:Class".
    module = &ModuleOfClass(entry.class_name);
  } catch (const InputError& error) {
    throw InputError(path, entry.line, error.what());
  }
  if (LoadModuleVessel(world(), std::string(entry.name), entry.class_name, *module, entry.lines) ==
      nullptr) {
    throw InputError(path, entry.line,
                     "the module of class " + std::string(entry.class_name) + " made no vessel");
  }
}

void Simulation::WriteScenario(std::FILE* out) const {
  BlockWriter file(out);
  std::string& text = file.text();
  text = kScenarioStart;
  for (const VesselObject& vessel : world().vessels()) {
    text.append(vessel.name()).append(":").append(*vessel.class_name()).push_back('\n');
    // A vessel with an interface came from a module and saves its own state; the others are
    // payloads. ModuleVessels uses the same test.
    if (vessel.interface != nullptr) {
      SaveVesselState(vessel, [&text](std::string_view line) { AppendLine(text, line); });
    } else {
      AppendPayloadLines(text, vessel);
    }
    text.append("END\n");
    // Each vessel's block is handed to the writer as soon as it is complete.
    file.WriteFullBlock();
  }
  text.append(kScenarioEnd);
  file.Write();
}

std::vector<VesselObject*> Simulation::ModuleVessels() const {
  std::vector<VesselObject*> vessels;
  for (VesselObject& vessel : world().vessels()) {
    if (vessel.interface != nullptr) vessels.push_back(&vessel);
  }
  return vessels;
}

}  // namespace sim
