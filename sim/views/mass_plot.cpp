/*
 * Draws each vessel's empty mass against time as an SVG plot, taken from the stretches of a run
 * trace. MassSteps turns the stretches into the points of a step curve. MassPlotSvg reads every
 * curve to size both axes, then indexes the rings by vessel name. It marks each matching ring's
 * releases through AddReleaseMarks, which shares one set of label rows across all vessels. The
 * vessel count and the vessel names come from the first stretch, and the layers are joined in a
 * fixed order so that labels end up on top.
 */
#include "mass_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string_view>

#include "text_formats.h"

namespace sim {

namespace {

const double kWidth = 900;
const double kHeight = 470;
const double kLeft = 90;
const double kTop = 64;
const double kPlotWidth = 770;
const double kPlotHeight = 320;
const double kLabelPitch = 16;
const double kCharacterWidth = 6.8;  // about, at the labels' size
const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};
const char kReleaseColour[] = "#555555";

std::string Kilograms(double mass, const char* format = "%.6g kg") {
  char text[48];
  std::snprintf(text, sizeof text, format, mass);
  return text;
}

std::string Seconds(double time) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f s", time);
  return text;
}

// Time of the stretch's final step; for example, first_time 10, steps 5 and step_length 2 give 10
// + 4 * 2 = 18.
double LastTime(const TraceStretch& stretch) {
  return stretch.first_time + static_cast<double>(stretch.steps - 1) * stretch.step_length;
}

// A line at each release, and its label in rows below the panel's top, each
// in the first row where it does not run into the one before it. The labels
// go on top of everything.
struct Marks {
  std::string lines;
  std::string labels;
};

// row_ends holds, for each label row, the x where that row's last label ends plus an 8 pixel gap.
// It is shared across calls, so the labels of every vessel and ring stack in the same rows.
void AddReleaseMarks(const PlotPanel& panel, const std::vector<ReleaseRecord>& releases,
                     const char* colour, std::vector<double>& row_ends, Marks& marks) {
  for (const ReleaseRecord& release : releases) {
    const double x = panel.X(release.time);
    const std::string label = release.payload + " " + Kilograms(release.mass) + " off " +
                              release.port + " at " + Seconds(release.time);
    const double width = kCharacterWidth * static_cast<double>(DisplayWidth(label));
    // A label that would run past the panel's right edge is anchored at its end and placed to the
    // left of the line instead.
    const bool on_left = x + 4 + width > panel.right();
    const double start = on_left ? x - 4 - width : x + 4;
    size_t row = 0;
    while (row < row_ends.size() && row_ends[row] > start) ++row;
    if (row == row_ends.size()) row_ends.push_back(0.0);
    row_ends[row] = start + width + 8;
    marks.lines += SvgLine(x, panel.top(), x, panel.bottom(), colour, 1.2, "5 4");
    TextStyle style;
    style.anchor = on_left ? "end" : "start";
    style.size = 11;
    style.fill = colour;
    style.halo = true;
    marks.labels +=
        SvgText(on_left ? x - 4 : x + 4, panel.top() + 14 + static_cast<double>(row) * kLabelPitch,
                label, style);
  }
}

// Vessel names in order, each comparison counted when asked.
struct NameOrder {
  ViewWork* work;
  bool operator()(std::string_view a, std::string_view b) const {
    if (work != nullptr) ++work->name_comparisons;
    return a < b;
  }
};

}  // namespace

PlotPoints MassSteps(const RunTrace& trace, size_t vessel) {
  PlotPoints points;
  for (const TraceStretch& stretch : trace.stretches) {
    // A stretch that lists fewer vessels adds no point for this one.
    if (vessel >= stretch.vessels.size()) continue;
    const double mass = stretch.vessels[vessel].empty_mass;
    // Repeats the previous mass at the new stretch's start, so the curve rises or falls vertically
    // there instead of sloping; for example, 500 kg then 420 kg at t = 30 gives (30, 500) then
    // (30, 420).
    if (!points.empty()) points.emplace_back(stretch.first_time, points.back().second);
    points.emplace_back(stretch.first_time, mass);
    if (stretch.steps > 1) points.emplace_back(LastTime(stretch), mass);
  }
  return points;
}

