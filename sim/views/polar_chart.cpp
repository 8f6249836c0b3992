/*
 * Turns airfoil polars into a CSV table and an SVG page. The kCoefficients table, through its
 * member pointers, drives both outputs: there is one CSV column per airfoil and coefficient, and
 * one angle-of-attack panel per coefficient. AnglePanel and MachChart extract point lists with
 * Points and size the value axis from the finite values. Both pass through Curves, which lets
 * identical curves share a line by alternating dashes. AppendRows writes each row's sweep name,
 * angle and Mach from the first airfoil of the sweep.
 */
#include "polar_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "svg.h"
#include "text_formats.h"

namespace sim {

namespace {

struct Coefficient {
  const char* column;  // in the table
  const char* name;    // on the chart
  // Member pointer choosing which PolarPoint field is this coefficient's value.
  double PolarPoint::*value;
};
const Coefficient kCoefficients[] = {
    {"cl", "lift coefficient cl", &PolarPoint::lift},
    {"cm", "moment coefficient cm", &PolarPoint::moment},
    {"cd", "drag coefficient cd", &PolarPoint::drag},
};

// Airfoil colours; the Mach chart takes one a curve.
const char* const kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728"};
// Identical curves are drawn in turns of this many pixels, so all show.
const double kSharedDash = 7;

// The page: three angle panels down the left, the Mach chart on the right.
const double kPageWidth = 1180;
const double kPageHeight = 660;
const double kAngleLeft = 90;
const double kAngleWidth = 470;
const double kAngleTop = 76;
const double kAnglePanelHeight = 128;
const double kAnglePanelPitch = 186;
const double kMachLeft = 690;
const double kMachWidth = 450;
const double kMachTop = 76;
const double kMachHeight = 430;

std::string Value(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// x and y select the two fields; there is one point per polar point, in the polar's order.
PlotPoints Points(const AirfoilPolar& polar, double PolarPoint::*x, double PolarPoint::*y) {
  PlotPoints points;
  for (const PolarPoint& point : polar.points) points.emplace_back(point.*x, point.*y);
  return points;
}

// The value every point has, if they all have one.
bool Constant(const PlotPoints& points, double& value) {
  // An empty curve is not constant and leaves value untouched; the comparison is exact equality.
  if (points.empty()) return false;
  value = points.front().second;
  return std::all_of(points.begin(), points.end(),
                     [&](const auto& point) { return point.second == value; });
}

// The range of the finite values of the curves.
Axis ValueAxis(const std::vector<PlotPoints>& curves, int ticks) {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  for (const PlotPoints& curve : curves) {
    for (const auto& point : curve) {
      if (!std::isfinite(point.second)) continue;
      low = std::min(low, point.second);
      high = std::max(high, point.second);
    }
  }
  // With no finite value at all, the axis is built on the single value 0.
  if (low > high) low = high = 0.0;
  return RoundAxis(low, high, ticks);
}

struct LegendEntry {
  std::string name;
  const char* colour;
  std::string dash;  // empty for a solid line
};

// Entries side by side, from x along the baseline y.
std::string LegendRow(double x, double y, const std::vector<LegendEntry>& entries) {
  std::string svg;
  for (const LegendEntry& entry : entries) {
    svg += SvgLine(x, y - 4, x + 26, y - 4, entry.colour, 2.2,
                   entry.dash.empty() ? nullptr : entry.dash.c_str());
    svg += SvgText(x + 32, y, entry.name);
    // Each entry's width is estimated at 6.4 pixels per byte of its name, plus the swatch and a
    // gap.
    x += 48 + 6.4 * static_cast<double>(entry.name.size());
  }
  return svg;
}

// The curves on the panel. Curves with the same points take turns along
// their common line, each drawn in dashes offset from the others'.
std::string Curves(const PlotPanel& panel, const std::vector<PlotPoints>& curves,
                   std::vector<LegendEntry>& legend) {
  std::string svg;
  for (size_t i = 0; i < curves.size(); ++i) {
    const auto same = [&](const PlotPoints& other) { return other == curves[i]; };
    // before counts the identical curves drawn earlier and sets this curve's dash offset; all
    // counts every identical curve, this one included. For three identical curves the dash is "7
    // 14" with offsets 0, 7 and 14, so each shows in turn along 21 pixels.
    const auto before = std::count_if(curves.begin(), curves.begin() + static_cast<long>(i), same);
    const auto all = std::count_if(curves.begin(), curves.end(), same);
    if (all > 1) {
      legend[i].dash =
          SvgNumber(kSharedDash) + " " + SvgNumber(kSharedDash * static_cast<double>(all - 1));
    }
    svg += panel.Curve(curves[i], legend[i].colour, 2.2,
                       legend[i].dash.empty() ? nullptr : legend[i].dash.c_str(),
                       kSharedDash * static_cast<double>(before));
  }
  return svg;
}

std::string AnglePanel(const PolarSweep& sweep, const Coefficient& coefficient, double top,
                       bool last) {
  std::vector<PlotPoints> curves;
  std::vector<LegendEntry> legend;
  for (size_t i = 0; i < sweep.airfoils.size(); ++i) {
    const AirfoilPolar& polar = sweep.airfoils[i];
    curves.push_back(Points(polar, &PolarPoint::angle_degrees, coefficient.value));
    double value = 0.0;
    // A flat curve says its value: it may lie on a grid line or another curve.
    const std::string name = Constant(curves.back(), value)
                                 ? polar.name + ": " + Value(value) + " at every angle"
                                 : polar.name;
    // Colours repeat every four airfoils.
    legend.push_back({name, kColours[i % std::size(kColours)], ""});
  }
  // The angle axis is fixed at -180 to 180 degrees, with ticks every 45.
  const PlotPanel panel(kAngleLeft, top, kAngleWidth, kAnglePanelHeight, {-180, 180, 45},
                        ValueAxis(curves, 4));
  // Only the bottom panel labels the angle axis, since the panels share it.
  std::string svg = panel.Axes(last ? "angle of attack \u03b1 (degrees)" : "", coefficient.name);
  const std::string curves_svg = Curves(panel, curves, legend);
  // The legend sits just above the panel's top.
  return svg + curves_svg + LegendRow(kAngleLeft, top - 10, legend);
}

std::string MachChart(const std::vector<PolarSweep>& sweeps) {
  std::vector<PlotPoints> curves;
  std::vector<LegendEntry> legend;
  for (const PolarSweep& sweep : sweeps) {
    for (const AirfoilPolar& polar : sweep.airfoils) {
      curves.push_back(Points(polar, &PolarPoint::mach, &PolarPoint::drag));
      legend.push_back({polar.name + ", \u03b1 = " + Value(sweep.held) + "\u00b0",
                        kColours[legend.size() % std::size(kColours)], ""});
    }
  }
  // The Mach axis is fixed at 0 to 3, with ticks every 0.5.
  const PlotPanel panel(kMachLeft, kMachTop, kMachWidth, kMachHeight, {0, 3, 0.5},
                        ValueAxis(curves, 8));
  std::string svg = panel.Axes("Mach number", "drag coefficient cd");
  svg += Curves(panel, curves, legend);
  for (size_t i = 0; i < legend.size(); ++i) {
    // Two legend columns 225 pixels apart, in rows 20 pixels apart; for example, entry 3 goes in
    // the right column of the second row.
    const double x = kMachLeft + static_cast<double>(i % 2) * 225;
    const double y = kMachTop + kMachHeight + 62 + std::floor(static_cast<double>(i) / 2) * 20;
    svg += LegendRow(x, y, {legend[i]});
  }
  return svg;
}

// Every row of the table starts with the sweep and the point's place.
void AppendRows(const PolarSweep& sweep, std::string& text) {
  const char* name = sweep.variable == PolarSweep::Variable::kAngle ? "angle" : "mach";
  // The row count comes from the first airfoil, and every other airfoil is read at the same rows,
  // so each one needs at least that many points.
  const size_t rows = sweep.airfoils.empty() ? 0 : sweep.airfoils.front().points.size();
  for (size_t row = 0; row < rows; ++row) {
    const PolarPoint& place = sweep.airfoils.front().points[row];
    // The row's angle and Mach are taken from the first airfoil's point.
    text +=
        std::string(name) + "," + NumberText(place.angle_degrees) + "," + NumberText(place.mach);
    for (const AirfoilPolar& polar : sweep.airfoils) {
      for (const Coefficient& coefficient : kCoefficients) {
        text += "," + NumberText(polar.points[row].*coefficient.value);
      }
    }
    text += "\n";
  }
}

}  // namespace

std::string PolarCsv(const Polars& polars) {
  // Header columns are named from the angle sweep's airfoils only, so the Mach sweep rows line up
  // with them only when they list the same airfoils in the same order.
  std::string text = "sweep,angle_deg,mach";
  for (const AirfoilPolar& polar : polars.angle.airfoils) {
    for (const Coefficient& coefficient : kCoefficients) {
      text += "," + polar.name + " " + coefficient.column;
    }
  }
  text += "\n";
  AppendRows(polars.angle, text);
  for (const PolarSweep& sweep : polars.mach) AppendRows(sweep, text);
  return text;
}

std::string PolarSvg(const Polars& polars) {
  TextStyle heading;
  heading.size = 16;
  heading.weight = "bold";
  std::string svg =
      SvgStart(kPageWidth, kPageHeight) +
      SvgText(
          kAngleLeft - 60, 30,
          "Airfoil coefficients against the angle of attack, at Mach " + Value(polars.angle.held),
          heading) +
      SvgText(kMachLeft - 60, 30, "Drag against the Mach number: the wave drag", heading);
  for (size_t i = 0; i < std::size(kCoefficients); ++i) {
    // The panels are stacked kAnglePanelPitch apart, and only the last one gets the angle axis
    // label.
    svg += AnglePanel(polars.angle, kCoefficients[i],
                      kAngleTop + static_cast<double>(i) * kAnglePanelPitch,
                      i + 1 == std::size(kCoefficients));
  }
  return svg + MachChart(polars.mach) + SvgEnd();
}

}  // namespace sim
