// Counts and records of what the module asks and tells the simulator, per
// vessel and module-wide. The counts are kept without allocating, so that
// per-step callbacks can be measured; the texts of class setup and scenario
// loading are kept as they come. The counters watch the world from the start
// of every test program that links them; clearing the world forgets them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/host_probe.h"

namespace sim {

// A line of a scenario block that a module handed back to the simulator's
// parser, with the status pointer that came with it.
struct ParsedScenarioLine {
  std::string line;
  void* status = nullptr;

  bool operator==(const ParsedScenarioLine& other) const {
    return line == other.line && status == other.status;
  }
};

struct VesselCounts {
  static constexpr int kPoints = 32;

  int attachment_queries = 0;  // GetAttachmentStatus calls through the vessel's interface
  int mass_queries = 0;        // oapiGetMass calls for the vessel
  int name_queries = 0;        // oapiGetObjectName calls for the vessel
  int default_hud_draws = 0;   // calls of the default Sketchpad HUD callback
  // DetachChild calls for each of the vessel's points, by the point's place,
  // empty or not.
  std::array<int, kPoints> detach_requests{};
  // The call number (HostProbe::NumberCall) of the latest call of each kind,
  // so that tests can order it against other calls, a drawing surface's too.
  unsigned long latest_attachment_query = 0;
  unsigned long latest_name_query = 0;
  unsigned long latest_default_hud_draw = 0;
};

// What the vessel's module told the simulator, in order.
struct VesselTexts {
  std::vector<std::string> definition_calls;              // of class setup
  std::vector<ParsedScenarioLine> parsed_scenario_lines;  // handed back while loading
};

class HostCounters final : public HostProbe {
 public:
  HostCounters() = default;

  // The vessel's counts; zero for a vessel that was asked nothing.
  VesselCounts Of(const VesselObject& vessel) const;
  // The vessel's texts; empty for a vessel that told nothing.
  const VesselTexts& TextsOf(const VesselObject& vessel) const;

  int date_to_int_calls = 0;
  std::optional<int> date_to_int_answer;  // when set, Date2Int answers this
  std::vector<HINSTANCE> init_lib_calls;  // module-wide, in order
  // The arguments of the latest call of each drag function.
  std::optional<std::array<double, 3>> induced_drag_arguments;
  std::optional<std::array<double, 5>> wave_drag_arguments;

  void AttachmentQueried(const VesselObject& vessel) override;
  void MassQueried(const VesselObject& vessel) override;
  void NameQueried(const VesselObject& vessel) override;
  void DefaultHudDrawn(const VesselObject& vessel) override;
  std::optional<int> DateConverted() override;
  void Defined(const VesselObject& vessel, std::string call) override;
  void ScenarioLineParsed(const VesselObject& vessel, const char* line, void* status) override;
  void DetachRequested(const AttachmentObject& point) override;
  void InducedDragAsked(const std::array<double, 3>& arguments) override;
  void WaveDragAsked(const std::array<double, 5>& arguments) override;
  void ModuleCalled(std::string_view /*function*/, std::initializer_list<CallValue> /*arguments*/,
                    std::initializer_list<CallValue> /*results*/) override {}
  void LibraryStarted(HINSTANCE module) override;
  unsigned long NumberCall() override;
  void VesselRemoved(const VesselObject& vessel) override;
  void WorldCleared() override;

 private:
  static constexpr int kVessels = 64;
  struct Entry {
    const VesselObject* vessel = nullptr;
    VesselCounts counts;
    VesselTexts texts;
  };
  Entry& Find(const VesselObject& vessel);

  std::array<Entry, kVessels> entries_{};
  unsigned long calls_numbered_ = 0;
};

HostCounters& host_counters();

}  // namespace sim
