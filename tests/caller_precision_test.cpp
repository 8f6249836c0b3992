// The module computes the same, to the bit, whatever x87 precision the thread
// that calls it has set: a graphics client may lower it to 24 bits, and a
// process under wine starts with 64. On 32-bit x86 that holds only for code
// that computes in SSE2; x87 arithmetic rounds to the caller's precision.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/recording_sketchpad.h"
#include "core/world.h"
#include "support/module_fixture.h"
#include "support/x87_precision.h"

namespace {

#if defined(__i386__) || defined(__x86_64__)

const int kHuds[][2] = {{2500, 1821}, {2500, 1820}, {1280, 720}};  // 1821: the ratio's edge
const double kPayloadMasses[] = {1234.5678, 0.1, 77.7};
const double kMach = 0.9;
const int kAngleSteps = 720;
const double kPi = 3.141592653589793;

// Everything the module computes in floating point, as the host sees it.
struct Results {
  std::vector<int> hud_positions;  // x and y of each line, HUD after HUD
  std::vector<double> empty_masses;
  std::vector<double> drag;  // the vertical airfoil's, then the horizontal one's
};

// How many values differ, and the first of them with both at full precision;
// empty when none does.
std::string Differences(const std::vector<double>& got, const std::vector<double>& expected) {
  if (got.size() != expected.size()) return "a different number of values";
  std::string first;
  int count = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == expected[i]) continue;
    if (count++ == 0) {
      char text[120];
      std::snprintf(text, sizeof text, "value %zu: %.17g, not %.17g", i, got[i], expected[i]);
      first = text;
    }
  }
  return count == 0 ? "" : std::to_string(count) + " differ; " + first;
}

class CallerPrecision : public LoadedModule {
 protected:
  // The results of a freshly loaded module, every call into it made at the
  // precision (the node tables are filled at it too); the test's own
  // arithmetic keeps the precision it had.
  Results ComputeAt(const x87::Precision& precision) {
    TearDown();
    SetUp();
    precision_ = &precision;
    Results results;
    VesselObject* ring = nullptr;
    AtPrecision([&] { ring = &AddRing(); });
    if (ring == nullptr) return results;
    DrawHuds(*ring, results);
    WeighPayloads(*ring, results);
    SweepDrag(*ring, results);
    return results;
  }

 private:
  template <typename Call>
  void AtPrecision(Call call) const {
    x87::AtPrecision(*precision_, call);
  }

  void DrawHuds(const VesselObject& ring, Results& results) const {
    sim::RecordingSketchpad sketchpad;
    for (const auto& size : kHuds) {
      const HUDPAINTSPEC spec = {size[0], size[1], size[0] / 2, size[1] / 2};
      sketchpad.Clear();
      AtPrecision([&] { Callbacks(ring).clbkDrawHUD(0, &spec, &sketchpad); });
      for (const sim::SketchpadCall& call : sketchpad.calls()) {
        if (call.kind != sim::SketchpadCall::Kind::kText) continue;
        results.hud_positions.push_back(call.x);
        results.hud_positions.push_back(call.y);
      }
    }
  }

  // The empty mass after a step with one payload more each time.
  void WeighPayloads(VesselObject& ring, Results& results) const {
    const char* const ports[] = {"PL1", "PL2", "PL3"};
    const char* const names[] = {"A", "B", "C"};
    for (int payload = 0; payload < 3; ++payload) {
      sim::world().AttachPayload(ring, ports[payload], names[payload], kPayloadMasses[payload]);
      AtPrecision([&] { Callbacks(ring).clbkStepBegin(1.0, 0.1, 51000.0); });
      results.empty_masses.push_back(ring.empty_mass);
    }
  }

  void SweepDrag(const VesselObject& ring, Results& results) const {
    for (const auto& airfoil : ring.airfoils) {
      for (int step = 0; step <= kAngleSteps; ++step) {
        const double aoa = -kPi + 2 * kPi * step / kAngleSteps;
        double cl = 0.0;
        double cm = 0.0;
        double cd = 0.0;
        AtPrecision([&] {
          airfoil->coefficients(ring.interface, aoa, kMach, 1e6, airfoil->context, &cl, &cm, &cd);
        });
        results.drag.push_back(cd);
      }
    }
  }

  const x87::Precision* precision_ = &x87::kDoublePrecision;
};

TEST_F(CallerPrecision, HudEmptyMassAndDragAreTheSameAt24And64BitsAsAt53) {
  const Results expected = ComputeAt(x87::kDoublePrecision);
  ASSERT_EQ(expected.hud_positions.size(), 18U);
  ASSERT_EQ(expected.hud_positions[0], 10) << "2500 x 1821 is not shifted";
  ASSERT_EQ(expected.drag.size(), 2U * (kAngleSteps + 1));
  for (const x87::Precision& precision : x87::kOtherPrecisions) {
    SCOPED_TRACE(precision.name);
    const Results results = ComputeAt(precision);
    EXPECT_EQ(results.hud_positions, expected.hud_positions);
    EXPECT_EQ(Differences(results.empty_masses, expected.empty_masses), "");
    EXPECT_EQ(Differences(results.drag, expected.drag), "");
  }
}

#else

TEST(CallerPrecision, HudEmptyMassAndDragAreTheSameAt24And64BitsAsAt53) {
  GTEST_SKIP() << "no x87 precision control on this processor";
}

#endif

}  // namespace
