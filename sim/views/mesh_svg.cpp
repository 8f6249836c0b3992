#include "mesh_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <queue>
#include <set>
#include <utility>

#include "mesh_points.h"
#include "svg.h"

namespace sim {

namespace {

const double kPanelSize = 440;
const double kMargin = 20;
const double kHeader = 40;   // the title
const double kCaption = 28;  // below each panel
const double kLegend = 30;
// Of the light that reaches a face, this much reaches it from every side.
const double kAmbient = 0.35;
// Labels stand this far out along their direction, in the mesh's units.
const double kLabelOffset = 0.3;
// A label shows where its direction faces the viewer at least this much.
const double kLabelFacing = 0.15;

// A viewpoint: the way the viewer looks, and the page's right and up in the
// mesh's frame; with the usual formulas, right x up = looking.
struct View {
  MeshPoint right;
  MeshPoint up;
  MeshPoint looking;
  const char* caption = "";
};

View ViewFrom(const MeshPoint& eye, const char* caption) {
  const MeshPoint looking = Unit(-1.0 * eye);
  const MeshPoint right = Unit(Cross(MeshPoint{0, 1, 0}, looking));
  return {right, Cross(looking, right), looking, caption};
}

std::string Colour(const MeshColour& colour, double light) {
  const auto channel = [light](double value) {
    return static_cast<int>(std::lround(255 * std::clamp(value * light, 0.0, 1.0)));
  };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(colour.r), channel(colour.g),
                channel(colour.b));
  return text;
}

MeshColour DiffuseOf(const Mesh& mesh, const MeshGroup& group) {
  if (group.material < 1 || group.material > static_cast<int>(mesh.materials.size())) {
    return {0.8, 0.8, 0.8, 1};
  }
  return mesh.materials[static_cast<size_t>(group.material - 1)].diffuse;
}

// A face as the page shows it: its corners on the page, each with its depth
// along the view, and its markup.
struct Face {
  double x[3];
  double y[3];
  double depth[3];
  std::string svg;

  double Middle() const { return (depth[0] + depth[1] + depth[2]) / 3; }
};

// The panel's pixels a side: the z-buffer's.
const int kPixels = static_cast<int>(kPanelSize);

// Calls cover(pixel, depth) for each pixel of the panel whose centre lies in
// the face, with the face's depth there; a pixel is row * kPixels + column.
template <typename Cover>
void ScanFace(const Face& face, double left, double top, Cover cover) {
  const double area = (face.x[1] - face.x[0]) * (face.y[2] - face.y[0]) -
                      (face.x[2] - face.x[0]) * (face.y[1] - face.y[0]);
  if (area == 0.0) return;
  const int x0 =
      std::max(0, static_cast<int>(std::floor(*std::min_element(face.x, face.x + 3) - left)));
  const int x1 = std::min(
      kPixels - 1, static_cast<int>(std::ceil(*std::max_element(face.x, face.x + 3) - left)));
  const int y0 =
      std::max(0, static_cast<int>(std::floor(*std::min_element(face.y, face.y + 3) - top)));
  const int y1 = std::min(kPixels - 1,
                          static_cast<int>(std::ceil(*std::max_element(face.y, face.y + 3) - top)));
  for (int py = y0; py <= y1; ++py) {
    for (int px = x0; px <= x1; ++px) {
      const double cx = left + px + 0.5;
      const double cy = top + py + 0.5;
      double weight[3];  // barycentric
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        weight[i] =
            ((face.x[j] - cx) * (face.y[k] - cy) - (face.x[k] - cx) * (face.y[j] - cy)) / area;
        inside = inside && weight[i] >= 0.0;
      }
      if (!inside) continue;
      cover(static_cast<size_t>(py) * static_cast<size_t>(kPixels) + static_cast<size_t>(px),
            weight[0] * face.depth[0] + weight[1] * face.depth[1] + weight[2] * face.depth[2]);
    }
  }
}

