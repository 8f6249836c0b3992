/*
 * Writes the SVG pieces the views share: numbers, the document's start, text and line elements,
 * and plot panels. A PlotPanel maps data to pixels on axes that RoundAxis chose. Axes draws the
 * grid, ticks and labels, and defines the clip path that Curve's polylines refer to by id, so
 * curves clip only if their panel's Axes are in the same picture. Curve maps finite points to
 * pixels and thins them with SimplifiedCurve. SimplifiedCurve drops points within 0.1 px of the
 * kept line, using LinesThroughStart to test each segment in time proportional to its length.
 */
#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "text_formats.h"

namespace sim {

namespace {

const char kGridColour[] = "#e4e4e4";
const char kFrameColour[] = "#888888";
const double kTickLength = 4;
// A curve's points that lie within this distance (px) of the line through
// their neighbours are left out: the picture is the same and much smaller.
const double kCurveTolerance = 0.1;

const double kPi = 3.14159265358979323846;

// The lines through a curve's start point that pass within the tolerance of
// every point after it, as the directions of those lines, angles modulo pi:
// narrowed point by point, so a long straight run costs its length, not its
// length squared.
class LinesThroughStart {
 public:
  LinesThroughStart(std::pair<double, double> start, ViewWork* work)
      : start_(std::move(start)), work_(work) {}

  // Keeps only the lines that pass within the tolerance of the point.
  void Pass(std::pair<double, double> point) {
    if (work_ != nullptr) ++work_->point_looks;
    const double dx = point.first - start_.first;
    const double dy = point.second - start_.second;
    const double distance = std::hypot(dx, dy);
    if (distance <= kCurveTolerance) return;  // every line through the start does
    // A line at angle θ through the start passes d·sin|θ − φ| from a point at distance d and angle
    // φ. That is within the tolerance when |θ − φ| ≤ asin(tolerance / d); a point 1 px away allows
    // ±0.1002 rad.
    const double spread = std::asin(kCurveTolerance / distance);
    const double direction = Nearest(std::atan2(dy, dx));
    // The first point sets the interval and each later one intersects it. The interval may become
    // empty (low above high), after which Has fails for every end.
    low_ = narrowed_ ? std::max(low_, direction - spread) : direction - spread;
    high_ = narrowed_ ? std::min(high_, direction + spread) : direction + spread;
    narrowed_ = true;
  }

  // Whether the line from the start to end is one of them; an end on the
  // start makes no line, and the points must lie near the start itself.
  bool Has(std::pair<double, double> end) const {
    if (work_ != nullptr) ++work_->point_looks;
    const double dx = end.first - start_.first;
    const double dy = end.second - start_.second;
    // Before any point narrows the set, every line qualifies, including an end on the start. After
    // that, an end on the start gives no direction and fails.
    if (std::hypot(dx, dy) < 1e-12 || !narrowed_) return !narrowed_;
    const double direction = Nearest(std::atan2(dy, dx));
    return low_ <= direction && direction <= high_;
  }

 private:
  // The angle of the same line nearest the middle of those kept, so that
  // directions compare without wrapping around.
  double Nearest(double angle) const {
    if (!narrowed_) return angle;
    // Shifts the angle by whole multiples of pi to within pi/2 of the interval's middle. A point
    // behind the start thus counts as lying on the same line, and angles near ±pi do not split the
    // interval.
    return angle - kPi * std::round((angle - (low_ + high_) / 2) / kPi);
  }

