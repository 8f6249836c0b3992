/*
 * Turns the options into the outputs a run writes, each a file paired with a writer called only
 * after the run, and checks every file before the run starts; WriteOutputs then stages each
 * writer's text and commits them all at once. Most writers capture options, plan, simulation,
 * flight or records by reference, so those must outlive the returned list, while the mesh, its
 * port labels and its title are read at planning time and kept by value. The trace gets no writer:
 * its file is checked here while the run writes it.
 */
#include "cli/output_plan.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli/ending_signals.h"
#include "core/world.h"
#include "input/input_error.h"
#include "input/text.h"
#include "run/polar.h"
#include "run/ring_record.h"
#include "run/vessel_mesh.h"
#include "views/hud_svg.h"
#include "views/mass_plot.h"
#include "views/mesh_svg.h"
#include "views/polar_chart.h"
#include "views/ring_svg.h"

namespace sim {

namespace {

// An output written whole from its text.
std::function<void(std::FILE*)> Text(std::function<std::string()> make) {
  // make runs only when the writer is called, so the text is built after the run rather than while
  // planning.
  return [make = std::move(make)](std::FILE* out) { std::fputs(make().c_str(), out); };
}

}  // namespace

// Outputs are listed in a fixed order, and the frames come last, so the checks and the staging
// follow that order.
std::vector<Output> PlanOutputs(const Options& options, const Plan& plan,
                                const Simulation& simulation, const Flight& flight,
                                const RunRecords& records) {
  std::vector<Output> outputs;
  if (!options.save.empty()) {
    outputs.push_back(
        {{"--save", options.save}, [&](std::FILE* out) { simulation.WriteScenario(out); }});
  }
  if (!options.hud.empty()) {
    outputs.push_back({{"--hud", options.hud}, Text([&] {
                         RecordingSketchpad sketchpad;
                         flight.DrawHud(plan.hud_width, plan.hud_height, 1, sketchpad);
                         return HudSvg(HudCalls(sketchpad.calls()), plan.hud_width,
                                       plan.hud_height);
                       })});
  }
  if (!options.polar.empty()) {
    const std::vector<VesselObject*> vessels = simulation.ModuleVessels();
    if (vessels.empty()) throw InputError("--polar: the scenario has no vessel with airfoils");
    // Only the first module vessel gets a polar; a scenario without one fails here, before the
    // run, not after it.
    const VesselObject* vessel = vessels.front();
    // vessel is copied as a pointer, and options and plan are captured by reference, since the
    // writer runs long after this scope ends.
    outputs.push_back({{"--polar", options.polar}, Text([&options, &plan, vessel] {
                         const auto polars = ComputePolars(*vessel, plan.mach);
                         // The path picks the format: "polar.svg" gets a chart, while any other
                         // path, "-" or a device included, gets CSV.
                         return EndsWith(options.polar, ".svg") ? PolarSvg(polars)
                                                                : PolarCsv(polars);
                       })});
  }
  if (!options.trace.empty()) outputs.push_back({{"--trace", options.trace}, nullptr});
  if (!options.ring.empty()) {
    // The picture goes to the stream part by part, so it is never held whole in one string;
    // world() is read when the writer runs, after the run.
    outputs.push_back({{"--ring", options.ring}, [](std::FILE* out) {
                         WriteRingSvg(RecordRings(world()), [out](const std::string& part) {
                           std::fputs(part.c_str(), out);
                         });
                       }});
  }
  if (!options.mass_plot.empty()) {
    outputs.push_back({{"--mass-plot", options.mass_plot}, Text([&] {
                         return MassPlotSvg(records.trace.trace(), RecordRings(world()));
                       })});
  }
  if (!options.mesh.empty()) {
    // Read before the run, as the simulator reads it when the vessel is made.
    const std::vector<VesselObject*> vessels = simulation.ModuleVessels();
    if (vessels.empty()) throw InputError("--mesh: the scenario has no vessel of a module");
    const VesselObject& vessel = *vessels.front();
    // The mesh, the port labels and the title are computed now and moved into the lambda, matching
    // what the simulator read when it made the vessel.
    outputs.push_back({{"--mesh", options.mesh},
                       Text([mesh = ReadVesselMesh(plan.root, vessel), ports = PortLabels(vessel),
                             title = vessel.definition()->meshes.front()] {
                         return MeshSvg(mesh, ports, title + ".msh, as read back");
                       })});
  }
  if (!options.hud_dir.empty()) {
    // Each hud event draws a frame of every module vessel.
    const size_t vessels = simulation.ModuleVessels().size();
    // Two module vessels and three hud events give six frames, hud-1.svg to hud-6.svg; at() throws
    // when the run recorded fewer frames than this count.
    size_t frames = 0;
    for (const TimelineEvent& event : plan.events) {
      if (event.kind == TimelineEvent::Kind::kHud) frames += vessels;
    }
    for (size_t frame = 0; frame < frames; ++frame) {
      outputs.push_back(
          {{"--hud-dir", options.hud_dir + "/hud-" + std::to_string(frame + 1) + ".svg"},
           Text([&records, frame] { return HudFrameSvg(records.hud_frames.at(frame)); })});
    }
  }
  std::vector<OutputFile> files;
  files.reserve(outputs.size());
  // A folder that is not there yet is made when the outputs are written:
  // until then, check that it can be made, in place of the files it will hold.
  const bool folder_to_make = !options.hud_dir.empty() && !std::filesystem::exists(options.hud_dir);
  for (const Output& output : outputs) {
    // A folder still to be made has its frame files left out of the check, and the folder itself
    // is checked once in their place.
    if (!folder_to_make || output.file.option != "--hud-dir") files.push_back(output.file);
  }
  if (folder_to_make) files.push_back({"--hud-dir", options.hud_dir});
  // This also refuses two options that name the same file, such as --hud and --mesh both given
  // out.svg.
  CheckOutputFiles(files);
  return outputs;
}

void WriteOutputs(const std::vector<Output>& outputs, StagedOutputs& staged, OutputFolder& folder) {
  // The table first, for an output that goes to standard output too.
  FlushStandardOutput();
  // With no hud event there are no frames, so no folder is made even when --hud-dir was given.
  const bool frames = std::any_of(outputs.begin(), outputs.end(), [](const Output& output) {
    return output.file.option == "--hud-dir";
  });
  // Made before staging, because a frame's temporary file goes beside its target, inside this
  // folder.
  if (frames) folder.Make();
  for (const Output& output : outputs) {
    // Checked before each text is made, so a signal that came stops the work and nothing reaches a
    // target.
    StopIfInterrupted();
    // The trace has no writer and is skipped here.
    if (output.write) staged.Stage(output.file, output.write);
  }
  staged.Commit();
  // Reached only when Commit did not throw; otherwise the folder's destructor removes a folder
  // this run made.
  folder.Keep();
}

}  // namespace sim
