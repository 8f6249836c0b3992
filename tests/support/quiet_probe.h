// A probe that hears everything and keeps nothing: a test program that wants
// some of what the host tells derives from it and overrides only that.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/host_probe.h"

namespace sim {

class QuietProbe : public HostProbe {
 public:
  QuietProbe() = default;
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;
  QuietProbe(QuietProbe&&) = delete;
  QuietProbe& operator=(QuietProbe&&) = delete;
  ~QuietProbe() = default;

  void AttachmentQueried(const VesselObject& /*vessel*/) override {}
  void MassQueried(const VesselObject& /*vessel*/) override {}
  void NameQueried(const VesselObject& /*vessel*/) override {}
  void DefaultHudDrawn(const VesselObject& /*vessel*/) override {}
  std::optional<int> DateConverted() override { return std::nullopt; }
  void Defined(const VesselObject& /*vessel*/, std::string /*call*/) override {}
  void ScenarioLineParsed(const VesselObject& /*vessel*/, const char* /*line*/,
                          void* /*status*/) override {}
  void DetachRequested(const AttachmentObject& /*point*/) override {}
  void InducedDragAsked(const std::array<double, 3>& /*arguments*/) override {}
  void WaveDragAsked(const std::array<double, 5>& /*arguments*/) override {}
  void ModuleCalled(std::string_view /*function*/, std::initializer_list<CallValue> /*arguments*/,
                    std::initializer_list<CallValue> /*results*/) override {}
  void LibraryStarted(HINSTANCE /*module*/) override {}
  unsigned long NumberCall() override { return 0; }
  void VesselRemoved(const VesselObject& /*vessel*/) override {}
  void WorldCleared() override {}
};

}  // namespace sim
