// The mass plot: each mass held until the step that changes it, each ring's
// own releases, and a cost that grows with the rings.
#include "views/mass_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/views/demo_trace.h"
#include "sim/views/work_count.h"
#include "views/svg.h"

namespace {

TEST(MassPlot, HoldsEachMassUntilTheStepThatChangesIt) {
  const sim::PlotPoints expected = {{0.0, 200}, {0.5, 200}, {0.5, 350},
                                    {1.0, 350}, {1.5, 350}, {1.5, 200}};
  EXPECT_EQ(sim::MassSteps(DemoTrace(), 0), expected);
  sim::RingRecord ring;
  ring.vessel = "Ring";
  ring.releases = {{"Aurora", 150, "PL1", 1.25, 0.3}};
  const std::string svg = sim::MassPlotSvg(DemoTrace(), {ring});
  EXPECT_NE(svg.find(">Aurora 150 kg off PL1 at 1.25 s<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">200.00 kg<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">time (s)<"), std::string::npos);
  EXPECT_NE(svg.find(">empty mass (kg)<"), std::string::npos);
}

// Of several rings, each shows its own releases alone, in its own colour,
// whether its name sorts before or after the releasing ring's.
TEST(MassPlot, EachRingShowsItsOwnReleasesOnly) {
  const std::vector<std::string> names = {"Middle", "Alpha", "Zulu"};
  sim::RunTrace trace;
  trace.port_ids = {"PL1"};
  trace.stretches = {{0.0, 0.5, 4, {}}};
  std::vector<sim::RingRecord> rings(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    trace.stretches[0].vessels.push_back({names[i], "PL1", 200, {{"", 0}}});
    rings[i].vessel = names[i];
  }
  for (const size_t releasing : {0, 2}) {
    SCOPED_TRACE(names[releasing]);
    for (sim::RingRecord& ring : rings) ring.releases.clear();
    rings[releasing].releases = {{"Aurora", 150, "PL1", 1.25, 0.3}};
    const std::string svg = sim::MassPlotSvg(trace, rings);
    const std::string label = ">Aurora 150 kg off PL1 at 1.25 s<";
    const size_t at = svg.find(label);
    ASSERT_NE(at, std::string::npos) << svg;
    EXPECT_EQ(svg.find(label, at + 1), std::string::npos) << "shown twice";
    const std::string colour = releasing == 0 ? "#1f77b4" : "#2ca02c";
    const size_t text = svg.rfind("<text", at);
    EXPECT_NE(svg.substr(text, at - text).find("fill=\"" + colour + "\""), std::string::npos)
        << svg.substr(text, at - text);
  }
}

// Each ring's releases are found by its name without reading every ring.
TEST(MassPlot, CostGrowsWithTheRingsNotTheirSquare) {
  const auto plot = [](size_t rings) {
    sim::RunTrace trace;
    trace.port_ids = {"PL1"};
    trace.stretches = {{0.0, 0.0, 1, {}}};
    std::vector<sim::RingRecord> records(rings);
    for (size_t i = 0; i < rings; ++i) {
      records[i].vessel = "Ring " + std::to_string(i);
      trace.stretches[0].vessels.push_back({records[i].vessel, "PL1", 200, {{"", 0}}});
    }
    sim::ViewWork work;
    sim::MassPlotSvg(trace, records, &work);
    return work.name_comparisons;
  };
  EXPECT_LT(SixteenfoldWork(500, plot), 64);
}

}  // namespace