std::string MassPlotSvg(const RunTrace& trace, const std::vector<RingRecord>& rings,
                        ViewWork* work) {
  const size_t vessels = trace.stretches.empty() ? 0 : trace.stretches.front().vessels.size();
  std::vector<PlotPoints> curves;
  double end_time = 0.0;
  double heaviest = 0.0;
  for (size_t vessel = 0; vessel < vessels; ++vessel) {
    curves.push_back(MassSteps(trace, vessel));
    for (const auto& [time, mass] : curves.back()) {
      end_time = std::max(end_time, time);
      // Non-finite masses do not stretch the mass axis.
      if (std::isfinite(mass)) heaviest = std::max(heaviest, mass);
    }
  }
  // 4% headroom past the last time and 8% above the heaviest mass keep the end labels and dots
  // inside the axes.
  const PlotPanel panel(kLeft, kTop, kPlotWidth, kPlotHeight, RoundAxis(0.0, end_time * 1.04, 10),
                        RoundAxis(0.0, heaviest * 1.08, 6));
  TextStyle heading;
  heading.size = 16;
  heading.weight = "bold";
  std::string svg = SvgStart(kWidth, kHeight) +
                    SvgText(kLeft, 30, "Empty mass over the run", heading) +
                    panel.Axes("time (s)", "empty mass (kg)");
  // Each vessel's rings found by its name without reading every ring; a
  // name's rings keep their order.
  std::multimap<std::string_view, const RingRecord*, NameOrder> rings_by_name(NameOrder{work});
  // The map holds pointers into rings, and NameOrder adds each name comparison the map makes to
  // work->name_comparisons.
  for (const RingRecord& ring : rings) rings_by_name.emplace(ring.vessel, &ring);
  std::vector<double> label_rows;
  Marks marks;
  std::string curves_svg;
  std::string legend;
  const double legend_y = kTop + kPlotHeight + 66;
  double legend_x = kLeft;
  for (size_t vessel = 0; vessel < vessels; ++vessel) {
    // Colours repeat every four vessels.
    const char* colour = kColours[vessel % std::size(kColours)];
    const std::string& name = trace.stretches.front().vessels[vessel].vessel;
    const auto [first, last] = rings_by_name.equal_range(name);
    for (auto ring = first; ring != last; ++ring) {
      // With a single vessel, the releases use the grey that the legend's release entry shows;
      // with several, each vessel's releases use its curve colour.
      AddReleaseMarks(panel, ring->second->releases, vessels > 1 ? colour : kReleaseColour,
                      label_rows, marks);
    }
    curves_svg += panel.Curve(curves[vessel], colour, 2.4);
    // The end dot and the end label go at the curve's last point, which is its final mass.
    const auto& [time, mass] = curves[vessel].back();
    curves_svg += "<circle cx=\"" + SvgNumber(panel.X(time)) + "\" cy=\"" +
                  SvgNumber(panel.Y(mass)) + "\" r=\"3.5\" fill=\"" + colour + "\"/>\n";
    TextStyle end_style;
    end_style.fill = colour;
    end_style.weight = "bold";
    end_style.halo = true;
    curves_svg +=
        SvgText(panel.X(time) + 8, panel.Y(mass) + 4, Kilograms(mass, "%.2f kg"), end_style);
    const std::string entry = name + " empty mass";
    legend += SvgLine(legend_x, legend_y - 4, legend_x + 26, legend_y - 4, colour, 2.4) +
              SvgText(legend_x + 32, legend_y, entry);
    // Advances past the entry by its estimated drawn width, plus room for the swatch and a gap.
    legend_x += 60 + kCharacterWidth * static_cast<double>(DisplayWidth(entry));
  }
  const double release_x = legend_x;
  legend += SvgLine(release_x, legend_y - 10, release_x, legend_y + 4, kReleaseColour, 1.2, "5 4") +
            SvgText(release_x + 8, legend_y, "release: payload, its mass, port and time");
  // Release lines go under the curves, and their labels go over everything except the legend.
  return svg + marks.lines + curves_svg + marks.labels + legend + SvgEnd();
}

}  // namespace sim
