// The module computes the same, to the bit, whatever x87 control word the
// thread that calls it has left: each result is the one computed under 53-bit
// precision rounding to nearest, and the caller gets its own word back. On
// 32-bit x86 that holds only for code that computes in SSE2, and for the C
// run-time's x87 functions only under the module's own control word.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/recording_sketchpad.h"
#include "core/world.h"
#include "support/module_fixture.h"
#include "support/x87_precision.h"

#if defined(__i386__) || defined(__x86_64__)

namespace x87 {

// A state shows as its name where a test prints its parameter.
void PrintTo(const CallerState& state, std::ostream* out) { *out << state.name; }

}  // namespace x87

#endif

namespace {

#if defined(__i386__) || defined(__x86_64__)

// Everything the module computes in floating point, as the host sees it: each
// value with what it was computed from.
struct Results {
  std::vector<std::string> cases;
  std::vector<double> values;
  int calls_that_left_another_state = 0;

  void Add(std::string what, double value) {
    cases.push_back(std::move(what));
    values.push_back(value);
  }
};

std::string Text(const char* format, double first, double second = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, first, second);
  return text;
}

// A value's bits, to compare to the bit: a NaN equals itself, 0 and -0 differ.
std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// How many values moved, and the first of them at full precision; empty when
// none did.
std::string FirstMoved(const Results& got, const Results& expected) {
  if (got.values.size() != expected.values.size()) {
    return std::to_string(got.values.size()) + " values, not " +
           std::to_string(expected.values.size());
  }
  std::string first;
  std::size_t count = 0;
  for (std::size_t i = 0; i < got.values.size(); ++i) {
    if (Bits(got.values[i]) == Bits(expected.values[i])) continue;
    if (count++ == 0) {
      first = expected.cases[i] +
              Text(": expected %.17g, got %.17g", expected.values[i], got.values[i]);
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " of " + std::to_string(got.values.size()) +
         " values moved; the first, " + first;
}

class CallerPrecision : public LoadedModule,
                        public ::testing::WithParamInterface<x87::CallerState> {
 protected:
  // The results of a freshly loaded module, every call into it made under
  // the state's control word (the node tables are filled under it too); the
  // test's own arithmetic keeps the word it had.
  Results ComputeUnder(const x87::CallerState& state) {
    TearDown();
    SetUp();
    state_ = &state;
    Results results;
    VesselObject* ring = nullptr;
    Call(results, [&] { ring = &AddRing(); });
    if (ring == nullptr) return results;
    DrawHuds(*ring, results);
    WeighPayloads(*ring, results);
    SweepDrag(*ring, results);
    return results;
  }

 private:
  template <typename Module>
  void Call(Results& results, Module call) const {
    if (!x87::AtControlWord(*state_, call)) ++results.calls_that_left_another_state;
  }

  void DrawHuds(const VesselObject& ring, Results& results) const {
    sim::RecordingSketchpad sketchpad;
    for (const auto& size : x87::kHudSizes) {
      const HUDPAINTSPEC spec = {size[0], size[1], size[0] / 2, size[1] / 2};
      sketchpad.Clear();
      Call(results, [&] { Callbacks(ring).clbkDrawHUD(0, &spec, &sketchpad); });
      int line = 0;
      for (const sim::SketchpadCall& call : sketchpad.calls()) {
        if (call.kind != sim::SketchpadCall::Kind::kText) continue;
        const std::string hud = "HUD " + std::to_string(size[0]) + " x " + std::to_string(size[1]) +
                                ", line " + std::to_string(++line);
        results.Add(hud + ", x", call.x);
        results.Add(hud + ", y", call.y);
      }
    }
  }

  // The empty mass after a step with one payload more each time.
  void WeighPayloads(VesselObject& ring, Results& results) const {
    const char* const ports[] = {"PL1", "PL2", "PL3"};
    const char* const names[] = {"A", "B", "C"};
    int payload = 0;
    for (const double mass : x87::kPayloadMasses) {
      sim::world().AttachPayload(ring, ports[payload], names[payload], mass);
      Call(results, [&] { Callbacks(ring).clbkStepBegin(1.0, 0.1, 51000.0); });
      results.Add(Text("empty mass with a payload of %.17g kg", mass) + " on " + ports[payload++],
                  ring.empty_mass);
    }
  }

  void SweepDrag(const VesselObject& ring, Results& results) const {
    x87::ForEachSweepPoint(
        ring, [&](const char* name, const AirfoilObject& airfoil, double aoa, double mach) {
          double cl = 0.0;
          double cm = 0.0;
          double cd = 0.0;
          Call(results, [&] {
            airfoil.coefficients(ring.interface, aoa, mach, 1e6, airfoil.context, &cl, &cm, &cd);
          });
          results.Add(name + Text(" airfoil's drag at %.17g rad, Mach %g", aoa, mach), cd);
        });
  }

  const x87::CallerState* state_ = &x87::kDoubleToNearest;
};

TEST_P(CallerPrecision, HudMassesAndDragAreThoseOfDoublePrecisionToNearest) {
  const Results expected = ComputeUnder(x87::kDoubleToNearest);
  const std::size_t sweep = std::size(x87::kMachs) * x87::kSweepCount;
  ASSERT_EQ(expected.values.size(),
            std::size(x87::kHudSizes) * 3 * 2 + std::size(x87::kPayloadMasses) + 2 * sweep);
  ASSERT_EQ(expected.values[0], 10) << "2500 x 1821 is not shifted";
  const Results results = ComputeUnder(GetParam());
  EXPECT_EQ(FirstMoved(results, expected), "");
  EXPECT_EQ(results.calls_that_left_another_state, 0)
      << "calls gave back another control word, or an exception flag set";
}

INSTANTIATE_TEST_SUITE_P(Caller, CallerPrecision, ::testing::ValuesIn(x87::kCallerStates),
                         [](const ::testing::TestParamInfo<x87::CallerState>& state) {
                           return std::string(state.param.id);
                         });

#else

TEST(CallerPrecision, HudMassesAndDragAreThoseOfDoublePrecisionToNearest) {
  GTEST_SKIP() << "no x87 control word on this processor";
}

#endif

}  // namespace