// A z-buffer pass: for each pixel, the face nearest the viewer there, or
// faces.size() where no face is.
std::vector<size_t> NearestFaces(const std::vector<Face>& faces, double left, double top) {
  std::vector<double> nearest(static_cast<size_t>(kPixels * kPixels), HUGE_VAL);
  std::vector<size_t> owner(nearest.size(), faces.size());
  for (size_t face = 0; face < faces.size(); ++face) {
    ScanFace(faces[face], left, top, [&](size_t pixel, double depth) {
      if (depth < nearest[pixel]) {
        nearest[pixel] = depth;
        owner[pixel] = face;
      }
    });
  }
  return owner;
}

// Which faces hide which, from the nearest face at each pixel.
struct Hiding {
  std::vector<std::set<size_t>> hidden_by;  // [f]: the faces that hide f somewhere, drawn after it
  std::vector<size_t> hides_count;          // [f]: how many faces f hides, drawn before it
};

Hiding WhatHidesWhat(const std::vector<Face>& faces, const std::vector<size_t>& nearest,
                     double left, double top) {
  Hiding hiding{std::vector<std::set<size_t>>(faces.size()), std::vector<size_t>(faces.size(), 0)};
  for (size_t face = 0; face < faces.size(); ++face) {
    ScanFace(faces[face], left, top, [&](size_t pixel, double /*depth*/) {
      const size_t front = nearest[pixel];
      if (front != face && hiding.hidden_by[face].insert(front).second) {
        ++hiding.hides_count[front];
      }
    });
  }
  return hiding;
}

// A topological sort (Kahn's): a face is ready once every face it hides is
// drawn; of the ready ones the farthest goes first, and a cycle of faces
// hiding each other is broken at its farthest face not yet drawn.
std::vector<size_t> HiddenFacesFirst(const std::vector<Face>& faces, Hiding hiding) {
  const auto farther = [&faces](size_t a, size_t b) {
    return faces[a].Middle() < faces[b].Middle();
  };
  std::priority_queue<size_t, std::vector<size_t>, decltype(farther)> ready(farther);
  std::vector<bool> drawn(faces.size(), false);
  for (size_t face = 0; face < faces.size(); ++face) {
    if (hiding.hides_count[face] == 0) ready.push(face);
  }
  std::vector<size_t> order;
  std::vector<size_t> by_depth(faces.size());
  std::iota(by_depth.begin(), by_depth.end(), 0);
  std::sort(by_depth.begin(), by_depth.end(), [&](size_t a, size_t b) { return farther(b, a); });
  size_t next_farthest = 0;
  while (order.size() < faces.size()) {
    size_t face = faces.size();
    while (!ready.empty() && face == faces.size()) {
      face = ready.top();
      ready.pop();
      if (drawn[face]) face = faces.size();
    }
    while (face == faces.size()) {
      if (!drawn[by_depth[next_farthest]]) face = by_depth[next_farthest];
      ++next_farthest;
    }
    drawn[face] = true;
    order.push_back(face);
    for (const size_t front : hiding.hidden_by[face]) {
      if (--hiding.hides_count[front] == 0 && !drawn[front]) ready.push(front);
    }
  }
  return order;
}

// The order to draw the faces in, so that each comes after every face it
// hides: which face hides which is found the way a renderer finds it, by the
// nearest face at each pixel.
std::vector<size_t> DrawingOrder(const std::vector<Face>& faces, double left, double top) {
  return HiddenFacesFirst(faces, WhatHidesWhat(faces, NearestFaces(faces, left, top), left, top));
}

