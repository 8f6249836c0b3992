// The plot panel: the curve's points that show, each point left out near
// the line, a cost of its length; round axis ticks.
#include "views/svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sim/views/work_count.h"

namespace {

TEST(PlotPanel, CurvesKeepOnlyThePointsThatShow) {
  const sim::PlotPanel panel(0, 0, 100, 100, {0, 10, 1}, {0, 10, 1});
  sim::PlotPoints line;
  sim::PlotPoints corner;
  sim::PlotPoints wavering_back;  // leftwards, its directions either side of a half turn
  for (int i = 0; i <= 10; ++i) {
    line.emplace_back(i, i);
    corner.emplace_back(i, i <= 5 ? 0 : i - 5);
    wavering_back.emplace_back(10 - i, i == 0 ? 5.0 : i % 2 == 0 ? 5.0001 : 4.9999);
  }
  const auto points = [](const std::string& svg) {
    const size_t start = svg.find("points=\"") + 8;
    return svg.substr(start, svg.find('"', start) - start);
  };
  EXPECT_EQ(points(panel.Curve(line, "black")), "0,100 100,0 ");
  EXPECT_EQ(points(panel.Curve(corner, "black")), "0,100 50,100 100,50 ");
  EXPECT_EQ(points(panel.Curve(wavering_back, "black")), "100,50 0,50 ");
  EXPECT_EQ(points(panel.Curve({{3, 3}}, "black")), "30,70 ");
}

// A wandering curve: the points kept are the first, the last and some between,
// in order, and every point left out lies within 0.1 px of the line through
// the kept points on either side of it.
TEST(PlotPanel, EveryPointLeftOutLiesNearTheLineThatPassesIt) {
  const sim::PlotPanel panel(0, 0, 100, 100, {0, 10, 1}, {0, 10, 1});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> slope(-3.0, 3.0);
  std::bernoulli_distribution turns(0.02);
  sim::PlotPoints curve{{0.0, 5.0}};
  double rise = slope(random);
  for (int i = 1; i < 5000; ++i) {
    if (turns(random)) rise = slope(random);
    curve.emplace_back(i * 0.002, curve.back().second + rise * 0.002);
  }
  // On the page, x is ten times the value: 0.02 px a point, so each kept
  // point is found by its x, written to 0.01 px.
  const std::string svg = panel.Curve(curve, "black");
  std::vector<size_t> kept;
  std::istringstream points(svg.substr(svg.find("points=\"") + 8));
  for (double x = 0, y = 0; points >> x && points.ignore() && points >> y;) {
    kept.push_back(static_cast<size_t>(std::lround(x / 0.02)));
  }
  ASSERT_GE(kept.size(), 2U);
  EXPECT_EQ(kept.front(), 0U);
  EXPECT_EQ(kept.back(), curve.size() - 1);
  EXPECT_LT(kept.size(), curve.size() / 10) << "too few points left out";
  const auto page = [&panel, &curve](size_t i) {
    return std::pair{panel.X(curve[i].first), panel.Y(curve[i].second)};
  };
  for (size_t k = 1; k < kept.size(); ++k) {
    ASSERT_LT(kept[k - 1], kept[k]);
    const auto [ax, ay] = page(kept[k - 1]);
    const auto [bx, by] = page(kept[k]);
    for (size_t i = kept[k - 1] + 1; i < kept[k]; ++i) {
      const auto [px, py] = page(i);
      const double distance =
          std::fabs((bx - ax) * (ay - py) - (by - ay) * (ax - px)) / std::hypot(bx - ax, by - ay);
      ASSERT_LE(distance, 0.1 + 1e-9)
          << "point " << i << " between " << kept[k - 1] << " and " << kept[k];
    }
  }
}

// A long straight run, as a mass held over many steps draws, costs its length.
TEST(PlotPanel, AStraightCurveCostsItsLengthNotItsSquare) {
  const auto draw = [](size_t count) {
    sim::PlotPoints line;
    for (size_t i = 0; i < count; ++i) line.emplace_back(static_cast<double>(i) / 100, 5);
    sim::ViewWork work;
    EXPECT_EQ(sim::SimplifiedCurve(line, &work).size(), 2U);
    return work.point_looks;
  };
  EXPECT_LT(SixteenfoldWork(4000, draw), 64);
}

TEST(PlotAxes, TicksAreRoundAndCoverTheData) {
  const struct {
    double low = 0.0;
    double high = 0.0;
    int ticks = 0;
    sim::Axis axis;
  } cases[] = {
      {0.0, 1047.75, 6, {0, 1200, 200}},
      {0.0, 2.08, 10, {0, 2.25, 0.25}},
      {0.03, 0.47, 8, {0, 0.5, 0.1}},
      {0.0, 0.0, 4, {-1, 1, 0.5}},  // a flat curve gets room around it
      {-0.25, 0.25, 4, {-0.4, 0.4, 0.2}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.high);
    const sim::Axis axis = sim::RoundAxis(example.low, example.high, example.ticks);
    EXPECT_NEAR(axis.low, example.axis.low, 1e-12);
    EXPECT_NEAR(axis.high, example.axis.high, 1e-12);
    EXPECT_NEAR(axis.step, example.axis.step, 1e-12);
  }
  EXPECT_EQ(sim::TickText(0.30000000000000004, 0.1), "0.3");
  EXPECT_EQ(sim::TickText(-1e-17, 0.5), "0.0");
  EXPECT_EQ(sim::TickText(1200, 200), "1200");
  EXPECT_EQ(sim::TickText(0.75, 0.25), "0.75");
}

}  // namespace
