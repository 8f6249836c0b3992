/*
 * Draws every recorded ring as one SVG picture, handed to the caller's write function one ring at
 * a time. WriteRingSvg sizes the canvas from the ring with the most tiers. Ring then lays out each
 * vessel in a band of fixed height: a title, a summary line, and one panel per tier as Tiers
 * groups them. Within a panel, Port draws each port on a small circle, scaled so the farthest port
 * sits on it, and a labelled box out along the port's direction. Legend closes each band, and all
 * layout rests on the pixel constants below.
 */
#include "ring_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "svg.h"
#include "text_formats.h"

namespace sim {

namespace {

// A tier's panel: the ring in the middle, a box a port around it.
const double kPanelWidth = 420;
const double kPanelHeight = 320;
const double kMargin = 20;
const double kRingRadius = 36;
const double kBoxWidth = 148;
const double kBoxHeight = 56;
// Boxes sit on an ellipse of these half-axes around the ring's centre. A box straight right spans
// 48 to 196 px right of the centre, inside the panel's half width of 210. A box straight down ends
// 128 px below a centre that lies 172 px under the panel's top, inside its 320 px.
const double kBoxOffsetX = 122;  // from the ring's centre to a box's centre
const double kBoxOffsetY = 100;
const double kHeader = 58;  // the ring's title above its tiers
const double kFooter = 60;  // the legend below
// Characters that fit on a box's line, about.
const size_t kBoxCharacters = 21;
// Ports within a millimetre along the axis share a tier.
const double kTierTolerance = 1e-3;

// A port's box is blue when it holds a payload and dashed grey when empty, filled grey once a
// payload has left it; the selected one gets an orange outline.
const char kAttachedFill[] = "#dbeafe";
const char kAttachedStroke[] = "#1f77b4";
const char kEmptyStroke[] = "#9a9a9a";
const char kReleasedFill[] = "#f1f1f1";
const char kSelectedStroke[] = "#ff7f0e";
const char kTextColour[] = "#222222";
const char kMutedText[] = "#666666";

// Formats one number with a printf format into a 64-byte buffer; snprintf cuts anything longer.
std::string Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A place along the axis, signed: "+1.09 m", "0 m".
std::string AxialPlace(double z) {
  // Places within half a millimetre of zero print as "0", so rounding noise shows no digits.
  // Others keep three significant digits and their sign: 1.094 gives "+1.09 m".
  return (std::fabs(z) < 5e-4 ? std::string("0") : Formatted("%+.3g", z)) + " m";
}

// Six significant digits: 1234.5 gives "1234.5 kg", 0.25 gives "0.25 kg".
std::string Mass(double kilograms) { return Formatted("%.6g", kilograms) + " kg"; }

std::string Rect(double x, double y, double width, double height, const char* fill,
                 const char* stroke, double stroke_width, const char* dash = nullptr) {
  // Corners are rounded by 6 px; a dash pattern is written only when one is given, so solid boxes
  // carry no dasharray.
  std::string svg = "<rect x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\" width=\"" +
                    SvgNumber(width) + "\" height=\"" + SvgNumber(height) + "\" rx=\"6\" fill=\"" +
                    fill + "\" stroke=\"" + stroke + "\" stroke-width=\"" +
                    SvgNumber(stroke_width) + "\"";
  if (dash != nullptr) svg += " stroke-dasharray=\"" + std::string(dash) + "\"";
  return svg + "/>\n";
}

TextStyle Style(double size, const char* fill, const char* weight = "normal",
                const char* anchor = "start") {
  TextStyle style;
  style.size = size;
  style.fill = fill;
  style.weight = weight;
  style.anchor = anchor;
  return style;
}

// The direction in the picture: the axis points at the viewer, +x to the
// right, +y up. A port pointing along the axis is drawn by its position.
void PictureDirection(const PortRecord& port, double& dx, double& dy) {
  // Only the direction's part across the axis counts; y is negated below because SVG's y grows
  // downward.
  double x = port.direction.x;
  double y = port.direction.y;
  // A port facing along the axis has no direction in the picture, so its offset from the axis
  // stands in. A port on the axis that also faces along it has neither, and its box goes straight
  // down (dx 0, dy 1).
  if (std::hypot(x, y) < 1e-9) {
    x = port.position.x;
    y = port.position.y;
  }
  const double length = std::hypot(x, y);
  dx = length > 1e-9 ? x / length : 0.0;
  dy = length > 1e-9 ? -y / length : 1.0;
}

// One port: the spoke from its place on the ring out to its box.
std::string Port(const PortRecord& port, const std::vector<ReleaseRecord>& releases, bool selected,
                 double cx, double cy, double radius_scale) {
  double dx = 0.0;
  double dy = 0.0;
  PictureDirection(port, dx, dy);
  // The port's place on the drawn ring: its position scaled by radius_scale, with y flipped.
  const double px = cx + port.position.x * radius_scale;
  const double py = cy - port.position.y * radius_scale;
  const double bx = cx + dx * kBoxOffsetX;
  const double by = cy + dy * kBoxOffsetY;
  const double left = bx - kBoxWidth / 2;
  const double top = by - kBoxHeight / 2;
  const bool attached = !port.payload.empty();
  const ReleaseRecord* released = nullptr;
  // When several releases left this port, the last in release order is the one shown.
  for (const ReleaseRecord& release : releases) {
    if (release.port == port.id) released = &release;
  }

  // The spoke ends 90% of the way from the box's centre toward its edge facing the ring. It
  // therefore runs under the box, which is drawn next and covers its end.
  std::string svg = SvgLine(px, py, bx - dx * kBoxWidth / 2 * 0.9, by - dy * kBoxHeight / 2 * 0.9,
                            attached ? kAttachedStroke : kEmptyStroke, 2.0);
  svg += "<circle cx=\"" + SvgNumber(px) + "\" cy=\"" + SvgNumber(py) + "\" r=\"4\" fill=\"" +
         (attached ? kAttachedStroke : kEmptyStroke) + "\"/>\n";
  if (attached) {
    svg += Rect(left, top, kBoxWidth, kBoxHeight, kAttachedFill, kAttachedStroke, 1.5);
  } else {
    // An empty box is dashed; a grey fill tells that a recorded release left it, white that none
    // did.
    svg += Rect(left, top, kBoxWidth, kBoxHeight, released != nullptr ? kReleasedFill : "white",
                kEmptyStroke, 1.2, "4 3");
  }
  if (selected) {
    svg += Rect(left - 3, top - 3, kBoxWidth + 6, kBoxHeight + 6, "none", kSelectedStroke, 3.0);
    svg += SvgText(left + kBoxWidth - 8, top + 17, "selected",
                   Style(11, kSelectedStroke, "bold", "end"));
  }
  svg += SvgText(left + 8, top + 17, port.id, Style(13, kTextColour, "bold"));
  if (attached) {
    svg += SvgText(left + 8, top + 33, CutToWidth(port.payload, kBoxCharacters - 2),
                   Style(12, kTextColour));
    svg += SvgText(left + 8, top + 48, Mass(port.payload_mass), Style(11, kMutedText));
  } else if (released != nullptr) {
    const std::string mass = " (" + Mass(released->mass) + ")";
    // The name is cut so that name and mass together fit the 21 characters of a line: with " (12
    // kg)" taking 8, the name keeps 13.
    svg += SvgText(left + 8, top + 33,
                   CutToWidth(released->payload, kBoxCharacters - DisplayWidth(mass)) + mass,
                   Style(11, kMutedText));
    svg += SvgText(left + 8, top + 48,
                   "released " + Formatted("%.2f", released->time) + " s, " +
                       Formatted("%.3g", released->velocity) + " m/s",
                   Style(11, kMutedText));
  } else {
    svg += SvgText(left + 8, top + 33, "empty", Style(12, kMutedText));
  }
  return svg;
}

// The ports grouped by their place along the axis, the highest tier first.
std::vector<std::vector<const PortRecord*>> Tiers(const RingRecord& ring) {
  // A port joins the first tier, in creation order, whose first port's z lies within 1 mm of its
  // own; otherwise it opens a new tier. heights keeps each tier's first z, so a tier does not
  // drift as ports join: ports at 0, 0.0008 and 0.0016 m make two tiers, because the third is 1.6
  // mm from the first.
  std::vector<std::vector<const PortRecord*>> tiers;
  std::vector<double> heights;
  for (const PortRecord& port : ring.ports) {
    size_t tier = 0;
    while (tier < heights.size() && std::fabs(heights[tier] - port.position.z) > kTierTolerance) {
      ++tier;
    }
    if (tier == heights.size()) {
      heights.push_back(port.position.z);
      tiers.emplace_back();
    }
    tiers[tier].push_back(&port);
  }
  // Tiers are ordered highest first through a list of indices, which keeps heights and tiers
  // paired. Ports keep their creation order within a tier.
  std::vector<size_t> order(tiers.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return heights[a] > heights[b]; });
  std::vector<std::vector<const PortRecord*>> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(tiers[i]);
  return sorted;
}

// Every ring's band is 58 + 320 + 60 = 438 px tall, so ring i's band starts at i × 438.
double RingHeight() { return kHeader + kPanelHeight + kFooter; }

// Four samples with their captions in one row, spaced 230, 80 and 300 px apart to clear each
// caption.
std::string Legend(double x, double y) {
  std::string svg = Rect(x, y - 11, 22, 14, kAttachedFill, kAttachedStroke, 1.5) +
                    SvgText(x + 28, y, "payload attached (name, mass)");
  x += 230;
  svg += Rect(x, y - 11, 22, 14, "white", kEmptyStroke, 1.2, "4 3") + SvgText(x + 28, y, "empty");
  x += 80;
  svg += Rect(x, y - 11, 22, 14, kReleasedFill, kEmptyStroke, 1.2, "4 3") +
         SvgText(x + 28, y, "released (payload, time, release velocity)");
  x += 300;
  svg +=
      Rect(x, y - 11, 22, 14, "none", kSelectedStroke, 3.0) + SvgText(x + 28, y, "selected port");
  return svg;
}

std::string Ring(const RingRecord& ring, double top) {
  const std::vector<std::vector<const PortRecord*>> tiers = Tiers(ring);
  double widest = 0.0;  // the ports' distance from the axis, for the ring's size
  for (const PortRecord& port : ring.ports) {
    widest = std::max(widest, std::hypot(port.position.x, port.position.y));
  }
  // This scale puts the port farthest from the axis on the 36-px drawn ring. When every port lies
  // on the axis it is 0, and all spokes start at the centre.
  const double radius_scale = widest > 1e-9 ? kRingRadius / widest : 0.0;
  double attached_mass = 0.0;
  size_t attached = 0;
  for (const PortRecord& port : ring.ports) {
    if (port.payload.empty()) continue;
    ++attached;
    attached_mass += port.payload_mass;
  }

  std::string svg = SvgText(kMargin, top + 28, ring.vessel, Style(18, kTextColour, "bold"));
  // The summary starts after the title, whose width is guessed at 11 px per byte of the name:
  // "Ring1" puts it at 20 + 12 + 55 = 87.
  svg += SvgText(kMargin + 12 + 11 * static_cast<double>(ring.vessel.size()), top + 28,
                 "empty mass " + Mass(ring.empty_mass) + " \u00b7 " + std::to_string(attached) +
                     " of " + std::to_string(ring.ports.size()) + " ports hold payloads (" +
                     Mass(attached_mass) + ") \u00b7 " + std::to_string(ring.releases.size()) +
                     " released",
                 Style(13, kMutedText));
  svg += SvgText(kMargin, top + 48,
                 "Each tier seen along the ring's axis (z toward the viewer, +x right, +y up); "
                 "ports drawn in their outward directions.",
                 Style(11, kMutedText));
  for (size_t t = 0; t < tiers.size(); ++t) {
    // Tier t's panel is the t-th of a row of 420-px columns. The ring's centre lies midway across
    // the panel and midway down the part below its 24-px label.
    const double left = kMargin + static_cast<double>(t) * kPanelWidth;
    const double panel_top = top + kHeader;
    const double cx = left + kPanelWidth / 2;
    const double cy = panel_top + 24 + (kPanelHeight - 24) / 2;
    svg += "<rect x=\"" + SvgNumber(left + 4) + "\" y=\"" + SvgNumber(panel_top) + "\" width=\"" +
           SvgNumber(kPanelWidth - 8) + "\" height=\"" + SvgNumber(kPanelHeight) +
           "\" rx=\"10\" fill=\"#fafafa\" stroke=\"#e2e2e2\"/>\n";
    svg += SvgText(
        left + 16, panel_top + 20,
        "tier " + std::to_string(t + 1) + " \u00b7 z = " + AxialPlace(tiers[t].front()->position.z),
        Style(12, kMutedText, "bold"));
    svg += "<circle cx=\"" + SvgNumber(cx) + "\" cy=\"" + SvgNumber(cy) + "\" r=\"" +
           SvgNumber(kRingRadius) + "\" fill=\"none\" stroke=\"#b8b8b8\" stroke-width=\"9\"/>\n";
    svg += SvgLine(cx - 5, cy, cx + 5, cy, "#999999") + SvgLine(cx, cy - 5, cx, cy + 5, "#999999");
    for (const PortRecord* port : tiers[t]) {
      svg += Port(*port, ring.releases, port->id == ring.selected, cx, cy, radius_scale);
    }
  }
  // The legend's baseline sits 34 px below the panel row, inside the 60-px footer.
  return svg + Legend(kMargin + 8, top + kHeader + kPanelHeight + 34);
}

}  // namespace

void WriteRingSvg(const std::vector<RingRecord>& rings,
                  const std::function<void(const std::string&)>& write) {
  size_t columns = 1;
  // Every band is as wide as the ring with the most tiers needs, but never less than three panels
  // (1300 px with margins), which also holds the legend's row.
  for (const RingRecord& ring : rings) columns = std::max(columns, Tiers(ring).size());
  const double width = std::max(3.0, static_cast<double>(columns)) * kPanelWidth + 2 * kMargin;
  // The picture is at least one band tall, so the picture without rings still has room for its
  // message.
  const double height = static_cast<double>(std::max<size_t>(1, rings.size())) * RingHeight();
  write(SvgStart(width, height));
  for (size_t i = 0; i < rings.size(); ++i) {
    write(Ring(rings[i], static_cast<double>(i) * RingHeight()));
  }
  if (rings.empty()) {
    write(SvgText(kMargin, 40, "No vessel of a module's class in the scenario.",
                  Style(14, kMutedText)));
  }
  write(SvgEnd());
}

}  // namespace sim