// One panel: the faces the viewer sees, each after those it hides, then the
// labels.
std::string Panel(const Mesh& mesh, const std::vector<MeshLabel>& labels, const View& view,
                  double left, double top, double scale) {
  const double centre_x = left + kPanelSize / 2;
  const double centre_y = top + kPanelSize / 2;
  const auto x = [&](const MeshPoint& p) { return centre_x + scale * Dot(p, view.right); };
  const auto y = [&](const MeshPoint& p) { return centre_y - scale * Dot(p, view.up); };
  // Toward the light: from above, to the viewer's left, behind the viewer.
  const MeshPoint light = Unit((-0.5 * view.right) + (0.8 * view.up) + (-0.6 * view.looking));
  std::vector<Face> faces;
  for (const MeshGroup& group : mesh.groups) {
    const MeshColour diffuse = DiffuseOf(mesh, group);
    for (const auto& corners : group.triangles) {
      const MeshPoint& v0 = group.vertices[corners[0]].position;
      const MeshPoint& v1 = group.vertices[corners[1]].position;
      const MeshPoint& v2 = group.vertices[corners[2]].position;
      const MeshPoint facing = FacingOf(v0, v1, v2);
      if (Dot(facing, view.looking) >= 0.0 || Length(facing) == 0.0) continue;
      const std::string fill =
          Colour(diffuse, kAmbient + (1 - kAmbient) * std::max(0.0, Dot(Unit(facing), light)));
      Face face = {{x(v0), x(v1), x(v2)},
                   {y(v0), y(v1), y(v2)},
                   {Dot(v0, view.looking), Dot(v1, view.looking), Dot(v2, view.looking)},
                   ""};
      face.svg = "<polygon points=\"";
      for (int corner = 0; corner < 3; ++corner) {
        face.svg.append(SvgNumber(face.x[corner])).append(",").append(SvgNumber(face.y[corner]));
        face.svg.append(corner < 2 ? " " : "\"");
      }
      face.svg.append(" fill=\"").append(fill).append("\" stroke=\"").append(fill);
      face.svg.append("\" stroke-width=\"0.6\" stroke-linejoin=\"round\"/>\n");
      faces.push_back(std::move(face));
    }
  }
  std::string svg;
  for (const size_t face : DrawingOrder(faces, left, top)) svg += faces[face].svg;
  TextStyle style;
  style.anchor = "middle";
  style.weight = "bold";
  style.halo = true;
  for (const MeshLabel& label : labels) {
    if (Dot(label.direction, view.looking) > -kLabelFacing) continue;
    const MeshPoint at = label.position + kLabelOffset * label.direction;
    svg += SvgLine(x(label.position), y(label.position), x(at), y(at), "#444444", 1.0);
    svg += SvgText(x(at), y(at) + 4, label.name, style);
  }
  TextStyle caption;
  caption.anchor = "middle";
  return svg + SvgText(centre_x, top + kPanelSize + 18, view.caption, caption);
}

}  // namespace

std::string MeshSvg(const Mesh& mesh, const std::vector<MeshLabel>& labels,
                    const std::string& title) {
  // The scale fits the farthest point, with room for the labels, in a panel.
  double reach = 0.0;
  for (const MeshGroup& group : mesh.groups) {
    for (const MeshVertex& vertex : group.vertices)
      reach = std::max(reach, Length(vertex.position));
  }
  const double scale = (kPanelSize / 2 - kMargin) / (reach + kLabelOffset + 0.1);
  const View views[] = {
      ViewFrom({1.0, 0.8, 1.6}, "from ahead, to the right and above"),
      ViewFrom({-1.0, -0.8, -1.6}, "from behind, to the left and below"),
  };
  const double width = 2 * kPanelSize + 3 * kMargin;
  const double height = kHeader + kPanelSize + kCaption + kLegend;
  TextStyle heading;
  heading.size = 15;
  heading.weight = "bold";
  std::string svg = SvgStart(width, height) + SvgText(kMargin, 26, title, heading);
  for (size_t view = 0; view < std::size(views); ++view) {
    svg += Panel(mesh, labels, views[view],
                 kMargin + static_cast<double>(view) * (kPanelSize + kMargin), kHeader, scale);
  }
  double legend_x = kMargin;
  const double legend_y = kHeader + kPanelSize + kCaption + 14;
  for (const MeshMaterial& material : mesh.materials) {
    svg += "<rect x=\"" + SvgNumber(legend_x) + "\" y=\"" + SvgNumber(legend_y - 10) +
           "\" width=\"12\" height=\"12\" fill=\"" + Colour(material.diffuse, 1.0) + "\"/>\n";
    svg += SvgText(legend_x + 18, legend_y, material.name);
    legend_x += 160;
  }
  return svg + SvgEnd();
}

}  // namespace sim
