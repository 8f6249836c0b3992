// The x86_64 module's airfoil coefficients over the drag sweep, as the host
// stand-in gets them from vantrel.so: what the 32-bit DLLs, run in a CPU
// emulator, must compute to the bit. Prints, one a line, each drag term the
// module asked the host for, "name arguments... = result", then each
// coefficient triple, "airfoil aoa mach = cl cm cd"; every double as the 16
// hex digits of its bits. tests/windows/airfoil_sweep.py turns this into the
// reference that tests/expected/airfoil_sweep.txt holds.
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "core/module_loader.h"
#include "core/world.h"
#include "host/api.h"
#include "support/quiet_probe.h"
#include "support/x87_precision.h"

namespace {

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

template <typename Values>
void PrintDoubles(const Values& values) {
  for (const double value : values) std::printf(" %016" PRIx64, Bits(value));
}

// "name arguments... = results...", one line.
template <typename Arguments, std::size_t Results>
void PrintRow(const char* name, const Arguments& arguments,
              const std::array<double, Results>& results) {
  std::printf("%s", name);
  PrintDoubles(arguments);
  std::printf(" =");
  PrintDoubles(results);
  std::printf("\n");
}

// The arguments of each call of a drag term, once each, by their bits.
template <std::size_t Size>
using Calls = std::map<std::array<std::uint64_t, Size>, std::array<double, Size>>;

template <std::size_t Size>
void Keep(Calls<Size>& calls, const std::array<double, Size>& arguments) {
  std::array<std::uint64_t, Size> key{};
  for (std::size_t i = 0; i < Size; ++i) key[i] = Bits(arguments[i]);
  calls.emplace(key, arguments);
}

// Keeps the arguments of every drag term the module asks for.
class DragTerms final : public sim::QuietProbe {
 public:
  Calls<3> induced;
  Calls<5> wave;

  void InducedDragAsked(const std::array<double, 3>& arguments) override {
    Keep(induced, arguments);
  }
  void WaveDragAsked(const std::array<double, 5>& arguments) override { Keep(wave, arguments); }
};

}  // namespace

int main() {
  std::string error;
  const std::unique_ptr<sim::VesselModule> module =
      sim::VesselModule::Open(VANTREL_MODULE_PATH, error);
  if (module == nullptr) {
    std::fprintf(stderr, "airfoil_sweep: %s\n", error.c_str());
    return 1;
  }
  const VesselObject* ring = sim::world().AddModuleVessel("Ring", "vantrel", *module);
  DragTerms terms;
  sim::World::probe = &terms;
  x87::ForEachSweepPoint(
      *ring, [ring](const char* name, const AirfoilObject& airfoil, double aoa, double mach) {
        double cl = 0.0;
        double cm = 0.0;
        double cd = 0.0;
        airfoil.coefficients(ring->interface, aoa, mach, 1e6, airfoil.context, &cl, &cm, &cd);
        PrintRow(name, std::array<double, 2>{aoa, mach}, std::array<double, 3>{cl, cm, cd});
      });
  sim::World::probe = nullptr;
  for (const auto& [key, arguments] : terms.induced) {
    PrintRow("oapiGetInducedDrag", arguments,
             std::array<double, 1>{oapiGetInducedDrag(arguments[0], arguments[1], arguments[2])});
  }
  for (const auto& [key, arguments] : terms.wave) {
    PrintRow("oapiGetWaveDrag", arguments,
             std::array<double, 1>{oapiGetWaveDrag(arguments[0], arguments[1], arguments[2],
                                                   arguments[3], arguments[4])});
  }
  sim::world().Clear();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