  std::pair<double, double> start_;
  ViewWork* work_;
  bool narrowed_ = false;
  double low_ = 0.0;
  double high_ = 0.0;
};

}  // namespace

PlotPoints SimplifiedCurve(const PlotPoints& page, ViewWork* work) {
  PlotPoints kept;
  // For example, (0,0), (1,0), (2,0.05), (3,0) become (0,0), (3,0), because (2,0.05) lies only
  // 0.05 px off the line.
  if (page.empty()) return kept;
  size_t start = 0;
  LinesThroughStart lines(page[start], work);
  // Grows a segment from start one point at a time. Before page[end] is tested as the end, the
  // point just before it joins those the segment must pass near. When the line to page[end]
  // misses, start is kept, and the previous point, the last end that worked, starts the next
  // segment.
  for (size_t end = 1; end < page.size(); ++end) {
    // A segment of one step has no points between its ends to pass.
    if (end - 1 > start) lines.Pass(page[end - 1]);
    if (!lines.Has(page[end])) {
      kept.push_back(page[start]);
      start = end - 1;
      lines = LinesThroughStart(page[start], work);
    }
  }
  // The last segment's start closes the curve, followed by the final point unless it is that
  // start; a single point gives itself alone.
  kept.push_back(page[start]);
  if (start + 1 < page.size()) kept.push_back(page.back());
  return kept;
}

std::string SvgNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  // Zeros after the point are dropped: 12.50 gives "12.5" and 3.00 gives "3". -0.001 prints
  // "-0.00" and ends as "0".
  std::string number = text;
  // Drop the zeros a round coordinate does not need.
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

std::string SvgStart(double width, double height) {
  const std::string w = SvgNumber(width);
  const std::string h = SvgNumber(height);
  // The white rectangle makes the background opaque. The root's font-size of 12 is the default
  // that SvgText leaves out.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\" font-size=\"12\">\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

std::string SvgText(double x, double y, const std::string& text, const TextStyle& style) {
  std::string svg = "<text x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\"";
  // Attributes equal to the defaults (start anchor, size 12, normal weight) are left out; the text
  // itself goes through XmlText.
  if (std::string(style.anchor) != "start")
    svg += " text-anchor=\"" + std::string(style.anchor) + "\"";
  if (style.size != 12) svg += " font-size=\"" + SvgNumber(style.size) + "\"";
  svg += " fill=\"" + std::string(style.fill) + "\"";
  if (std::string(style.weight) != "normal")
    svg += " font-weight=\"" + std::string(style.weight) + "\"";
  // The halo is a white outline painted beneath the fill.
  if (style.halo) svg += " stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\"";
  return svg + ">" + XmlText(text) + "</text>\n";
}

std::string SvgLine(double x1, double y1, double x2, double y2, const char* stroke, double width,
                    const char* dash) {
  std::string svg = "<line x1=\"" + SvgNumber(x1) + "\" y1=\"" + SvgNumber(y1) + "\" x2=\"" +
                    SvgNumber(x2) + "\" y2=\"" + SvgNumber(y2) + "\" stroke=\"" + stroke +
                    "\" stroke-width=\"" + SvgNumber(width) + "\"";
  if (dash != nullptr) svg += " stroke-dasharray=\"" + std::string(dash) + "\"";
  return svg + "/>\n";
}

Axis RoundAxis(double low, double high, int ticks) {
  // An empty or inverted range is widened each way by a tenth of |low|, at least 1: 50 to 50
  // becomes 45 to 55.
  if (!(high - low > 1e-12 * std::max(1.0, std::fabs(high)))) {
    const double half = std::max(1.0, std::fabs(low) * 0.1);
    low -= half;
    high += half;
  }
  // The step is the smallest of 1, 2, 2.5, 5 and 10 times a power of ten that is at least range /
  // ticks, with ticks below 1 taken as 1. The bounds round out to multiples of the step: 0 to 7
  // with 5 ticks gives rough 1.4, step 2, axis 0 to 8. The 1e-9 nudges keep a bound already on a
  // multiple from moving a step out through rounding error.
  const double rough = (high - low) / std::max(1, ticks);
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  double step = magnitude;
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = factor * magnitude;
    if (step >= rough) break;
  }
  return {std::floor(low / step + 1e-9) * step, std::ceil(high / step - 1e-9) * step, step};
}

std::string TickText(double value, double step) {
  // As many decimals as make the step whole: 0.25 needs two, 0.2 one.
  int decimals = 0;
  // At most six decimals, for steps that no power of ten up to 10^6 makes whole.
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  if (std::fabs(value) < step * 1e-6) value = 0.0;  // no "-0"
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

PlotPanel::PlotPanel(double left, double top, double width, double height, Axis x, Axis y)
    : left_(left), top_(top), width_(width), height_(height), x_(x), y_(y) {
  // The clip path's id comes from the panel's corner with dots made underscores: a corner at 60.5,
  // 20 gives "panel-60_5-20". Two panels with the same corner would share an id.
  clip_id_ = "panel-" + SvgNumber(left) + "-" + SvgNumber(top);
  std::replace(clip_id_.begin(), clip_id_.end(), '.', '_');
}

double PlotPanel::X(double value) const {
  return left_ + (value - x_.low) / (x_.high - x_.low) * width_;
}

// Y is flipped, so y_.low maps to the bottom edge and y_.high to the top.
double PlotPanel::Y(double value) const {
  return top_ + (y_.high - value) / (y_.high - y_.low) * height_;
}

std::string PlotPanel::Axes(const std::string& x_label, const std::string& y_label) const {
  std::string svg = "<clipPath id=\"" + clip_id_ + "\"><rect x=\"" + SvgNumber(left_) + "\" y=\"" +
                    SvgNumber(top_) + "\" width=\"" + SvgNumber(width_) + "\" height=\"" +
                    SvgNumber(height_) + "\"/></clipPath>\n";
  TextStyle tick_style;
  tick_style.size = 11;
  tick_style.fill = "#555555";
  tick_style.anchor = "middle";
  // Tick counts round range / step, so 0 to 8 by 2 gives 4 steps and 5 ticks, both bounds
  // included.
  const int x_ticks = static_cast<int>(std::lround((x_.high - x_.low) / x_.step));
  for (int i = 0; i <= x_ticks; ++i) {
    const double value = x_.low + i * x_.step;
    const double x = X(value);
    svg += SvgLine(x, top_, x, bottom(), kGridColour);
    svg += SvgLine(x, bottom(), x, bottom() + kTickLength, kFrameColour);
    svg += SvgText(x, bottom() + 16, TickText(value, x_.step), tick_style);
  }
  tick_style.anchor = "end";
  const int y_ticks = static_cast<int>(std::lround((y_.high - y_.low) / y_.step));
  for (int i = 0; i <= y_ticks; ++i) {
    const double value = y_.low + i * y_.step;
    const double y = Y(value);
    svg += SvgLine(left_, y, right(), y, kGridColour);
    svg += SvgLine(left_ - kTickLength, y, left_, y, kFrameColour);
    // Y tick labels end 7 px left of the frame and are lowered 4 px to sit centred on their grid
    // line.
    svg += SvgText(left_ - 7, y + 4, TickText(value, y_.step), tick_style);
  }
  svg += "<rect x=\"" + SvgNumber(left_) + "\" y=\"" + SvgNumber(top_) + "\" width=\"" +
         SvgNumber(width_) + "\" height=\"" + SvgNumber(height_) + "\" fill=\"none\" stroke=\"" +
         kFrameColour + "\"/>\n";
  TextStyle label_style;
  label_style.anchor = "middle";
  if (!x_label.empty()) svg += SvgText((left_ + right()) / 2, bottom() + 34, x_label, label_style);
  if (!y_label.empty()) {
    const double x = left_ - 52;
    const double y = (top_ + bottom()) / 2;
    // The y label is turned a quarter turn counter-clockwise about its own anchor, 52 px left of
    // the frame.
    svg += "<g transform=\"rotate(-90 " + SvgNumber(x) + " " + SvgNumber(y) + ")\">" +
           SvgText(x, y, y_label, label_style) + "</g>\n";
  }
  return svg;
}

std::string PlotPanel::Curve(const PlotPoints& points, const char* stroke, double width,
                             const char* dash, double dash_offset) const {
  std::string svg = "<polyline clip-path=\"url(#" + clip_id_ + ")\" fill=\"none\" stroke=\"" +
                    stroke + "\" stroke-width=\"" + SvgNumber(width) +
                    "\" stroke-linejoin=\"round\"";
  if (dash != nullptr) svg += " stroke-dasharray=\"" + std::string(dash) + "\"";
  if (dash_offset != 0.0) svg += " stroke-dashoffset=\"" + SvgNumber(-dash_offset) + "\"";
  svg += " points=\"";
  PlotPoints page;
  for (const auto& [x, y] : points) {
    // Points with a NaN or infinite coordinate are dropped and their neighbours joined.
    // Simplification then works in pixels, so the 0.1 tolerance is in px.
    if (std::isfinite(x) && std::isfinite(y)) page.emplace_back(X(x), Y(y));
  }
  for (const auto& [x, y] : SimplifiedCurve(page)) svg += SvgNumber(x) + "," + SvgNumber(y) + " ";
  return svg + "\"/>\n";
}

}  // namespace sim
